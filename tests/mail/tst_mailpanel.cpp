// The mail panel offscreen with a scripted host: the defaults it opens
// with, the address-book buttons refilling every field from what the host
// wrote, Send through the outbox (and what it refuses), and Logs.
#include "mailtestutil.h"

#include <zemvtest.h>

#include <core/initext.h>
#include <core/userdialogs.h>
#include <mail/outbox.h>
#include <mail/ui/maillogwindow.h>
#include <mail/ui/mailpanel.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace Zemv;

namespace {

// Finds a descendant of w with this object name and type, searching the whole widget tree. It
// returns null when there is none, so tests that need the widget check it with QVERIFY first.
template <typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

// The host's side: a defaults block the address book writes into.
struct ScriptedHost {
    // The defaults the panel reads back through its defaults source on each refill. Tests edit it
    // between calls, so the next refill shows the new values.
    MailDefaults block;
    // Records the which argument of every address lookup in call order. Tests use it to check that
    // a button made exactly one lookup, or that opening made none.
    QList<int> calls;
    // What the address book writes for To, CC and BCC.
    QStringList picks{"crew@example.com", "office@example.com", "boss@example.com"};

    // Both lambdas capture this, so the host must keep its address while the panel can call them.
    // As a member of the test object, m_host does.
    void attach(MailPanel &panel)
    {
        // Returns a copy of block as it is at the moment of the call, not as it was when attach
        // ran.
        panel.setDefaultsSource([this] { return block; });
        // 0 picks To, 1 picks CC and any other value picks BCC. which must be 0, 1 or 2, because
        // picks.at reads one of only three entries.
        panel.setAddressLookup([this](int which) {
            calls << which;
            (which == 0 ? block.to : which == 1 ? block.cc : block.bcc) = picks.at(which);
        });
    }
};

} // namespace

// Every test builds its own MailPanel. The dialogs, host, base folder and report are shared and
// reset in init.
class tst_MailPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controls();
    void opensFromDefaults();
    void addressButtons_data();
    void addressButtons();
    void withoutLookup();
    void sendQueues();
    void returnMovesOnOnlyDeliberateKeysSend_data();
    void returnMovesOnOnlyDeliberateKeysSend();
    void fromShowsTheSenderThatWillBeUsed();
    void sendRefuses_data();
    void sendRefuses();
    void reportThatFailsToPrepare();
    void cancelledPromptQueuesNothing();
    void logsOpensLogWindow();

private:
    // A fresh temporary folder for each test, used as the outbox base, so outbox lines never carry
    // over from one test to the next.
    QString m_base;
    // Installed as the UserDialogs instance, so messages and warnings are recorded for checking
    // instead of blocking on a modal box.
    ScriptedUserDialogs m_dialogs;
    ScriptedHost m_host;
    // Built once and kept across tests; the panel tests only use it to know whether it still needs
    // building.
    PreparedReport m_report;
};

// Qt Test calls this before every test function, so each test starts from the same host block and
// an empty message record.
void tst_MailPanel::init()
{
    m_base = ZemvTest::makeTempFolder();
    // The record is cleared before it is installed, so messages() holds only what this test
    // showed.
    m_dialogs.clear();
    UserDialogs::setInstance(&m_dialogs);
    // Resetting the host also restores picks, which addressButtons changes, and empties calls.
    m_host = ScriptedHost();
    // The fields are from, to, cc, bcc and subject, in that order, as opensFromDefaults confirms:
    // To is crew, CC and BCC are empty, and the label shows Dispatch.
    m_host.block = {QStringLiteral("Dispatch <dispatch@example.com>"), QStringLiteral("crew@example.com"),
                    QString(), QString(), QStringLiteral("ZemvReport: Sched\\Daily.fr3")};
    // An empty report (page count 0) has not been built yet. After the first build, later tests
    // reuse it.
    if (m_report.pageCount() == 0)
        MailTest::buildReport(&m_report);
}

void tst_MailPanel::controls()
{
    MailPanel panel;
    // The tests look up every control by these object names, so renaming one breaks the lookups
    // that follow.
    QCOMPARE(panel.objectName(), QStringLiteral("MailPanel"));
    // The ampersand in &Send makes Alt+S its mnemonic, which the key-handling test relies on.
    const QList<QPair<const char *, QString>> buttons{
        {"ToBtn", "To:"}, {"CCBtn", "CC:"}, {"BCCBtn", "BCC:"}, {"BitBtn2", "&Send"}, {"BitBtn3", "Logs"}};
    for (const auto &b : buttons) {
        auto *button = child<QPushButton>(&panel, b.first);
        QVERIFY2(button, b.first);
        QCOMPARE(button->text(), b.second);
    }
    // Send is never the default button: Return must not send a half-typed message.
    QVERIFY(!child<QPushButton>(&panel, "BitBtn2")->isDefault());
    // autoDefault is checked as well because a focused autoDefault button in a dialog takes Return
    // as a click.
    QVERIFY(!child<QPushButton>(&panel, "BitBtn2")->autoDefault());
    for (const char *box : {"ToAdd", "CCAdd", "BccAdd", "SubjectBox"})
        QVERIFY2(child<QLineEdit>(&panel, box), box);
    QVERIFY(child<QLabel>(&panel, "FromTxt"));
    QVERIFY(child<QPlainTextEdit>(&panel, "BodyBox"));
    // Row 0 is HTML and row 1 is PDF. The other tests mark attachments by these row numbers.
    auto *attach = child<QListWidget>(&panel, "EMailAttachFormat");
    QVERIFY(attach);
    QCOMPARE(attach->count(), 2);
    QCOMPARE(attach->item(0)->text(), QStringLiteral("HTML"));
    QCOMPARE(attach->item(1)->text(), QStringLiteral("PDF"));
    QVERIFY(attach->item(0)->flags() & Qt::ItemIsUserCheckable);
}

void tst_MailPanel::opensFromDefaults()
{
    MailPanel panel;
    m_host.attach(panel);
    panel.show();
    // Focus only settles once the window is exposed, and the focus checks below depend on that.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // What the user left from last time goes.
    child<QPlainTextEdit>(&panel, "BodyBox")->setPlainText("old text");
    child<QListWidget>(&panel, "EMailAttachFormat")->item(0)->setCheckState(Qt::Checked);
    child<QListWidget>(&panel, "EMailAttachFormat")->item(1)->setCheckState(Qt::Unchecked);
    child<QLineEdit>(&panel, "CCAdd")->setText("typed@example.com");

    // Reads the defaults source once. It never calls the address lookup, which the final check on
    // calls confirms.
    panel.openFresh();
    QCOMPARE(panel.to(), QStringLiteral("crew@example.com"));
    QCOMPARE(panel.cc(), QString());
    QCOMPARE(panel.bcc(), QString());
    QCOMPARE(panel.subject(), QStringLiteral("ZemvReport: Sched\\Daily.fr3"));
    QCOMPARE(child<QLabel>(&panel, "FromTxt")->text(), QStringLiteral("Dispatch <dispatch@example.com>"));
    // sender() returns the host's From here. fromShowsTheSenderThatWillBeUsed covers the case
    // where it is empty.
    QCOMPARE(panel.sender(), QStringLiteral("Dispatch <dispatch@example.com>"));
    QCOMPARE(panel.body(), QString());
    // Opening always resets the marks to HTML off and PDF on, whatever the user left.
    QVERIFY(!panel.isHtmlMarked());
    QVERIFY(panel.isPdfMarked());
    // QTRY waits because focus can arrive through the event loop after openFresh returns.
    QTRY_COMPARE(QApplication::focusWidget(), child<QLineEdit>(&panel, "ToAdd"));
    // Tab walks the boxes before the address-book buttons.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&panel, "CCAdd"));
    // An empty calls list proves that neither opening nor tabbing triggered an address lookup.
    QVERIFY(m_host.calls.isEmpty());
}

void tst_MailPanel::addressButtons_data()
{
    QTest::addColumn<QString>("button");
    // which is both the argument the lookup receives and the index into picks.
    QTest::addColumn<int>("which");
    QTest::newRow("To:") << "ToBtn" << 0;
    QTest::newRow("CC:") << "CCBtn" << 1;
    QTest::newRow("BCC:") << "BCCBtn" << 2;
}

void tst_MailPanel::addressButtons()
{
    QFETCH(QString, button);
    QFETCH(int, which);
    MailPanel panel;
    m_host.attach(panel);
    // To's pick now differs from the block's crew address, so a refilled To shows whether the
    // lookup or the old block supplied it.
    m_host.picks[0] = QStringLiteral("picked@example.com");
    panel.show();
    panel.openFresh();
    // What the user typed is replaced by the block, whichever button it was.
    child<QLineEdit>(&panel, "ToAdd")->setText("typed@example.com");
    child<QLineEdit>(&panel, "SubjectBox")->setText("typed subject");
    // Subject and From change only in the host. The click must still carry them into the panel
    // although the button is about addresses.
    m_host.block.subject = QStringLiteral("Chosen in the host");
    m_host.block.from = QStringLiteral("Host <host@example.com>");

    // The click calls the lookup, which writes one field into the block, and then every field is
    // refilled from the block. With CC: the block's cc becomes office, and To falls back from the
    // typed address to crew.
    QTest::mouseClick(child<QPushButton>(&panel, button.toLatin1()), Qt::LeftButton);
    // Exactly one lookup, for this button's field.
    QCOMPARE(m_host.calls, QList<int>{which});
    QCOMPARE(panel.to(), which == 0 ? QStringLiteral("picked@example.com") : QStringLiteral("crew@example.com"));
    QCOMPARE(panel.cc(), which == 1 ? QStringLiteral("office@example.com") : QString());
    QCOMPARE(panel.bcc(), which == 2 ? QStringLiteral("boss@example.com") : QString());
    QCOMPARE(panel.subject(), QStringLiteral("Chosen in the host"));
    QCOMPARE(child<QLabel>(&panel, "FromTxt")->text(), QStringLiteral("Host <host@example.com>"));
}

void tst_MailPanel::withoutLookup()
{
    // No host callback: the fields are refilled from the block all the same.
    MailPanel panel;
    // Only a defaults source is set. Without a lookup, a button click still refills from the
    // block.
    panel.setDefaultsSource([this] { return m_host.block; });
    panel.show();
    panel.openFresh();
    child<QLineEdit>(&panel, "ToAdd")->setText("typed@example.com");
    // With no lookup, CC stays empty and the typed To is replaced by the block's crew address.
    QTest::mouseClick(child<QPushButton>(&panel, "CCBtn"), Qt::LeftButton);
    QCOMPARE(panel.to(), QStringLiteral("crew@example.com"));

    // No defaults at all: empty fields, nothing breaks.
    MailPanel bare;
    bare.openFresh();
    QTest::mouseClick(child<QPushButton>(&bare, "ToBtn"), Qt::LeftButton);
    QCOMPARE(bare.to(), QString());
    QCOMPARE(bare.subject(), QString());
}

void tst_MailPanel::sendQueues()
{
    MailPanel panel;
    m_host.attach(panel);
    panel.setBaseFolder(m_base);
    int prepared = 0;
    // Counts how often the report is prepared and fills out with the test report. sendQueues
    // expects one call for the first send and none for the second.
    panel.setReportSource([&](PreparedReport *out) -> Result<MailPanel::ReportResult> {
        ++prepared;
        MailTest::buildReport(out);
        return MailPanel::ReportResult::Prepared;
    });
    QSignalSpy queued(&panel, &MailPanel::queued);
    panel.show();
    panel.openFresh();
    QTest::mouseClick(child<QPushButton>(&panel, "CCBtn"), Qt::LeftButton);
    QTest::keyClicks(child<QPlainTextEdit>(&panel, "BodyBox"), "Hello");
    // Return in the body inserts a line break, unlike in the line edits, so the body holds the two
    // lines Hello and Bye.
    QTest::keyClick(child<QPlainTextEdit>(&panel, "BodyBox"), Qt::Key_Return);
    QTest::keyClicks(child<QPlainTextEdit>(&panel, "BodyBox"), "Bye");
    // PDF is already marked by openFresh, so both attachments are wanted.
    child<QListWidget>(&panel, "EMailAttachFormat")->item(0)->setCheckState(Qt::Checked);

    QTest::mouseClick(child<QPushButton>(&panel, "BitBtn2"), Qt::LeftButton);
    // The confirmation is the only message shown.
    QCOMPARE(m_dialogs.messages(), QStringList{"Message Queued for delivery"});
    QCOMPARE(queued.size(), 1);
    QCOMPARE(prepared, 1);
    // The queued signal's first argument is the message id, which names the outbox folder.
    const QString id = queued.at(0).at(0).toString();
    const QString folder = Outbox(m_base).messageFolder(id);
    QCOMPARE(MailTest::entries(folder),
             (QStringList{"Body.html", "Header.zvMail", "Rept.html", "Rept.pdf", "Rept_1.jpg"}));
    // A fixed first line ending in LF, then each typed line ending in CR LF.
    QCOMPARE(ZemvTest::readFile(folder + "/Body.html"), QByteArray("Your Report is attached.\nHello\r\nBye\r\n"));
    IniText header;
    QVERIFY(header.load(folder + "/Header.zvMail"));
    QCOMPARE(header.value("Address", "To"), QStringLiteral("crew@example.com"));
    QCOMPARE(header.value("Address", "CC"), QStringLiteral("office@example.com"));
    QCOMPARE(header.value("Address", "From"), QStringLiteral("Dispatch <dispatch@example.com>"));
    QCOMPARE(header.value("Message", "Subject"), QStringLiteral("ZemvReport: Sched\\Daily.fr3"));
    // Attachments are keyed by their full paths, with HTML before PDF.
    QCOMPARE(header.keys("Attachments"), (QStringList{folder + "/Rept.html", folder + "/Rept.pdf"}));

    // Ctrl+Return sends from any box; with no attachment marked the report
    // is not prepared at all.
    child<QListWidget>(&panel, "EMailAttachFormat")->item(0)->setCheckState(Qt::Unchecked);
    // With both unmarked, the second send needs no report, so the prepared count must stay at 1.
    child<QListWidget>(&panel, "EMailAttachFormat")->item(1)->setCheckState(Qt::Unchecked);
    // Ctrl+Return sends even from the subject line edit.
    QTest::keyClick(child<QLineEdit>(&panel, "SubjectBox"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(queued.size(), 2);
    QCOMPARE(prepared, 1);
    // The outbox lists one line per queued message, here two.
    QCOMPARE(Outbox(m_base).lines().size(), 2);
}

void tst_MailPanel::returnMovesOnOnlyDeliberateKeysSend_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    // Key and modifiers are stored as ints and cast back to Qt types when the key is sent.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<QString>("next"); // the box that has the focus after a key that does not send
    QTest::newRow("Return in Subject moves to the body") << "SubjectBox" << int(Qt::Key_Return) << 0 << false << "BodyBox";
    // Enter from the keypad carries KeypadModifier, the way a real keypad reports it.
    QTest::newRow("Enter in To moves to CC") << "ToAdd" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << "CCAdd";
    QTest::newRow("Return in BCC moves to Subject") << "BccAdd" << int(Qt::Key_Return) << 0 << false << "SubjectBox";
    QTest::newRow("Ctrl+Return in Subject sends") << "SubjectBox" << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << "";
    QTest::newRow("Ctrl+Return in the body sends") << "BodyBox" << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << "";
    // Alt+S is the mnemonic of the &Send button.
    QTest::newRow("Alt+S sends") << "CCAdd" << int(Qt::Key_S) << int(Qt::AltModifier) << true << "";
}

void tst_MailPanel::returnMovesOnOnlyDeliberateKeysSend()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, sends);
    QFETCH(QString, next);
    MailPanel panel;
    m_host.attach(panel);
    panel.setBaseFolder(m_base);
    QSignalSpy queued(&panel, &MailPanel::queued);
    panel.show();
    // Shortcuts and focus need an active window, not only an exposed one.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    panel.openFresh();
    // With nothing marked, a send never prepares a report, so no report source is needed here.
    child<QListWidget>(&panel, "EMailAttachFormat")->item(1)->setCheckState(Qt::Unchecked);
    // Any of the boxes can be the target, so it is looked up as a plain QWidget.
    QWidget *target = child<QWidget>(&panel, box.toLatin1().constData());
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A mnemonic clicks the button the way a mouse does, a moment later.
    if (sends)
        QTRY_COMPARE(queued.size(), 1);
    // The exact count is checked both ways, so a double send or a send on a plain Return both
    // fail.
    QCOMPARE(queued.size(), sends ? 1 : 0);
    // The outbox gains a line only when the key really sent.
    QCOMPARE(Outbox(m_base).lines().size(), sends ? 1 : 0);
    // A key that does not send must move the focus to the expected next box.
    if (!sends)
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(&panel, next.toLatin1().constData()));
}

void tst_MailPanel::fromShowsTheSenderThatWillBeUsed()
{
    // The account zemvsetup keeps beside the outbox names the sender.
    QVERIFY(ZemvTest::writeFile(m_base + "/ZemvMail.ini", "[MailAccount]\nHost=smtp.example.com\nFrom=office@example.com\n"));
    // The header's From and the AttachmentName entry are both checked below.
    MailPanel panel;
    m_host.attach(panel);
    panel.setBaseFolder(m_base);
    // The view path Sched\Daily.fr3 becomes the attachment name Daily: the folder and the
    // extension are dropped.
    panel.setViewNameSource([] { return QStringLiteral("Sched\\Daily.fr3"); });
    QSignalSpy queued(&panel, &MailPanel::queued);
    panel.setReportSource([&](PreparedReport *out) -> Result<MailPanel::ReportResult> {
        MailTest::buildReport(out);
        return MailPanel::ReportResult::Prepared;
    });
    panel.show();
    // The host's sender comes first.
    panel.openFresh();
    // When the host supplies a sender, it is the one shown.
    QCOMPARE(panel.shownSender(), QStringLiteral("Dispatch <dispatch@example.com>"));
    // Without one, the account's is shown, and the header leaves it to the mail sender.
    m_host.block.from.clear();
    panel.openFresh();
    QCOMPARE(child<QLabel>(&panel, "FromTxt")->text(), QStringLiteral("office@example.com"));
    // sender() stays empty, so the queued header carries no From of its own.
    QCOMPARE(panel.sender(), QString());
    QTest::mouseClick(child<QPushButton>(&panel, "BitBtn2"), Qt::LeftButton);
    QCOMPARE(queued.size(), 1);
    IniText header;
    QVERIFY(header.load(Outbox(m_base).messageFolder(queued.at(0).at(0).toString()) + "/Header.zvMail"));
    // The header's From is empty for the mail sender to fill in.
    QCOMPARE(header.value("Address", "From"), QString());
    // The attachments are named after the view in the message.
    QCOMPARE(header.value("Message", "AttachmentName"), QStringLiteral("Daily"));
}

void tst_MailPanel::sendRefuses_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    // message is the exact warning text, compared in full.
    QTest::addColumn<QString>("message");

    QTest::newRow("no recipient") << "" << "Daily" << "You must specify at least one recipient";
    // A To made only of spaces counts as no recipient.
    QTest::newRow("blank recipient") << "   " << "Daily" << "You must specify at least one recipient";
    // A line break is refused even when the host, not the user, wrote it into To.
    QTest::newRow("host wrote a line break into To")
        << "a@example.com\nBcc: everyone@example.com" << "Daily"
        << "The To address must be a single line: remove its line breaks.";
    QTest::newRow("line break in the subject") << "a@example.com" << "Daily\r\nX-Priority: 1"
                                               << "The subject must be a single line: remove its line breaks.";
}

void tst_MailPanel::sendRefuses()
{
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QString, message);
    MailPanel panel;
    // Set before openFresh, which copies them from the block into the fields.
    m_host.block.to = to;
    m_host.block.subject = subject;
    m_host.attach(panel);
    panel.setBaseFolder(m_base);
    bool prepared = false;
    // Only records that it was called. A refusal must come before any preparing, so the flag must
    // stay false.
    panel.setReportSource([&](PreparedReport *) -> Result<MailPanel::ReportResult> {
        prepared = true;
        return MailPanel::ReportResult::Prepared;
    });
    QSignalSpy queued(&panel, &MailPanel::queued);
    panel.show();
    panel.openFresh();
    // send returns false when the message is refused.
    QVERIFY(!panel.send());
    QCOMPARE(m_dialogs.messages(), QStringList{message});
    // The refusal is shown as a warning, not as an information message.
    QCOMPARE(m_dialogs.records().first().kind, UserDialogs::Warning);
    QCOMPARE(queued.size(), 0);
    QVERIFY2(!prepared, "a message that cannot go costs no search");
    // The base folder stays empty: not even the outbox folder is created.
    QVERIFY(MailTest::entries(m_base).isEmpty());
    // The panel keeps what was typed.
    QCOMPARE(panel.subject(), subject);
}

void tst_MailPanel::reportThatFailsToPrepare()
{
    MailPanel panel;
    m_host.attach(panel);
    panel.setBaseFolder(m_base);
    // A Failure stands in for a report that cannot be prepared. The send still goes ahead.
    panel.setReportSource([](PreparedReport *) -> Result<MailPanel::ReportResult> {
        return Failure(QStringLiteral("Unable to open table: Sched"));
    });
    QSignalSpy queued(&panel, &MailPanel::queued);
    panel.show();
    panel.openFresh();
    // send returns true because the message is queued without its attachment.
    QVERIFY(panel.send());
    // The failure is reported first, then the usual confirmation.
    QCOMPARE(m_dialogs.messages(), (QStringList{"Unable to generate PDF report: Unable to open table: Sched",
                                                "Message Queued for delivery"}));
    const QString folder = Outbox(m_base).messageFolder(queued.at(0).at(0).toString());
    // Only PDF is marked by default, so the body gets one note about the PDF instead of the
    // attachment.
    QCOMPARE(ZemvTest::readFile(folder + "/Body.html"),
             QByteArray("Your Report is attached.\n<br>Error generating PDF attachment: Unable to open table: Sched"));
}

void tst_MailPanel::cancelledPromptQueuesNothing()
{
    MailPanel panel;
    m_host.attach(panel);
    panel.setBaseFolder(m_base);
    panel.setReportSource([](PreparedReport *) -> Result<MailPanel::ReportResult> {
        // Cancelling while preparing stops the send: false, no messages, no files, and the panel
        // stays open.
        return MailPanel::ReportResult::Cancelled;
    });
    QSignalSpy queued(&panel, &MailPanel::queued);
    panel.show();
    panel.openFresh();
    QVERIFY(!panel.send());
    QCOMPARE(queued.size(), 0);
    QCOMPARE(m_dialogs.messages(), QStringList());
    QVERIFY(MailTest::entries(m_base).isEmpty());
    QVERIFY(panel.isVisible());
}

void tst_MailPanel::logsOpensLogWindow()
{
    // A message folder whose header has Status=Send. The log window's outbox page lists it as
    // Ready followed by its folder name.
    QVERIFY(ZemvTest::writeFile(m_base + "/EMail/Outbox/ZV1_070305143012_41/Header.zvMail", "[Message]\nStatus=Send\n"));
    // The log window must take this top-level window as its parent, not the panel.
    QWidget window;
    auto *panel = new MailPanel(&window);
    panel->setBaseFolder(m_base);
    window.show();
    QString seen;
    QString shownText;
    // The log window is modal, so mouseClick does not return until it closes. The zero timer runs
    // inside its event loop, records what it shows and closes it. If no modal opens, seen stays
    // empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto *logs = qobject_cast<MailLogWindow *>(QApplication::activeModalWidget())) {
            seen = logs->objectName() + " " + logs->baseFolder();
            shownText = logs->pageText(MailLogWindow::OutboxPage);
            QCOMPARE(logs->parentWidget(), &window);
            logs->close();
        }
    });
    QTest::mouseClick(child<QPushButton>(panel, "BitBtn3"), Qt::LeftButton);
    // The window's object name and the panel's base folder, joined by a space.
    QCOMPARE(seen, "TMailLogForm " + m_base);
    // The status, padded with spaces, then the message id.
    QCOMPARE(shownText, QStringLiteral("Ready        ZV1_070305143012_41"));
}

ZEMV_TEST_MAIN(tst_MailPanel)
#include "tst_mailpanel.moc"
