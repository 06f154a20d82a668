// What the mail log window and "zemvreport outbox" read: the outbox lines
// with their ready test, the message id form, and the sender's logs however
// they look on disk (missing, empty, foreign bytes, huge).
#include "mailtestutil.h"

#include <zemvtest.h>

#include <mail/maillog.h>
#include <mail/messageid.h>
#include <mail/outbox.h>

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace Zemv;

// Tests for the Outbox, MessageId and MailLog classes, run without the library or any window.
class tst_Outbox : public QObject
{
    Q_OBJECT

private slots:
    void readyToSend_data();
    void readyToSend();
    void lines();
    void missingOutboxListsNothing();
    void messageId_data();
    void messageId();
    void readLog_data();
    void readLog();
    void hugeLogShowsItsEnd();
    void removeLog();
    void hostileHeadersAreNotReady_data();
    void hostileHeadersAreNotReady();
    void failedMessagesAreListedAfterTheOutbox();
    void retryAndRemove_data();
    void retryAndRemove();
};

void tst_Outbox::readyToSend_data()
{
    // The value "-" is a marker: the test writes no header file at all.
    QTest::addColumn<QByteArray>("header"); // "-": no header file
    QTest::addColumn<bool>("ready");

    QTest::newRow("Send") << QByteArray("[Message]\nStatus=Send\n") << true;
    QTest::newRow("send in lower case") << QByteArray("[Message]\nStatus=send\n") << true;
    // The section, key and value match regardless of case, and CR LF line ends work the same as
    // LF.
    QTest::newRow("section and key in other case, CR LF") << QByteArray("[MESSAGE]\r\nstatus=SEND\r\n") << true;
    QTest::newRow("Sent") << QByteArray("[Message]\nStatus=Sent\n") << false;
    QTest::newRow("empty value") << QByteArray("[Message]\nStatus=\n") << false;
    QTest::newRow("no Status key") << QByteArray("[Message]\nID=x\n") << false;
    QTest::newRow("Status in another section") << QByteArray("[Address]\nStatus=Send\n") << false;
    QTest::newRow("no header") << QByteArray("-") << false;
    // The length is given as 9 because the bytes contain NULs that would otherwise end the
    // literal.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[Message\x00", 9) << false;
}

void tst_Outbox::readyToSend()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, ready);
    // Each row gets a fresh temporary folder named in message id form.
    const QString folder = ZemvTest::makeTempFolder() + "/ZV1_070305143012_41";
    QVERIFY(QDir().mkpath(folder));
    if (header != "-")
        QVERIFY(ZemvTest::writeFile(folder + "/Header.zvMail", header));
    QCOMPARE(Outbox::isReadyToSend(folder), ready);
}

// The fixture holds a ready message, a folder with no header, a Failed status, a plain file and a
// dot-named folder.
void tst_Outbox::lines()
{
    const QString base = ZemvTest::makeTempFolder();
    const QString outbox = base + "/EMail/Outbox/";
    QVERIFY(ZemvTest::writeFile(outbox + "ZV1_070305143012_41/Header.zvMail", "[Message]\nStatus=Send\n"));
    QVERIFY(QDir().mkpath(outbox + "ZV1_070305143020_7"));
    QVERIFY(ZemvTest::writeFile(outbox + "ZV1_070305143020_7/Body.html", "Your Report is attached.\n"));
    QVERIFY(ZemvTest::writeFile(outbox + "ZV1_070305143025_9/Header.zvMail", "[Message]\nStatus=Failed\n"));
    QVERIFY(ZemvTest::writeFile(outbox + "stray.txt", "a plain file is not a message"));
    QVERIFY(ZemvTest::writeFile(outbox + ".hidden/Header.zvMail", "[Message]\nStatus=Send\n"));

    // Outbox(base) reads base/EMail/Outbox.
    QStringList lines = Outbox(base).lines();
    // The file system's order is whatever it is: compare as a set.
    lines.sort();
    // The plain file is skipped but the dot-named folder is listed. Labels are padded to 13
    // characters: "Ready" plus 8 spaces, and "Not Complete" plus 1 space.
    QCOMPARE(lines, (QStringList{"Not Complete ZV1_070305143020_7", "Not Complete ZV1_070305143025_9",
                                 "Ready        .hidden", "Ready        ZV1_070305143012_41"}));
    QCOMPARE(Outbox::readyStatus().size(), 13);
    QCOMPARE(Outbox::notCompleteStatus().size(), 13);
}

void tst_Outbox::missingOutboxListsNothing()
{
    // An existing base with no EMail/Outbox inside, and a base that does not exist, both list
    // nothing.
    QCOMPARE(Outbox(ZemvTest::makeTempFolder()).lines(), QStringList());
    QCOMPARE(Outbox(ZemvTest::makeTempFolder() + "/no such base").lines(), QStringList());
    // No base folder at all: no paths, never the file system's root or the
    // current folder.
    const Outbox none{QString()};
    QCOMPARE(none.lines(), QStringList());
    QCOMPARE(none.folder(), QString());
    QCOMPARE(none.sentLogPath(), QString());
    QCOMPARE(none.errorLogPath(), QString());
}

void tst_Outbox::messageId_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("id");

    // The id is ZV1_, then yyMMddhhmmss, then _ and the number: 2007-03-05 14:30:12 with 41 gives
    // ZV1_070305143012_41. The number is not padded, so 0 gives _0.
    QTest::newRow("example") << QDateTime(QDate(2007, 3, 5), QTime(14, 30, 12)) << 41 << "ZV1_070305143012_41";
    QTest::newRow("midnight, zero") << QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0)) << 0 << "ZV1_261231000000_0";
    QTest::newRow("largest number") << QDateTime(QDate(2030, 1, 2), QTime(23, 59, 59)) << 32767
                                    << "ZV1_300102235959_32767";
}

void tst_Outbox::messageId()
{
    QFETCH(QDateTime, time);
    QFETCH(int, number);
    QFETCH(QString, id);
    QCOMPARE(MessageId::make(time, number), id);
    // A thousand draws must all lie in [0, numberRange).
    for (int i = 0; i < 1000; ++i) {
        const int n = MessageId::drawNumber();
        QVERIFY(n >= 0 && n < MessageId::numberRange);
    }
}

void tst_Outbox::readLog_data()
{
    // The value "-" means no log file is written; result is compared as an int, the enum's value.
    QTest::addColumn<QByteArray>("bytes"); // "-": no file
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("missing") << QByteArray("-") << int(MailLog::Missing) << QStringList();
    // An empty file is Read with no lines, as opposed to Missing.
    QTest::newRow("empty") << QByteArray() << int(MailLog::Read) << QStringList();
    QTest::newRow("LF, last line unterminated")
        << QByteArray("sent ZV1_1\nsent ZV1_2") << int(MailLog::Read) << QStringList{"sent ZV1_1", "sent ZV1_2"};
    // CR LF and a lone CR each end a line, and the final line needs no terminator.
    QTest::newRow("CR LF and lone CR") << QByteArray("a\r\nb\rc\r\n") << int(MailLog::Read)
                                       << QStringList{"a", "b", "c"};
    QTest::newRow("empty lines kept") << QByteArray("a\n\nb\n") << int(MailLog::Read) << QStringList{"a", "", "b"};
    // The byte-order mark is dropped before decoding.
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xef\xbb\xbfM\xc3\xbcller\n") << int(MailLog::Read) << QStringList{"M\u00fcller"};
    // Each line is decoded on its own: one that is not valid UTF-8 is read as Windows-1252, so
    // 0xfc becomes ü and 0x80 becomes €.
    QTest::newRow("a Windows-1252 line among UTF-8 lines")
        << QByteArray("M\xc3\xbcller\nM\xfcller \x80 5\n") << int(MailLog::Read)
        << QStringList{"M\u00fcller", "M\u00fcller \u20ac 5"};
    // The length of 12 keeps the embedded NUL. NUL and ESC turn into U+FFFD, while the tab is
    // kept.
    QTest::newRow("NUL and escape shown as replacement")
        << QByteArray("a\0b\x1b[31mc\td\n", 12) << int(MailLog::Read)
        << QStringList{"a\ufffdb\ufffd[31mc\td"};
}

void tst_Outbox::readLog()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QStringList, lines);
    const QString path = ZemvTest::makeTempFolder() + "/ZemvMailerSent.log";
    if (bytes != "-")
        QVERIFY(ZemvTest::writeFile(path, bytes));
    MailLog log(path);
    // The list is preset so the last check shows that Missing leaves the caller's list alone,
    // while Read replaces it.
    QStringList read{"what was shown before"};
    QCOMPARE(int(log.read(&read)), result);
    QCOMPARE(read, result == MailLog::Missing ? QStringList{"what was shown before"} : lines);
}

void tst_Outbox::hugeLogShowsItsEnd()
{
    const QString path = ZemvTest::makeTempFolder() + "/ZemvMailer.log";
    QByteArray bytes;
    int n = 0;
    // Appends numbered lines until the text passes 10 MB; n ends as the line count.
    for (; bytes.size() < 10 * 1024 * 1024; ++n)
        bytes += QStringLiteral("2026-12-16 19:%1 error sending ZV1_261216190000_%2: 550 mailbox unavailable\n")
                     .arg(n % 60, 2, 10, QLatin1Char('0'))
                     .arg(n)
                     .toUtf8();
    QVERIFY(ZemvTest::writeFile(path, bytes));

    MailLog log(path);
    QStringList lines;
    QCOMPARE(log.read(&lines), MailLog::Read);
    // The first line is a notice with the total size and the hidden part; the remaining lines are
    // the log's tail.
    QVERIFY2(lines.first().startsWith("[The log is 10.0 MB long; its first 8.0 MB are not shown.]"),
             qPrintable(lines.first()));
    // Whole lines only, ending with the newest.
    QVERIFY(lines.at(1).startsWith("2026-12-16 19:"));
    QVERIFY(lines.last().endsWith(QStringLiteral("_%1: 550 mailbox unavailable").arg(n - 1)));
    // Each shown line counts its characters plus one for its newline. The total must fit within
    // defaultLimit yet come within 200 of it, so the cut falls on the line boundary nearest the
    // limit.
    qsizetype shown = 0;
    for (int i = 1; i < lines.size(); ++i)
        shown += lines.at(i).size() + 1;
    QVERIFY(shown <= MailLog::defaultLimit);
    QVERIFY(shown > MailLog::defaultLimit - 200);

    // Without a limit, every line.
    log.setLimit(0);
    QCOMPARE(log.read(&lines), MailLog::Read);
    QCOMPARE(lines.size(), n);
}

void tst_Outbox::removeLog()
{
    const QString path = ZemvTest::makeTempFolder() + "/ZemvMailerSent.log";
    QVERIFY(ZemvTest::writeFile(path, "x\n"));
    MailLog log(path);
    QVERIFY(log.remove());
    QVERIFY(!QFile::exists(path));
    // Removing a log that no longer exists still returns true.
    QVERIFY2(log.remove(), "a log that is already gone is no failure");
    // A folder where the log should be cannot be deleted as a file.
    QVERIFY(QDir().mkpath(path + "/x"));
    QVERIFY(!log.remove());
    QVERIFY(log.errorString().contains("Cannot delete"));
}

void tst_Outbox::hostileHeadersAreNotReady_data()
{
    QTest::addColumn<QString>("hostile");
    QTest::newRow("FIFO header") << "fifo";
    QTest::newRow("symlinked header") << "link-header";
    QTest::newRow("symlinked message folder") << "link-folder";
    QTest::newRow("header of 2 MB") << "huge";
}

// Each case makes the header in ZV1_1 unreadable as a plain file: a FIFO, a symlinked header, a
// symlinked message folder, or a header of 2 << 20 = 2,097,152 semicolons after a valid status.
// Every case must be listed as Not Complete.
void tst_Outbox::hostileHeadersAreNotReady()
{
    QFETCH(QString, hostile);
    const QString base = ZemvTest::makeTempFolder();
    const QString folder = base + "/EMail/Outbox/ZV1_1";
    const QString elsewhere = ZemvTest::makeTempFolder();
    QVERIFY(ZemvTest::writeFile(elsewhere + "/Header.zvMail", "[Message]\nStatus=Send\n"));
    QVERIFY(QDir().mkpath(base + "/EMail/Outbox"));
    if (hostile == "link-folder") {
        QVERIFY(QFile::link(elsewhere, folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        const QByteArray header = QFile::encodeName(folder + "/Header.zvMail");
        if (hostile == "fifo")
            QCOMPARE(::mkfifo(header.constData(), 0644), 0);
        else if (hostile == "link-header")
            QVERIFY(QFile::link(elsewhere + "/Header.zvMail", folder + "/Header.zvMail"));
        else
            QVERIFY(ZemvTest::writeFile(folder + "/Header.zvMail", "[Message]\nStatus=Send\n" + QByteArray(2 << 20, ';')));
    }
    // A hang guard: a blocking open of the FIFO ends the test here.
    ::alarm(30);
    const QStringList lines = Outbox(base).lines();
    ::alarm(0);
    QCOMPARE(lines, QStringList{Outbox::notCompleteStatus() + "ZV1_1"});
}

// The Failed folder is listed by failedLines, apart from the outbox lines. Each line is "Failed"
// padded to 13 characters, the id, two spaces, then the reason. The reason comes from the Error
// key, or names Header.zvMail when there is no header.
void tst_Outbox::failedMessagesAreListedAfterTheOutbox()
{
    const QString base = ZemvTest::makeTempFolder();
    QVERIFY(QDir().mkpath(base + "/EMail/Outbox/ZV1_3"));
    QVERIFY(ZemvTest::writeFile(base + "/EMail/Outbox/ZV1_3/Header.zvMail", "[Message]\nStatus=Send\n"));
    QVERIFY(QDir().mkpath(base + "/EMail/Failed/ZV1_2"));
    QVERIFY(ZemvTest::writeFile(base + "/EMail/Failed/ZV1_2/Header.zvMail",
                                "[Message]\nStatus=Failed\nError=550 5.1.1 <x@y.org>: Recipient address rejected\n"));
    QVERIFY(QDir().mkpath(base + "/EMail/Failed/ZV1_1"));
    const Outbox outbox(base);
    // The outbox's own lines stay as they are.
    QCOMPARE(outbox.lines(), QStringList{Outbox::readyStatus() + "ZV1_3"});
    QCOMPARE(outbox.failedLines(),
             QStringList({"Failed       ZV1_1  " + outbox.failedMessages().first().reason,
                          "Failed       ZV1_2  550 5.1.1 <x@y.org>: Recipient address rejected"}));
    QVERIFY2(outbox.failedMessages().first().reason.contains("Header.zvMail"),
             qPrintable(outbox.failedMessages().first().reason));
}

void tst_Outbox::retryAndRemove_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("ok");
    // Retry moves a message from Failed back to Outbox. It fails for a waiting message, an unknown
    // id or a path; remove works in either folder but rejects "..".
    QTest::newRow("retry a failed message") << "retry" << "ZV1_2" << true;
    QTest::newRow("retry one that waits already") << "retry" << "ZV1_3" << false;
    QTest::newRow("retry an unknown id") << "retry" << "ZV1_9" << false;
    QTest::newRow("retry a path") << "retry" << "../Failed/ZV1_2" << false;
    QTest::newRow("remove a failed message") << "remove" << "ZV1_2" << true;
    QTest::newRow("remove a waiting message") << "remove" << "ZV1_3" << true;
    QTest::newRow("remove a path") << "remove" << ".." << false;
}

void tst_Outbox::retryAndRemove()
{
    QFETCH(QString, action);
    QFETCH(QString, id);
    QFETCH(bool, ok);
    const QString base = ZemvTest::makeTempFolder();
    QVERIFY(QDir().mkpath(base + "/EMail/Outbox/ZV1_3"));
    QVERIFY(ZemvTest::writeFile(base + "/EMail/Outbox/ZV1_3/Header.zvMail", "[Message]\nStatus=Send\n"));
    QVERIFY(QDir().mkpath(base + "/EMail/Failed/ZV1_2"));
    QVERIFY(ZemvTest::writeFile(base + "/EMail/Failed/ZV1_2/Header.zvMail",
                                "[Address]\nTo=a@x.org\n[Message]\nStatus=Failed\nError=550 rejected\nID=ZV1_2\n"));
    QVERIFY(ZemvTest::writeFile(base + "/EMail/Failed/ZV1_2/Rept.pdf", "%PDF"));
    Outbox outbox(base);
    // The outcome converts to bool, and failures carry a non-empty errorString.
    const Status done = action == "retry" ? outbox.retry(id) : outbox.remove(id);
    QCOMPARE(bool(done), ok);
    if (!ok) {
        QVERIFY(!done.errorString().isEmpty());
        // A failed action leaves both fixture messages and their files in place.
        QVERIFY(QFileInfo::exists(base + "/EMail/Failed/ZV1_2/Rept.pdf"));
        QVERIFY(QFileInfo::exists(base + "/EMail/Outbox/ZV1_3/Header.zvMail"));
        return;
    }
    // After success the source folder is gone: Failed for a retry or for removing ZV1_2, Outbox
    // for removing ZV1_3.
    QVERIFY(!QFileInfo::exists(base + "/EMail/" + (action == "retry" || id == "ZV1_2" ? "Failed/" : "Outbox/") + id));
    if (action == "retry") {
        const QByteArray header = ZemvTest::readFile(base + "/EMail/Outbox/ZV1_2/Header.zvMail");
        // Retry rewrites the header: Status becomes Send, the Error key is dropped, and other keys
        // such as To stay. The attachment moves along with the folder.
        QVERIFY(header.contains("Status=Send") && !header.contains("Error="));
        QVERIFY(header.contains("To=a@x.org"));
        QVERIFY(Outbox::isReadyToSend(base + "/EMail/Outbox/ZV1_2"));
        QVERIFY(QFileInfo::exists(base + "/EMail/Outbox/ZV1_2/Rept.pdf"));
    }
}

ZEMV_TEST_MAIN(tst_Outbox)
#include "tst_outbox.moc"
