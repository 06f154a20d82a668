/*
 * Builds the mail log dialog, three read-only fixed-font pages in a tab widget, and fills them
 * from an Outbox and two MailLog files. refresh is the one path that rereads the disk: it runs on
 * show, on every tab change, from setBaseFolder while the window is visible, and after each Retry
 * or Delete. The outbox page shows the waiting lines followed by the failed lines.
 * m_firstFailedLine records where the failed lines begin, so that selectedFailedMessage can tell
 * what the cursor is on; Retry and Delete act only through that method. Copy works on whichever
 * page is current, Clear Log only on the two log pages.
 */
#include "maillogwindow.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"
#include "core/userdialogs.h"
#include "mail/maillog.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace Zemv {

namespace {

QPlainTextEdit *logBox(QWidget *parent, const char *name)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    // Without wrapping, long entries keep to one screen row and scroll horizontally, so the
    // columns stay aligned.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Columns of the outbox lines and the logs line up in a fixed font.
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return box;
}

// Creates a tab page holding one box, hands the box back through *box, and returns the page so the
// caller can add more below the box.
QWidget *page(QTabWidget *tabs, const char *name, const QString &caption, QPlainTextEdit **box, const char *boxName)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(QLatin1String(name));
    *box = logBox(w, boxName);
    auto *layout = new QVBoxLayout(w);
    // Zero margins let the box fill its tab.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(*box);
    tabs->addTab(w, caption);
    return w;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Inside a QDialog, a push button would otherwise become the default when focused, and Return
    // would press it.
    b->setAutoDefault(false);
    return b;
}

} // namespace

MailLogWindow::MailLogWindow(const QString &baseFolder, QWidget *parent)
    : QDialog(parent), m_outbox(baseFolder)
{
    setObjectName(QStringLiteral("TMailLogForm"));
    WindowPlacement::manage(this);
    // The help page is looked up by objectName(), so setObjectName must come before this call.
    HelpViewer::installF1(this, HelpTopics::pageForName(objectName()));
    setWindowTitle(QStringLiteral("Zemvora Mail Log"));
    setSizeGripEnabled(true);
    resize(426, 365);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("MyPages"));
    QWidget *outboxPage = page(m_pages, "OutTab", QStringLiteral("Outbox"), &m_outboxText, "OutboxMes");
    page(m_pages, "SentTab", QStringLiteral("Sent"), &m_sentText, "SentMes");
    page(m_pages, "ErrorsTab", QStringLiteral("Errors"), &m_errorsText, "ErrorsMes");

    m_refreshButton = button(this, "RefreshBtn", QStringLiteral("Refresh"));
    m_clearLogButton = button(this, "ClearLogBtn", QStringLiteral("Clear Log"));
    m_copyButton = button(this, "BitBtn1", QStringLiteral("Copy Log to Clipboard"));
    // Parented to the outbox page, so these two buttons appear only on that tab.
    m_retryButton = button(outboxPage, "RetryBtn", QStringLiteral("Retry"));
    m_retryButton->setToolTip(QStringLiteral("Send the failed message on the cursor's line again"));
    m_deleteButton = button(outboxPage, "DeleteBtn", QStringLiteral("Delete"));
    m_deleteButton->setToolTip(QStringLiteral("Delete the failed message on the cursor's line"));
    // Under the outbox's lines, the page they act on.
    auto *messageButtons = new QHBoxLayout;
    messageButtons->setContentsMargins(4, 0, 4, 4);
    messageButtons->addWidget(m_retryButton);
    messageButtons->addWidget(m_deleteButton);
    messageButtons->addStretch(1);
    // The cast holds because page() gave every page a QVBoxLayout.
    static_cast<QVBoxLayout *>(outboxPage->layout())->addLayout(messageButtons);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_refreshButton);
    buttons->addWidget(m_clearLogButton);
    buttons->addStretch(1);
    buttons->addWidget(m_copyButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(m_pages, 1);

    // This runs before currentChanged is connected, so it starts no refresh; showEvent does the
    // first one.
    m_pages->setCurrentIndex(OutboxPage);
    // The outbox page starts current, and it has no log to clear; refresh enables the button on
    // the log pages.
    m_clearLogButton->setEnabled(false);
    connect(m_refreshButton, &QPushButton::clicked, this, &MailLogWindow::refresh);
    connect(m_clearLogButton, &QPushButton::clicked, this, &MailLogWindow::clearLog);
    connect(m_copyButton, &QPushButton::clicked, this, &MailLogWindow::copyLog);
    connect(m_retryButton, &QPushButton::clicked, this, &MailLogWindow::retryMessage);
    connect(m_deleteButton, &QPushButton::clicked, this, &MailLogWindow::deleteMessage);
    // Moving the cursor onto or off a failed line switches Retry and Delete on or off.
    connect(m_outboxText, &QPlainTextEdit::cursorPositionChanged, this, &MailLogWindow::updateMessageButtons);
    connect(m_pages, &QTabWidget::currentChanged, this, &MailLogWindow::refresh);
    // With an empty page and m_firstFailedLine at 0, no line starts with the failed status, so
    // both buttons start disabled.
    updateMessageButtons();
}

void MailLogWindow::setBaseFolder(const QString &baseFolder)
{
    // The old page texts and m_firstFailedLine stay until the next refresh; a hidden window
    // refreshes when it is next shown.
    m_outbox = Outbox(baseFolder);
    if (isVisible())
        refresh();
}

MailLogWindow::Page MailLogWindow::currentPage() const
{
    // The cast assumes an index of 0 to 2, matching the order the tabs were added in; callers test
    // for -1 first.
    return Page(m_pages->currentIndex());
}

void MailLogWindow::setCurrentPage(Page page)
{
    m_pages->setCurrentIndex(page);
}

QString MailLogWindow::pageText(Page page) const
{
    return textBox(page)->toPlainText();
}

QPlainTextEdit *MailLogWindow::textBox(Page page) const
{
    switch (page) {
    case OutboxPage: return m_outboxText;
    case SentPage: return m_sentText;
    case ErrorsPage: return m_errorsText;
    }
    // Reached only for a Page value outside the enum.
    return m_outboxText;
}

QString MailLogWindow::logPath(Page page) const
{
    // Every page other than Sent maps to the error log; callers keep OutboxPage away from this.
    return page == SentPage ? m_outbox.sentLogPath() : m_outbox.errorLogPath();
}

void MailLogWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refresh();
}

void MailLogWindow::refresh()
{
    const int index = m_pages->currentIndex();
    // The index is -1 when the widget has no tabs.
    if (index < 0)
        return;
    const Page page = Page(index);
    m_clearLogButton->setEnabled(page != OutboxPage);
    if (page == OutboxPage) {
        const QStringList waiting = m_outbox.lines();
        // With three waiting lines, blocks 0 to 2 are outbox folders and the failed lines begin at
        // block 3.
        m_firstFailedLine = int(waiting.size());
        m_outboxText->setPlainText((waiting + m_outbox.failedLines()).join(QLatin1Char('\n')));
        // The buttons are recomputed against the new text and the new m_firstFailedLine.
        updateMessageButtons();
        return;
    }
    // On a log page selectedFailedMessage gives an empty id, so Retry and Delete go off.
    updateMessageButtons();
    showLog(page);
}

QString MailLogWindow::selectedFailedMessage() const
{
    if (currentPage() != OutboxPage)
        return {};
    const QTextBlock block = m_outboxText->textCursor().block();
    // Lines above m_firstFailedLine are waiting folders, never failed ones, whatever their text.
    if (block.blockNumber() < m_firstFailedLine)
        return {};
    const QString line = block.text();
    if (!line.startsWith(Outbox::failedStatus()))
        return {};
    // "Failed       ZV1_070305143012_41  no reason recorded" loses its thirteen status characters,
    // and the text before the first two blanks, "ZV1_070305143012_41", is the id.
    return line.mid(Outbox::failedStatus().size()).section(QStringLiteral("  "), 0, 0);
}

void MailLogWindow::updateMessageButtons()
{
    const bool failed = !selectedFailedMessage().isEmpty();
    m_retryButton->setEnabled(failed);
    m_deleteButton->setEnabled(failed);
}

void MailLogWindow::retryMessage()
{
    const QString id = selectedFailedMessage();
    if (id.isEmpty())
        return;
    // A failure is shown, but refresh runs in any case, so the page matches the disk either way.
    if (const Status done = m_outbox.retry(id); !done)
        UserDialogs::instance()->message(done.errorString(), UserDialogs::Error, this);
    refresh();
}

void MailLogWindow::deleteMessage()
{
    const QString id = selectedFailedMessage();
    if (id.isEmpty())
        return;
    // Any answer other than Yes leaves the message where it is.
    if (UserDialogs::instance()->ask(QStringLiteral("Delete the message %1 for good?").arg(id), UserDialogs::YesNo, this)
        != UserDialogs::Yes)
        return;
    if (const Status done = m_outbox.remove(id); !done)
        UserDialogs::instance()->message(done.errorString(), UserDialogs::Error, this);
    refresh();
}

void MailLogWindow::showLog(Page page)
{
    QPlainTextEdit *box = textBox(page);
    MailLog log(logPath(page));
    QStringList lines;
    // Each outcome of read is handled by its own case.
    switch (log.read(&lines)) {
    case MailLog::Read:
        box->setPlainText(lines.join(QLatin1Char('\n')));
        // The latest entries are at the end.
        box->moveCursor(QTextCursor::End);
        box->moveCursor(QTextCursor::StartOfLine);
        break;
    case MailLog::Missing:
        // The sender has not written this log (again) yet: keep what was shown.
        break;
    case MailLog::Failed:
        // A read error replaces the page's text, in brackets so that it does not look like a log
        // entry.
        box->setPlainText(QLatin1Char('[') + log.errorString() + QLatin1Char(']'));
        break;
    }
}

void MailLogWindow::clearLog()
{
    const Page page = currentPage();
    // Only the two log pages have a file to delete.
    if (page == OutboxPage || m_pages->currentIndex() < 0)
        return;
    MailLog log(logPath(page));
    if (!log.remove()) {
        // Emptying the page would pretend the log is gone.
        UserDialogs::instance()->message(log.errorString(), UserDialogs::Error, this);
        return;
    }
    // The page is emptied only after the file is gone.
    textBox(page)->clear();
}

void MailLogWindow::copyLog()
{
    if (m_pages->currentIndex() < 0)
        return;
    const QString text = textBox(currentPage())->toPlainText();
    QString copied;
    // Each line gets a CRLF ending, the last one included: "a\nb" becomes "a\r\nb\r\n". An empty
    // page puts an empty text on the clipboard.
    if (!text.isEmpty()) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString &line : lines)
            copied += line + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(copied);
}

} // namespace Zemv
