// The mail log window offscreen: its pages and controls, refresh on show and
// on page change, Clear Log, Copy Log to Clipboard, and logs that are
// missing, huge or not UTF-8.
#include "mailtestutil.h"

#include <zemvtest.h>

#include <core/userdialogs.h>
#include <mail/ui/maillogwindow.h>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

using namespace Zemv;

namespace {

// Finds the named child widget of type T. When none is found it logs a warning with the name and
// returns null.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("no %s", name);
    return c;
}

// Saves a picture of the window for review when ZEMV_SHOT_DIR names a folder.
void shoot(QWidget *w, const QString &name)
{
    // Pictures are saved only when the variable is set, so normal runs write no files.
    const QString dir = qEnvironmentVariable("ZEMV_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name));
}

} // namespace

// Drives MailLogWindow against a base folder that init builds afresh for each test. m_dialogs is
// installed as the UserDialogs instance: it answers questions from queued answers and records the
// messages shown, so no dialog waits for a user.
class tst_MailLogWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controls();
    void outboxPageOnShow();
    void logPages();
    void clearLog();
    void clearLogThatCannotBeDeleted();
    void copyLog();
    void hugeAndForeignLogs();
    void failedMessagesCanBeRetriedOrDeleted();

private:
    QString m_base;
    ScriptedUserDialogs m_dialogs;
};

void tst_MailLogWindow::init()
{
    // Each test gets a new temporary base, so files one test deletes do not affect another.
    m_base = ZemvTest::makeTempFolder();
    // Clearing the scripted dialogs drops answers and records left over from an earlier test.
    m_dialogs.clear();
    UserDialogs::setInstance(&m_dialogs);
    // One message with a header, one folder without a header and a stray file. Only the two
    // folders appear on the outbox page.
    const QString outbox = m_base + "/EMail/Outbox/";
    QVERIFY(ZemvTest::writeFile(outbox + "ZV1_070305143012_41/Header.zvMail", "[Message]\nStatus=Send\n"));
    QVERIFY(QDir().mkpath(outbox + "ZV1_070305143020_7"));
    QVERIFY(ZemvTest::writeFile(outbox + "notes.txt", "not a message"));
    // The sent log ends with \n and the errors log with \r\n. The pages show both without the
    // final line break.
    QVERIFY(ZemvTest::writeFile(m_base + "/ZemvMailerSent.log",
                                "2026-12-16 18:00:01 sent ZV1_261216175959_12 to crew@example.com\n"
                                "2026-12-16 18:00:02 sent ZV1_261216180000_3 to office@example.com\n"));
    QVERIFY(ZemvTest::writeFile(m_base + "/ZemvMailer.log",
                                "2026-12-16 18:05:00 ZV1_261216180400_9: 550 5.1.1 mailbox unavailable\r\n"));
}

void tst_MailLogWindow::controls()
{
    MailLogWindow w(m_base);
    QCOMPARE(w.objectName(), QStringLiteral("TMailLogForm"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Zemvora Mail Log"));
    // The tests below look up the widgets by these object names.
    QCOMPARE(w.size(), QSize(426, 365));
    auto *pages = child<QTabWidget>(&w, "MyPages");
    QVERIFY(pages);
    QCOMPARE(pages->count(), 3);
    const QStringList captions{"Outbox", "Sent", "Errors"};
    const char *tabs[] = {"OutTab", "SentTab", "ErrorsTab"};
    const char *boxes[] = {"OutboxMes", "SentMes", "ErrorsMes"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pages->tabText(i), captions.at(i));
        QCOMPARE(pages->widget(i)->objectName(), QLatin1String(tabs[i]));
        QVERIFY(pages->widget(i)->findChild<QPlainTextEdit *>(QLatin1String(boxes[i])));
    }
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(child<QPushButton>(&w, "RefreshBtn")->text(), QStringLiteral("Refresh"));
    QCOMPARE(child<QPushButton>(&w, "ClearLogBtn")->text(), QStringLiteral("Clear Log"));
    QCOMPARE(child<QPushButton>(&w, "BitBtn1")->text(), QStringLiteral("Copy Log to Clipboard"));
}

void tst_MailLogWindow::outboxPageOnShow()
{
    MailLogWindow w(m_base);
    // Before the window is shown the outbox page is empty, because the listing is read on show.
    QCOMPARE(w.pageText(MailLogWindow::OutboxPage), QString());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList lines = w.pageText(MailLogWindow::OutboxPage).split('\n');
    lines.sort();
    QCOMPARE(lines, (QStringList{"Not Complete ZV1_070305143020_7", "Ready        ZV1_070305143012_41"}));
    // Clear Log is off on the outbox page, which has no log file behind it.
    QVERIFY(!child<QPushButton>(&w, "ClearLogBtn")->isEnabled());
    shoot(&w, "maillog-outbox.png");

    // A message queued while the window is open shows after Refresh.
    QVERIFY(ZemvTest::writeFile(m_base + "/EMail/Outbox/ZV1_070305143020_7/Header.zvMail", "[Message]\nStatus=Send\n"));
    // The page does not notice the change by itself; only Refresh rereads the outbox.
    QVERIFY(!w.pageText(MailLogWindow::OutboxPage).contains("Ready        ZV1_070305143020_7"));
    QTest::mouseClick(child<QPushButton>(&w, "RefreshBtn"), Qt::LeftButton);
    QVERIFY(w.pageText(MailLogWindow::OutboxPage).contains("Ready        ZV1_070305143020_7"));

    // Every showing refreshes again.
    QVERIFY(QDir(m_base + "/EMail/Outbox/ZV1_070305143012_41").removeRecursively());
    w.hide();
    w.show();
    // Hiding and showing again rereads the outbox, so the removed message is gone and only one
    // line remains.
    QCOMPARE(w.pageText(MailLogWindow::OutboxPage), QStringLiteral("Ready        ZV1_070305143020_7"));
}

void tst_MailLogWindow::logPages()
{
    MailLogWindow w(m_base);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *pages = child<QTabWidget>(&w, "MyPages");
    auto *clear = child<QPushButton>(&w, "ClearLogBtn");
    // The Sent page is read only once it becomes the current page.
    QCOMPARE(w.pageText(MailLogWindow::SentPage), QString());

    pages->setCurrentIndex(MailLogWindow::SentPage);
    QVERIFY(clear->isEnabled());
    QCOMPARE(w.pageText(MailLogWindow::SentPage),
             QStringLiteral("2026-12-16 18:00:01 sent ZV1_261216175959_12 to crew@example.com\n"
                            "2026-12-16 18:00:02 sent ZV1_261216180000_3 to office@example.com"));
    shoot(&w, "maillog-sent.png");

    pages->setCurrentIndex(MailLogWindow::ErrorsPage);
    QVERIFY(clear->isEnabled());
    QCOMPARE(w.pageText(MailLogWindow::ErrorsPage),
             QStringLiteral("2026-12-16 18:05:00 ZV1_261216180400_9: 550 5.1.1 mailbox unavailable"));
    shoot(&w, "maillog-errors.png");

    pages->setCurrentIndex(MailLogWindow::OutboxPage);
    QVERIFY(!clear->isEnabled());

    // The sender rotated its log away: the page keeps what it showed.
    QVERIFY(QFile::remove(m_base + "/ZemvMailerSent.log"));
    pages->setCurrentIndex(MailLogWindow::SentPage);
    // With the log gone, changing to the page leaves its earlier text in place.
    QVERIFY(w.pageText(MailLogWindow::SentPage).contains("ZV1_261216180000_3"));
    // A new entry shows on page change.
    QVERIFY(ZemvTest::writeFile(m_base + "/ZemvMailerSent.log", "2026-12-16 19:00:00 sent ZV1_261216185959_1\n"));
    // Switching away and back is what rereads the Sent log.
    pages->setCurrentIndex(MailLogWindow::ErrorsPage);
    pages->setCurrentIndex(MailLogWindow::SentPage);
    QCOMPARE(w.pageText(MailLogWindow::SentPage), QStringLiteral("2026-12-16 19:00:00 sent ZV1_261216185959_1"));
}

void tst_MailLogWindow::clearLog()
{
    MailLogWindow w(m_base);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *pages = child<QTabWidget>(&w, "MyPages");
    auto *clear = child<QPushButton>(&w, "ClearLogBtn");

    pages->setCurrentIndex(MailLogWindow::SentPage);
    QTest::mouseClick(clear, Qt::LeftButton);
    // Clear Log deletes only the current page's log file and empties that page. The errors log is
    // untouched.
    QVERIFY(!QFile::exists(m_base + "/ZemvMailerSent.log"));
    QCOMPARE(w.pageText(MailLogWindow::SentPage), QString());
    QVERIFY(QFile::exists(m_base + "/ZemvMailer.log"));
    QTest::mouseClick(child<QPushButton>(&w, "RefreshBtn"), Qt::LeftButton);
    // Refresh after clearing keeps the page empty, since the file is gone.
    QCOMPARE(w.pageText(MailLogWindow::SentPage), QString());

    pages->setCurrentIndex(MailLogWindow::ErrorsPage);
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(!QFile::exists(m_base + "/ZemvMailer.log"));
    QCOMPARE(w.pageText(MailLogWindow::ErrorsPage), QString());

    // On the outbox page Clear Log does nothing, even when called directly.
    pages->setCurrentIndex(MailLogWindow::OutboxPage);
    // Called directly on the outbox page, it neither deletes messages nor shows a message.
    w.clearLog();
    QVERIFY(QDir(m_base + "/EMail/Outbox/ZV1_070305143012_41").exists());
    QVERIFY(!w.pageText(MailLogWindow::OutboxPage).isEmpty());
    QVERIFY(m_dialogs.messages().isEmpty());
}

void tst_MailLogWindow::clearLogThatCannotBeDeleted()
{
    // A folder in the log's place stands for a log that cannot be deleted.
    QVERIFY(QFile::remove(m_base + "/ZemvMailer.log"));
    // A folder that holds a child sits where the log file should be, so it can neither be read as
    // the log nor deleted as a file.
    QVERIFY(QDir().mkpath(m_base + "/ZemvMailer.log/x"));
    MailLogWindow w(m_base);
    w.show();
    w.setCurrentPage(MailLogWindow::ErrorsPage);
    const QString shown = w.pageText(MailLogWindow::ErrorsPage);
    // Instead of log text, the page shows a read error in brackets.
    QVERIFY2(shown.startsWith("[Cannot read"), qPrintable(shown));
    w.clearLog();
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY(m_dialogs.lastMessage().startsWith("Cannot delete"));
    // Exactly one message reports the failed delete, and the page keeps what it showed.
    QCOMPARE(w.pageText(MailLogWindow::ErrorsPage), shown);
}

void tst_MailLogWindow::copyLog()
{
    MailLogWindow w(m_base);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setCurrentPage(MailLogWindow::SentPage);
    QTest::mouseClick(child<QPushButton>(&w, "BitBtn1"), Qt::LeftButton);
    // The clipboard gets the page's lines, each ending with \r\n, the last one included.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("2026-12-16 18:00:01 sent ZV1_261216175959_12 to crew@example.com\r\n"
                            "2026-12-16 18:00:02 sent ZV1_261216180000_3 to office@example.com\r\n"));

    w.setCurrentPage(MailLogWindow::OutboxPage);
    w.copyLog();
    // Splitting on \r\n leaves an empty last piece, which comes from the final line end.
    QStringList lines = QApplication::clipboard()->text().split("\r\n");
    QCOMPARE(lines.takeLast(), QString());
    lines.sort();
    QCOMPARE(lines, (QStringList{"Not Complete ZV1_070305143020_7", "Ready        ZV1_070305143012_41"}));

    // An empty page empties the clipboard.
    w.setCurrentPage(MailLogWindow::ErrorsPage);
    // Clearing the errors log first leaves the page empty, so copying then empties the clipboard.
    w.clearLog();
    w.copyLog();
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void tst_MailLogWindow::hugeAndForeignLogs()
{
    QByteArray big;
    int n = 0;
    // Lines are appended until the log passes 10 MiB. n ends one past the last number written.
    while (big.size() < 10 * 1024 * 1024)
        big += "2026-12-16 18:00:01 sent ZV1_261216175959_" + QByteArray::number(n++) + " to crew@example.com\n";
    big += "M\xfcller \x80\n"; // the last entry written by a Windows-1252 sender
    QVERIFY(ZemvTest::writeFile(m_base + "/ZemvMailerSent.log", big));

    MailLogWindow w(m_base);
    w.show();
    QElapsedTimer timer;
    timer.start();
    w.setCurrentPage(MailLogWindow::SentPage);
    // The time is only logged, not checked.
    qInfo("10 MB log shown in %lld ms", timer.elapsed());
    const QString text = w.pageText(MailLogWindow::SentPage);
    // The page starts with a bracketed note of the log's size instead of the whole text.
    QVERIFY(text.startsWith("[The log is 10.0 MB long;"));
    // The end of the log is shown whole: the last numbered line, then the Windows-1252 line read
    // as ü and €.
    QVERIFY(text.endsWith(QStringLiteral("sent ZV1_261216175959_%1 to crew@example.com\nM\u00fcller \u20ac").arg(n - 1)));
    shoot(&w, "maillog-huge.png");
}

void tst_MailLogWindow::failedMessagesCanBeRetriedOrDeleted()
{
    const QString failed = m_base + "/EMail/Failed/";
    QVERIFY(ZemvTest::writeFile(failed + "ZV1_1/Header.zvMail", "[Message]\nStatus=Failed\nError=550 no such user\n"));
    QVERIFY(ZemvTest::writeFile(failed + "ZV1_2/Header.zvMail", "[Message]\nStatus=Failed\nError=too large\n"));
    MailLogWindow w(m_base);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The first two lines are the outbox entries from init; the two failed messages follow.
    const QStringList lines = w.pageText(MailLogWindow::OutboxPage).split('\n');
    // The waiting messages first, as they always were, then the failed ones with their reasons.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.mid(2), (QStringList{"Failed       ZV1_1  550 no such user", "Failed       ZV1_2  too large"}));
    shoot(&w, "maillog-failed.png");
    auto *retry = child<QPushButton>(&w, "RetryBtn");
    auto *remove = child<QPushButton>(&w, "DeleteBtn");
    auto *box = child<QPlainTextEdit>(&w, "OutboxMes");
    QVERIFY(retry && remove);
    // Puts the caret at the start of a given line of the outbox page. The line under the caret
    // decides whether Retry and Delete are enabled.
    const auto putCursorOnLine = [box](int line) {
        QTextCursor cursor(box->document()->findBlockByNumber(line));
        box->setTextCursor(cursor);
    };
    putCursorOnLine(0);
    // On a waiting message's line, both buttons are off.
    QVERIFY(!retry->isEnabled() && !remove->isEnabled());

    putCursorOnLine(2);
    QVERIFY(retry->isEnabled() && remove->isEnabled());
    QTest::mouseClick(retry, Qt::LeftButton);
    // Retry moves the folder from Failed to Outbox, ready to send, and the page then lists it as
    // Ready.
    QVERIFY(Outbox::isReadyToSend(m_base + "/EMail/Outbox/ZV1_1"));
    QVERIFY(!QFileInfo::exists(failed + "ZV1_1"));
    QVERIFY(w.pageText(MailLogWindow::OutboxPage).contains("Ready        ZV1_1"));

    // Delete asks first; No keeps the message.
    const int zv2 = int(w.pageText(MailLogWindow::OutboxPage).split('\n').indexOf("Failed       ZV1_2  too large"));
    putCursorOnLine(zv2);
    // The queued No answers Delete's question, so the folder stays.
    m_dialogs.queueAnswer(UserDialogs::No);
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(failed + "ZV1_2/Header.zvMail"));
    // The same line still names ZV1_2, since nothing was deleted.
    putCursorOnLine(zv2);
    m_dialogs.queueAnswer(UserDialogs::Yes);
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(failed + "ZV1_2"));
    QVERIFY(!w.pageText(MailLogWindow::OutboxPage).contains("ZV1_2"));
    // The last recorded question named the message being deleted.
    QVERIFY(m_dialogs.records().last().text.contains("ZV1_2"));
}

ZEMV_TEST_MAIN(tst_MailLogWindow)
#include "tst_maillogwindow.moc"
