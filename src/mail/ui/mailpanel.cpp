/*
 * Builds the panel for composing a report's mail: the address, subject and body boxes, the sender
 * label, an HTML/PDF check list, and the Send and Logs buttons. The host supplies behaviour
 * through callbacks. m_defaults fills the boxes in refill, m_lookup runs the address book,
 * m_viewName names the attachment and m_report prepares the report. Each callback is tested before
 * use; when one is unset, the boxes get empty defaults, the lookup does nothing, the attachment
 * keeps the MailMessage default name, or a "no report" error is used. send gathers the boxes into
 * a MailMessage, checks for a recipient, and prepares the report only when an attachment is
 * wanted. It then hands both to a MailQueue on m_baseFolder and emits queued with the new id on
 * success.
 */
#include "mailpanel.h"

#include "maillogwindow.h"

#include "core/userdialogs.h"
#include "mail/mailmessage.h"
#include "mail/mailqueue.h"
#include "report/preparation/preparedreport.h"
#include "setup/mailaccount.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include <iterator>

namespace Zemv {

namespace {

// Returns the same pointer, so a widget can be created and named in one expression.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QListWidgetItem *checkEntry(QListWidget *list, const QString &text)
{
    auto *item = new QListWidgetItem(text, list);
    // Enabled and checkable but not selectable, so a click only toggles the box; openFresh sets
    // the starting states.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// The account's sender; the password is not needed for it, so no key either.
QString accountSender(const QString &baseFolder)
{
    if (baseFolder.isEmpty())
        return {};
    MailAccount account;
    // An unreadable account gives an empty sender, and the From label then stays empty.
    if (!account.load(MailAccount::pathIn(baseFolder)))
        return {};
    return account.sender();
}

} // namespace

MailPanel::MailPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MailPanel"));

    m_toButton = named(new QPushButton(QStringLiteral("To:"), this), "ToBtn");
    m_ccButton = named(new QPushButton(QStringLiteral("CC:"), this), "CCBtn");
    m_bccButton = named(new QPushButton(QStringLiteral("BCC:"), this), "BCCBtn");
    m_to = named(new QLineEdit(this), "ToAdd");
    m_cc = named(new QLineEdit(this), "CCAdd");
    m_bcc = named(new QLineEdit(this), "BccAdd");
    m_subject = named(new QLineEdit(this), "SubjectBox");
    m_from = named(new QLabel(this), "FromTxt");
    m_from->setTextFormat(Qt::PlainText);
    m_from->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_body = named(new QPlainTextEdit(this), "BodyBox");
    m_body->setTabChangesFocus(true);
    // Room for a few lines; the report below keeps the rest of the window.
    m_body->setFixedHeight(fontMetrics().lineSpacing() * 5 + 2 * m_body->frameWidth() + 8);

    // A check list of two columns, one row: HTML, PDF.
    m_attach = named(new QListWidget(this), "EMailAttachFormat");
    m_attach->setFlow(QListView::LeftToRight);
    m_attach->setWrapping(false);
    m_attach->setSelectionMode(QAbstractItemView::NoSelection);
    m_attach->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_attach->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_attach);
    // A cell is sized on "HTML", the longer label: an indicator of 13 plus a text of 30 plus 24
    // gives 67, and the list is then 2*67 + 2*frame + 4 wide, so both cells fit without scroll
    // bars.
    const QSize cell(indicator + fontMetrics().horizontalAdvance(QStringLiteral("HTML")) + 24,
                     qMax(indicator, fontMetrics().height()) + 8);
    m_attach->setGridSize(cell);
    m_html = checkEntry(m_attach, QStringLiteral("HTML"));
    m_pdf = checkEntry(m_attach, QStringLiteral("PDF"));
    m_attach->setFixedSize(cell.width() * 2 + 2 * m_attach->frameWidth() + 4, cell.height() + 2 * m_attach->frameWidth() + 2);
    m_attach->setToolTip(QStringLiteral("Attach the report in these formats"));

    m_send = named(new QPushButton(QStringLiteral("&Send"), this), "BitBtn2");
    // Never the default button: Return in a half-typed message must not send it.
    m_send->setAutoDefault(false);
    m_send->setToolTip(QStringLiteral("Queue the message (Alt+S or Ctrl+Enter)"));
    m_logs = named(new QPushButton(QStringLiteral("Logs"), this), "BitBtn3");

    // These three buttons open the address book; none of them becomes the default button.
    for (QPushButton *b : {m_toButton, m_ccButton, m_bccButton}) {
        b->setToolTip(QStringLiteral("Choose addresses from the address book"));
        b->setAutoDefault(false);
    }
    m_logs->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    grid->addWidget(m_toButton, 0, 0);
    grid->addWidget(m_to, 0, 1);
    grid->addWidget(m_ccButton, 1, 0);
    grid->addWidget(m_cc, 1, 1);
    grid->addWidget(m_bccButton, 2, 0);
    grid->addWidget(m_bcc, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Subject:"), this), 3, 0, Qt::AlignRight);
    grid->addWidget(m_subject, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("From:"), this), 4, 0, Qt::AlignRight);
    grid->addWidget(m_from, 4, 1);
    auto *bodyLabel = new QLabel(QStringLiteral("Body:"), this);
    grid->addWidget(bodyLabel, 5, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_body, 5, 1, 1, 2);
    auto *side = new QGridLayout;
    side->addWidget(new QLabel(QStringLiteral("Attach:"), this), 0, 0);
    side->addWidget(m_attach, 1, 0);
    side->addWidget(m_send, 2, 0);
    side->addWidget(m_logs, 3, 0);
    side->setRowStretch(4, 1);
    // The side column covers rows 0 to 4 of column 2, beside the address rows, while the body in
    // row 5 stretches under it across columns 1 and 2.
    grid->addLayout(side, 0, 2, 5, 1);
    grid->setColumnStretch(1, 1);
    // Maximum height keeps the panel at its size hint, leaving the extra height to whatever sits
    // below it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Tab goes through the boxes first; the address-book buttons come last.
    QWidget *order[] = {m_to, m_cc, m_bcc, m_subject, m_body, m_attach, m_send, m_logs, m_toButton, m_ccButton, m_bccButton};
    // Each consecutive pair is chained, so the order runs straight through the array.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_toButton, &QPushButton::clicked, this, &MailPanel::lookUpTo);
    connect(m_ccButton, &QPushButton::clicked, this, &MailPanel::lookUpCC);
    connect(m_bccButton, &QPushButton::clicked, this, &MailPanel::lookUpBCC);
    connect(m_send, &QPushButton::clicked, this, &MailPanel::send);
    connect(m_logs, &QPushButton::clicked, this, &MailPanel::showLogs);
    // Return in a one-line box goes on to the next box, as Tab does; sending
    // is a deliberate act: the button, Alt+S or Ctrl+Enter.
    for (QLineEdit *box : {m_to, m_cc, m_bcc, m_subject})
        connect(box, &QLineEdit::returnPressed, this, [this] { focusNextPrevChild(true); });
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        // The shortcut fires only while focus is inside the panel; both Return and the keypad's
        // Enter are bound.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &MailPanel::send);
    }
}

QString MailPanel::to() const { return m_to->text(); }
QString MailPanel::cc() const { return m_cc->text(); }
QString MailPanel::bcc() const { return m_bcc->text(); }
QString MailPanel::subject() const { return m_subject->text(); }
QString MailPanel::body() const { return m_body->toPlainText(); }
QString MailPanel::shownSender() const { return m_from->text(); }
bool MailPanel::isHtmlMarked() const { return m_html->checkState() == Qt::Checked; }
bool MailPanel::isPdfMarked() const { return m_pdf->checkState() == Qt::Checked; }

void MailPanel::refill()
{
    // With no callback, every field is empty.
    const MailDefaults d = m_defaults ? m_defaults() : MailDefaults{};
    // m_sender keeps the host's own value, which is what goes into the message, even when the
    // label shows the account's sender.
    m_sender = d.from;
    // Without a sender of the host's, the mail sender uses the account's:
    // the label says so, the header stays empty.
    const QString shown = d.from.trimmed().isEmpty() ? accountSender(m_baseFolder) : d.from;
    m_from->setText(shown);
    // The tooltip appears only when the label was filled from the account.
    m_from->setToolTip(d.from.trimmed().isEmpty() && !shown.isEmpty()
                           ? QStringLiteral("The sender of the mail account (zemvsetup)")
                           : QString());
    m_to->setText(d.to);
    m_cc->setText(d.cc);
    m_bcc->setText(d.bcc);
    m_subject->setText(d.subject);
}

// A fresh message takes the defaults, an empty body and PDF only, with the cursor in To.
void MailPanel::openFresh()
{
    refill();
    m_body->clear();
    m_html->setCheckState(Qt::Unchecked);
    m_pdf->setCheckState(Qt::Checked);
    m_to->setFocus();
}

void MailPanel::lookUpAddresses(int which)
{
    // The number in which is passed to the host unchanged; the host decides what it means.
    if (m_lookup)
        m_lookup(which);
    // The host may have shown its own windows: come back to the front.
    QCoreApplication::processEvents();
    if (QWidget *w = window()) {
        w->raise();
        w->activateWindow();
    }
    QCoreApplication::processEvents();
    // The boxes are filled again from the host's defaults, so the looked-up addresses appear; text
    // typed there and not in the defaults is replaced.
    refill();
}

bool MailPanel::send()
{
    MailMessage message;
    message.to = to();
    message.cc = cc();
    message.bcc = bcc();
    message.subject = subject();
    message.sender = m_sender;
    message.bodyLines = MailMessage::linesOf(body());
    message.html = isHtmlMarked();
    message.pdf = isPdfMarked();
    if (m_viewName)
        message.attachmentName = MailMessage::attachmentNameFor(m_viewName());

    UserDialogs *dialogs = UserDialogs::instance();
    // The checks come before the report is prepared: a message that cannot
    // go costs no search.
    if (!message.hasRecipient()) {
        dialogs->message(MailQueue::noRecipientMessage(), UserDialogs::Warning, this);
        m_to->setFocus();
        return false;
    }
    // The search may ask the user (prompts): no wait cursor until it is done.
    PreparedReport prepared;
    // report points at prepared only when preparation succeeds; otherwise it stays null.
    const PreparedReport *report = nullptr;
    QString reportError;
    // The report is prepared only when an attachment is wanted and fieldWithLineBreak() finds
    // nothing.
    if ((message.pdf || message.html) && message.fieldWithLineBreak().isEmpty()) {
        const Result<ReportResult> made =
            m_report ? m_report(&prepared) : Result<ReportResult>(Failure(QStringLiteral("There is no report to attach.")));
        // A failed preparation does not stop the send: report stays null and the error text goes
        // to the queue. Only Cancelled ends the send quietly.
        if (!made)
            reportError = made.errorString();
        else if (made.value() == ReportResult::Cancelled)
            return false;
        else
            report = &prepared;
    }
    // The wait cursor covers only the queueing, and it is restored before any dialog appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MailQueue queue(m_baseFolder);
    const MailQueue::Status status = queue.queue(message, report, reportError);
    QApplication::restoreOverrideCursor();

    switch (status) {
    case MailQueue::Queued:
        // Each attachment error is shown before the success notice, since the message was queued
        // without it.
        for (const QString &error : queue.attachmentErrors())
            dialogs->message(error, UserDialogs::Error, this);
        dialogs->message(MailQueue::queuedMessage(), UserDialogs::Information, this);
        emit queued(queue.messageId());
        return true;
    case MailQueue::NoRecipient:
    case MailQueue::LineBreak:
        dialogs->message(queue.errorString(), UserDialogs::Warning, this);
        return false;
    case MailQueue::WriteFailed:
        dialogs->message(queue.errorString(), UserDialogs::Error, this);
        return false;
    }
    // Reached only for a status outside the switch's cases.
    return false;
}

void MailPanel::showLogs()
{
    // exec is modal; the window is built afresh on every click and destroyed on return, so it
    // always reads the disk anew.
    MailLogWindow logs(m_baseFolder, window());
    logs.exec();
}

} // namespace Zemv
