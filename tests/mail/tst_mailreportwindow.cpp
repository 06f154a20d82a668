// E-mail from the report window as a host drives it through the C
// interface: the library is loaded like a host loads it, the host's
// address-book callback writes into the defaults block, and the mail panel
// shows what it wrote; Send queues the report and shows it again; Logs opens
// the mail log window.
#include <zemvtest.h>

#include "zemvora.h"

#include <core/initext.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

using namespace Zemv;

namespace {

// Entry points of the loaded library, filled by dlsym in initTestCase. Each stays null until it is
// resolved, which is why cleanupTestCase checks close before calling it when the case was skipped
// or failed early.
struct Api {
    int (*init)(ZemvInitInfo *) = nullptr;
    int (*close)() = nullptr;
    int (*setLookup)(ZemvEMailAddrLookupCB) = nullptr;
    ZemvDefaults *(*defaults)() = nullptr;
    int (*run)(const char *, const char *) = nullptr;
};

// Global because hostLookup is a plain C function with no context pointer, so it can reach the
// library only through here; lookups records each which argument in call order, and tests clear it
// and compare whole lists.
Api api;
QList<int> lookups;
// What the host's address book writes for To, CC and BCC.
const char *const picks[] = {"picked-to@example.com", "picked-cc@example.com", "picked-bcc@example.com"};

// Zeroes the first 512 bytes, then copies at most 511, so the field always ends in a terminating
// zero; an empty text leaves it all zeros. The field must be at least 512 bytes long.
void put(char *field, const char *text)
{
    std::memset(field, 0, 512);
    std::strncpy(field, text, 511);
}

// Picks the field by which: 0 is To, 1 is CC, any other value is BCC, and writes picks[which]
// there. Every call also rewrites the sender with byte 0xfc, which the panel is later expected to
// show as ü. Returning 0 reports success to the library.
extern "C" int hostLookup(int which)
{
    lookups << which;
    ZemvDefaults *block = api.defaults();
    char *field = which == 0 ? block->mailTo : which == 1 ? block->mailCC : block->mailBCC;
    put(field, picks[which]);
    // A host written for the Windows version: its sender in Windows-1252.
    put(block->mailFrom, "Dispatch M\xfcller <dispatch@example.com>");
    return 0;
}

// What the library says on standard error while fn runs (no one can answer
// a message box offscreen, so its messages go there).
template <typename Fn>
QString stderrOf(Fn fn)
{
    // Flushed first so text buffered earlier still goes to the real standard error and not into
    // the capture file.
    std::fflush(stderr);
    const QString path = ZemvTest::makeTempFolder() + "/stderr.txt";
    // Keeps a copy of descriptor 2 so it can be put back once fn returns.
    const int saved = dup(2);
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "w");
    // Pointing descriptor 2 at the file catches both C stdio writes and raw writes to the
    // descriptor.
    dup2(fileno(f), 2);
    fn();
    // Flushed again before restoring, so messages still in the stdio buffer land in the file and
    // not on the console.
    std::fflush(stderr);
    dup2(saved, 2);
    ::close(saved);
    std::fclose(f);
    return QString::fromUtf8(ZemvTest::readFile(path));
}

void shoot(QWidget *w, const QString &name)
{
    // Screenshots are optional: with ZEMV_SHOT_DIR unset this does nothing, so tests can call it
    // freely.
    const QString dir = qEnvironmentVariable("ZEMV_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name));
}

template <typename T>
T *child(QWidget *w, const char *name)
{
    // A null parent yields null instead of a crash; the name is matched exactly against objectName
    // over all descendants.
    return w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
}

} // namespace

class tst_MailReportWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void panelFollowsTheHost();
    void sendQueuesAndShowsTheReport();
    void noRecipientKeepsThePanel();
    void logsButton();

private:
    // Looks the window up once and caches it in a QPointer. If the window is deleted, the pointer
    // becomes null and the next call searches again. When several visible forms match, the last
    // one found wins.
    QWidget *reportWindow();
    // The block holds this To address and no CC or BCC; the panel opens afresh.
    QWidget *openPanelWith(const char *to);
    // Only message folder names, with no dot entries and in the file system's order; tests compare
    // before and after lists rather than rely on the order.
    QStringList outbox() const { return QDir(m_base + "/EMail/Outbox").entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    void *m_library = nullptr;
    // Demo base folder: passed to the build script and to Zemv_Init, and the parent of
    // EMail/Outbox.
    QString m_base;
    QPointer<QWidget> m_window;
};

// The steps depend on their order: build the demo database, load the library and resolve it, init,
// fill the defaults block, install the callback, then run the report and wait for its window.
void tst_MailReportWindow::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the demo needs the sqlite3 command");
    // Set before the library is loaded and initialised, so its message boxes are written to
    // standard error from the start.
    qputenv("ZEMV_DIALOGS", "stderr");
    m_base = ZemvTest::makeTempFolder() + "/demo";
    QProcess make;
    make.start(QStringLiteral("sh"), {QStringLiteral(DEMO_SCRIPT), m_base});
    // The demo build gets up to two minutes; on failure, its standard error is shown in the
    // message.
    QVERIFY(make.waitForFinished(120000));
    QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());

    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here. RTLD_LOCAL keeps
    // the library's symbols out of the global namespace, as a host would load it.
    m_library = dlopen(ZEMV_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_library, dlerror());
    api.init = reinterpret_cast<decltype(api.init)>(dlsym(m_library, "Zemv_Init"));
    api.close = reinterpret_cast<decltype(api.close)>(dlsym(m_library, "Zemv_Close"));
    api.setLookup = reinterpret_cast<decltype(api.setLookup)>(dlsym(m_library, "Zemv_SetEMailAddrLookupCB"));
    api.defaults = reinterpret_cast<decltype(api.defaults)>(dlsym(m_library, "Zemv_GetDefaults"));
    api.run = reinterpret_cast<decltype(api.run)>(dlsym(m_library, "Zemv_RunReport"));
    QVERIFY(api.init && api.close && api.setLookup && api.defaults && api.run);

    ZemvInitInfo info;
    // Zeroing the whole struct leaves every unset field zero; with it, strncpy of size minus one
    // always keeps a terminating zero in baseFolder.
    std::memset(&info, 0, sizeof info);
    std::strcpy(info.alias, "ZemvDemo");
    std::strncpy(info.baseFolder, QFile::encodeName(m_base).constData(), sizeof info.baseFolder - 1);
    info.dbKind = ZEMV_DBKIND_SQLITE;
    QCOMPARE(api.init(&info), 0);

    // Filled after init and before the run, so the panel's first opening shows exactly these
    // values, as panelFollowsTheHost expects.
    ZemvDefaults *block = api.defaults();
    put(block->mailFrom, "Dispatch <dispatch@example.com>");
    put(block->mailTo, "crew@example.com");
    put(block->mailSubject, "Tomorrow's schedule");
    QCOMPARE(api.setLookup(hostLookup), 0);
    // The C string "Sched\\Daily" reaches the library as Sched\Daily, with a backslash separator,
    // together with the filter Status=Open.
    QCOMPARE(api.run("Sched\\Daily", "Status=Open"), 0);
    QVERIFY(reportWindow());
    // Run mode shows the view in the embedded preview.
    QTRY_VERIFY_WITH_TIMEOUT(child<QWidget>(m_window, "Preview") && child<QWidget>(m_window, "Preview")->isVisible(),
                             60000);
}

void tst_MailReportWindow::cleanupTestCase()
{
    // Closing the window and then delivering deferred deletes destroys widgets scheduled with
    // deleteLater before Zemv_Close runs.
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (api.close)
        api.close();
}

QWidget *tst_MailReportWindow::reportWindow()
{
    if (!m_window) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("TRptClientForm") && w->isVisible())
                m_window = w;
        }
    }
    return m_window;
}

// The block is written before the click, because opening the panel reads it. If the panel is
// already visible, the first click hides it so the second opens it afresh.
QWidget *tst_MailReportWindow::openPanelWith(const char *to)
{
    QWidget *w = reportWindow();
    ZemvDefaults *block = api.defaults();
    put(block->mailFrom, "Dispatch <dispatch@example.com>");
    put(block->mailTo, to);
    put(block->mailCC, "");
    put(block->mailBCC, "");
    auto *panel = child<QWidget>(w, "MailPanel");
    if (panel->isVisible())
        QTest::mouseClick(child<QAbstractButton>(w, "EMailBtn"), Qt::LeftButton);
    QTest::mouseClick(child<QAbstractButton>(w, "EMailBtn"), Qt::LeftButton);
    return panel;
}

// Test slots run in declaration order, so this runs first and sees the block exactly as
// initTestCase left it.
void tst_MailReportWindow::panelFollowsTheHost()
{
    QWidget *w = reportWindow();
    auto *panel = child<QWidget>(w, "MailPanel");
    QVERIFY(panel);
    QVERIFY(!panel->isVisible());
    auto *email = child<QAbstractButton>(w, "EMailBtn");
    QVERIFY(email && email->isEnabled());

    QTest::mouseClick(email, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QCOMPARE(child<QLineEdit>(w, "ToAdd")->text(), QStringLiteral("crew@example.com"));
    QCOMPARE(child<QLineEdit>(w, "CCAdd")->text(), QString());
    QCOMPARE(child<QLineEdit>(w, "SubjectBox")->text(), QStringLiteral("Tomorrow's schedule"));
    QCOMPARE(child<QLabel>(w, "FromTxt")->text(), QStringLiteral("Dispatch <dispatch@example.com>"));

    // CC: asks the host with 1; every field comes back from the block, so
    // the To address the user typed gives way to the block's.
    child<QLineEdit>(w, "ToAdd")->setText("typed@example.com");
    lookups.clear();
    QTest::mouseClick(child<QAbstractButton>(w, "CCBtn"), Qt::LeftButton);
    QCOMPARE(lookups, QList<int>{1});
    QCOMPARE(child<QLineEdit>(w, "CCAdd")->text(), QStringLiteral("picked-cc@example.com"));
    QCOMPARE(child<QLineEdit>(w, "ToAdd")->text(), QStringLiteral("crew@example.com"));
    QCOMPARE(child<QLabel>(w, "FromTxt")->text(), QStringLiteral("Dispatch M\u00fcller <dispatch@example.com>"));
    QTest::mouseClick(child<QAbstractButton>(w, "ToBtn"), Qt::LeftButton);
    QTest::mouseClick(child<QAbstractButton>(w, "BCCBtn"), Qt::LeftButton);
    // ToBtn and BCCBtn append 0 and 2 after the earlier 1, and To now shows the host's pick.
    QCOMPARE(lookups, (QList<int>{1, 0, 2}));
    QCOMPARE(child<QLineEdit>(w, "ToAdd")->text(), QStringLiteral("picked-to@example.com"));
    QCOMPARE(child<QLineEdit>(w, "BccAdd")->text(), QStringLiteral("picked-bcc@example.com"));

    // A host that fills a field to the last byte without a terminating zero.
    ZemvDefaults *block = api.defaults();
    // Fills every byte of the subject with no terminating zero; the expected 512 x's show the
    // library reads no further than the field's own size.
    std::memset(block->mailSubject, 'x', sizeof block->mailSubject);
    // No callback: the fields still come back from the block.
    QCOMPARE(api.setLookup(nullptr), 0);
    QTest::mouseClick(child<QAbstractButton>(w, "ToBtn"), Qt::LeftButton);
    // Still 3 lookups, so after setLookup(nullptr) the click never reached hostLookup.
    QCOMPARE(lookups.size(), 3);
    QCOMPARE(child<QLineEdit>(w, "SubjectBox")->text(), QString(512, QLatin1Char('x')));
    // Restores the subject and the callback so later tests see the usual block.
    put(block->mailSubject, "Tomorrow's schedule");
    QCOMPARE(api.setLookup(hostLookup), 0);

    // EMail again hides the panel; opening it once more starts fresh.
    child<QPlainTextEdit>(w, "BodyBox")->setPlainText("left over");
    QTest::mouseClick(email, Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QTest::mouseClick(email, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QCOMPARE(child<QPlainTextEdit>(w, "BodyBox")->toPlainText(), QString());
}

void tst_MailReportWindow::sendQueuesAndShowsTheReport()
{
    QWidget *w = reportWindow();
    QWidget *panel = openPanelWith("crew@example.com");
    child<QPlainTextEdit>(w, "BodyBox")->setPlainText("Hello\nBye");
    // A fixed size makes screenshots comparable from run to run.
    w->resize(900, 680);
    shoot(w, "reportwindow-mailpanel.png");

    const QStringList before = outbox();
    // BitBtn2 is Send; with ZEMV_DIALOGS=stderr, its confirmation appears in the captured text.
    const QString said = stderrOf([&] { QTest::mouseClick(child<QAbstractButton>(w, "BitBtn2"), Qt::LeftButton); });
    QVERIFY2(said.contains("zemvora message: Message Queued for delivery"), qPrintable(said));
    QVERIFY(!panel->isVisible());
    auto *data = child<QStackedWidget>(w, "DataPanel");
    QCOMPARE(data->currentWidget(), child<QWidget>(w, "Preview"));
    shoot(w, "reportwindow-after-send.png");

    const QStringList after = outbox();
    // Exactly one new folder. The loop picks the name missing from before as the new message's id.
    QCOMPARE(after.size(), before.size() + 1);
    QString id;
    for (const QString &f : after)
        if (!before.contains(f))
            id = f;
    const QString folder = m_base + "/EMail/Outbox/" + id;
    IniText header;
    QVERIFY(header.load(folder + "/Header.zvMail"));
    QCOMPARE(header.value("Address", "To"), QStringLiteral("crew@example.com"));
    QCOMPARE(header.value("Address", "From"), QStringLiteral("Dispatch <dispatch@example.com>"));
    QCOMPARE(header.value("Message", "Subject"), QStringLiteral("Tomorrow's schedule"));
    QCOMPARE(header.value("Message", "Status"), QStringLiteral("Send"));
    QCOMPARE(header.keys("Attachments"), QStringList{folder + "/Rept.pdf"});
    // The body is a fixed first line followed by the user's text with LF turned into CR LF:
    // "Hello\nBye" becomes "Hello\r\nBye\r\n".
    QCOMPARE(ZemvTest::readFile(folder + "/Body.html"), QByteArray("Your Report is attached.\nHello\r\nBye\r\n"));
    const QByteArray pdf = ZemvTest::readFile(folder + "/Rept.pdf");
    // The attachment counts as a PDF when it starts with "%PDF-" and ends with "%%EOF" after
    // trailing whitespace is trimmed.
    QVERIFY(pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF"));
}

void tst_MailReportWindow::noRecipientKeepsThePanel()
{
    QWidget *w = reportWindow();
    // An empty To gives a warning; the panel stays open and the outbox does not change.
    QWidget *panel = openPanelWith("");
    QCOMPARE(child<QLineEdit>(w, "ToAdd")->text(), QString());
    const QStringList before = outbox();
    const QString said = stderrOf([&] { QTest::mouseClick(child<QAbstractButton>(w, "BitBtn2"), Qt::LeftButton); });
    QVERIFY2(said.contains("zemvora warning: You must specify at least one recipient"), qPrintable(said));
    QVERIFY(panel->isVisible());
    QCOMPARE(outbox(), before);
    // Restores To so logsButton and any later test start with a recipient.
    put(api.defaults()->mailTo, "crew@example.com");
}

void tst_MailReportWindow::logsButton()
{
    QWidget *w = reportWindow();
    auto *panel = child<QWidget>(w, "MailPanel");
    if (!panel->isVisible())
        QTest::mouseClick(child<QAbstractButton>(w, "EMailBtn"), Qt::LeftButton);
    QString seen, shown;
    // Posted before the click, so the timer fires inside the modal window's own event loop. It
    // inspects the window and closes it, which lets mouseClick return. With no modal window, seen
    // stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        QWidget *logs = QApplication::activeModalWidget();
        if (!logs)
            return;
        seen = logs->objectName();
        shown = logs->findChild<QPlainTextEdit *>("OutboxMes")->toPlainText();
        QCOMPARE(logs->parentWidget(), w);
        shoot(logs, "reportwindow-logs.png");
        logs->close();
    });
    // BitBtn3 is Logs.
    QTest::mouseClick(child<QAbstractButton>(w, "BitBtn3"), Qt::LeftButton);
    QCOMPARE(seen, QStringLiteral("TMailLogForm"));
    // Each line is "Ready" padded to 13 characters plus a folder name; sorting both sides makes
    // the check independent of directory order. Every folder in the outbox is expected to be
    // Ready.
    QStringList lines = shown.split('\n');
    lines.sort();
    QStringList expected;
    for (const QString &id : outbox())
        expected << "Ready        " + id;
    expected.sort();
    QCOMPARE(lines, expected);
}

ZEMV_TEST_MAIN(tst_MailReportWindow)
#include "tst_mailreportwindow.moc"
