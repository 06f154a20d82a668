// zemvreport mail and outbox over the demo base folder: a report queued
// from the command line as Send queues it, the outbox lines, and the
// command lines that queue nothing.
#include "programrun.h"
#include "mailtestutil.h"

#include <zemvtest.h>

#include <core/initext.h>
#include <mail/mailmessage.h>
#include <mail/outbox.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Zemv;

namespace {

} // namespace

// Runs the zemvreport program against a demo base folder that initTestCase builds once. init
// empties the EMail folder before each test, so every test starts with no queued or failed
// messages.
class tst_MailCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void mailsReport_data();
    void mailsReport();
    void outboxLines();
    void queuesNothing_data();
    void queuesNothing();

private:
    // Every run gets a 120 second limit and may feed input to the program's standard input, which
    // the body-file "-" row reads.
    ZemvTest::ProgramRun zemvreport(const QStringList &args, const QByteArray &input = {})
    {
        return ZemvTest::runProgram(QStringLiteral(ZEMVREPORT_PATH), args, 120000, input);
    }
    // Options that point the program at the demo base and its alias. The rows put them before or
    // after the command word so that both orders are parsed.
    QStringList base() const { return {"--base", m_base, "--alias", "ZemvDemo"}; }
    // Sorted names of the message folders in the outbox. A missing Outbox folder gives an empty
    // list.
    QStringList outboxFolders() const { return MailTest::entries(m_base + "/EMail/Outbox"); }

    QString m_base;
    QString m_tmp;
};


void tst_MailCommand::initTestCase()
{
    // The demo script needs sqlite3, so without it the whole test case is skipped rather than
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the demo needs the sqlite3 command");
    m_tmp = ZemvTest::makeTempFolder();
    m_base = m_tmp + "/demo";
    QProcess make;
    // The script builds the base folder at m_base. Its standard error becomes the failure text
    // when it exits non-zero.
    make.start(QStringLiteral("sh"), {QStringLiteral(DEMO_SCRIPT), m_base});
    QVERIFY(make.waitForFinished(120000));
    QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
    // The body file for the first mailsReport row, whose BODY argument is replaced by this path.
    QVERIFY(ZemvTest::writeFile(m_tmp + "/body.txt", "Tomorrow's schedule.\nCall the office with questions.\n"));
}

void tst_MailCommand::init()
{
    // Removing EMail clears both the outbox and the failed messages left by an earlier test.
    QDir(m_base + "/EMail").removeRecursively();
}

void tst_MailCommand::mailsReport_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QByteArray>("body");

    // For a body taken from a file, the fixed first line ends with \n while each line of the file
    // comes back ending with \r\n.
    const QByteArray given = "Your Report is attached.\nTomorrow's schedule.\r\nCall the office with questions.\r\n";
    QTest::newRow("PDF and HTML, body from a file, options after the command")
        << (QStringList{"mail", "Sched\\Daily", "-p", "Status=Open", "--to", "crew@example.com; lead@example.com",
                        "--from", "Dispatch <dispatch@example.com>", "--attach", "pdf,html", "--body-file",
                        "BODY"} + base())
        << QStringList{"Body.html", "Header.zvMail", "Rept.html", "Rept.pdf"}
        << "crew@example.com; lead@example.com" << "ZemvReport: Sched\\Daily" << given;
    // This row gives only --bcc and no --to, so To is expected to be empty. The subject with an en
    // dash checks non-ASCII header text.
    QTest::newRow("options before the command, default PDF, own subject")
        << (base() + QStringList{"mail", "Sched\\Daily", "--bcc", "boss@example.com", "--subject", "Schedule \u2013 Monday"})
        << QStringList{"Body.html", "Header.zvMail", "Rept.pdf"} << "" << "Schedule \u2013 Monday"
        << QByteArray("Your Report is attached.\n");
    // A body file of "-" reads standard input, where mailsReport writes "From the pipe\n". The
    // expected body shows that line ending with \r\n.
    QTest::newRow("no attachment, body from standard input")
        << (QStringList{"mail", "Mechanics\\Roster", "--to", "crew@example.com", "--attach", "none", "--body-file", "-"}
            + base())
        << QStringList{"Body.html", "Header.zvMail"} << "crew@example.com" << "ZemvReport: Mechanics\\Roster"
        << QByteArray("Your Report is attached.\nFrom the pipe\r\n");
}

void tst_MailCommand::mailsReport()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, files);
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QByteArray, body);

    // replaceInStrings swaps BODY wherever it occurs in any argument, and only the first row
    // contains it.
    args.replaceInStrings("BODY", m_tmp + "/body.txt");
    const ZemvTest::ProgramRun r = zemvreport(args, "From the pipe\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The program prints just the new message's ID, which must also be the only folder in the
    // outbox.
    const QString id = r.out.trimmed();
    QCOMPARE(outboxFolders(), QStringList{id});
    const QString folder = Outbox(m_base).messageFolder(id);
    // Pictures beside the HTML are named Rept_*, so they are dropped before comparing with the
    // fixed list. incompleteReason still checks that they read.
    QStringList written = MailTest::entries(folder).filter(QRegularExpression("^(?!Rept_)"));
    QCOMPARE(written, files);
    QCOMPARE(ZemvTest::readFile(folder + "/Body.html"), body);
    QCOMPARE(MailTest::incompleteReason(folder, QString::fromUtf8(body)), QString());
    IniText header;
    QVERIFY(header.load(folder + "/Header.zvMail"));
    QCOMPARE(header.value("Address", "To"), to);
    QCOMPARE(header.value("Message", "Subject"), subject);
    // From and FromName must hold the same value.
    QCOMPARE(header.value("Address", "From"), header.value("Message", "FromName"));
    QCOMPARE(header.value("Message", "ID"), id);
    // The attachments go out named after the view.
    const QString view = subject.startsWith("ZemvReport: ") ? subject.section(u'\\', -1) : QStringLiteral("Daily");
    // AttachmentName is expected only when there is an attachment. Two files are Body.html and
    // Header.zvMail alone, so the no-attachment row expects it to be empty.
    QCOMPARE(header.value("Message", "AttachmentName"), files.size() > 2 ? view : QString());
    if (files.contains("Rept.pdf")) {
        const QByteArray pdf = ZemvTest::readFile(folder + "/Rept.pdf");
        // A rendered page with text and a picture is expected to exceed 1000 bytes.
        QVERIFY(pdf.size() > 1000);
    }
}

void tst_MailCommand::outboxLines()
{
    // Listing an empty outbox succeeds and prints nothing.
    ZemvTest::ProgramRun r = zemvreport({"outbox", "--base", m_base});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString());

    r = zemvreport(base() + QStringList{"mail", "Sched\\Daily", "--to", "crew@example.com"});
    QCOMPARE(r.code, 0);
    const QString ready = r.out.trimmed();
    // What a crash leaves: a folder without header.
    QVERIFY(QDir().mkpath(m_base + "/EMail/Outbox/ZV1_070305143020_7"));

    // Status words are padded to 13 characters before the ID, as in "Ready        " and "Not
    // Complete ". The lines are sorted because their order is not relied on.
    r = zemvreport({"--base", m_base, "outbox"});
    QCOMPARE(r.code, 0);
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines, (QStringList{"Not Complete ZV1_070305143020_7", "Ready        " + ready}));

    // A message the mail sender gave up on follows the outbox's lines, with its reason.
    QVERIFY(ZemvTest::writeFile(m_base + "/EMail/Failed/ZV1_070305143030_9/Header.zvMail",
                                "[Message]\nStatus=Failed\nError=550 5.1.1 no such user\n"));
    r = zemvreport({"--base", m_base, "outbox"});
    QCOMPARE(r.code, 0);
    // The failed message lists last, with two spaces between its ID and the error text from its
    // header.
    QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts).last(),
             QStringLiteral("Failed       ZV1_070305143030_9  550 5.1.1 no such user"));
    // --retry moves the failed message back into the outbox, where it counts as ready to send.
    r = zemvreport({"--base", m_base, "outbox", "--retry", "ZV1_070305143030_9"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(Outbox::isReadyToSend(m_base + "/EMail/Outbox/ZV1_070305143030_9"));
    r = zemvreport({"--base", m_base, "outbox", "--remove", "ZV1_070305143020_7"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(m_base + "/EMail/Outbox/ZV1_070305143020_7"));
    // Removing the same ID a second time fails, with an error that names the ID.
    r = zemvreport({"--base", m_base, "outbox", "--remove", "ZV1_070305143020_7"});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains("No message ZV1_070305143020_7"), qPrintable(r.err));

    // Without --base the program exits with usage code 2. A base folder that does not exist gives
    // code 9.
    QCOMPARE(zemvreport({"outbox"}).code, 2);
    QCOMPARE(zemvreport({"outbox", "--base", m_tmp + "/nowhere"}).code, 9);
}

void tst_MailCommand::queuesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // Every row must be refused before anything is queued. Usage errors give code 2 and
    // report-name errors give code 7.
    QTest::newRow("no recipient") << QStringList{"mail", "Sched\\Daily"} << 2
                                  << "You must specify at least one recipient";
    QTest::newRow("blank recipient") << QStringList{"mail", "Sched\\Daily", "--to", " "} << 2
                                     << "You must specify at least one recipient";
    // A line break in the subject or in an address would carry extra header lines such as this
    // Bcc, so both are refused.
    QTest::newRow("line break in the subject")
        << QStringList{"mail", "Sched\\Daily", "--to", "a@example.com", "--subject", "Daily\nBcc: all@example.com"} << 2
        << "the subject must be a single line";
    QTest::newRow("line break in an address") << QStringList{"mail", "Sched\\Daily", "--to", "a@example.com\r\nb"} << 2
                                              << "the To address must be a single line";
    QTest::newRow("unknown attachment") << QStringList{"mail", "Sched\\Daily", "--to", "a@x", "--attach", "rtf"} << 2
                                        << "--attach wants";
    QTest::newRow("output is run's") << QStringList{"mail", "Sched\\Daily", "--to", "a@x", "-o", "x.pdf"} << 2
                                     << "-o belongs to run";
    QTest::newRow("no report name") << QStringList{"mail", "--to", "a@x"} << 2 << "mail needs a report name";
    QTest::newRow("report not found") << QStringList{"mail", "Sched\\Nightly", "--to", "a@x"} << 7 << "not found";
    QTest::newRow("report name leaving the reports folder")
        << QStringList{"mail", "..\\..\\etc\\passwd", "--to", "a@x"} << 7 << "invalid report name";
    QTest::newRow("missing body file") << QStringList{"mail", "Sched\\Daily", "--to", "a@x", "--body-file", "/no/such"}
                                       << 2 << "cannot read the body file";
}

void tst_MailCommand::queuesNothing()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // base() goes after the row's arguments, so options that follow the command are parsed too.
    const ZemvTest::ProgramRun r = zemvreport(args + base());
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Nothing on standard output and no outbox folder together show that nothing was queued.
    QCOMPARE(r.out, QString());
    QCOMPARE(outboxFolders(), QStringList());
}

ZEMV_TEST_MAIN(tst_MailCommand)
#include "tst_mailcommand.moc"
