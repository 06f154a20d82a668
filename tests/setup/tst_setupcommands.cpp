/*
 * Tests the command-line setup commands. parseSetupCommand turns an argument list into a
 * SetupCommand, whose kind and error text drive the checks, and runSetAccount and runStatus then
 * act on that command while writing to two FILE streams. The capture helper gives the runners
 * in-memory streams and hands back what they printed, so the tests check exit codes and output
 * without using the terminal. Set-account runs are judged by the account file they leave in a
 * temporary base folder, read back through MailAccount. Status runs use a ScriptedServiceManager
 * whose availability, install flag and state each row sets.
 */
#include "setup/mailaccount.h"
#include "setup/scriptedservicemanager.h"
#include "setupcommands.h"
#include "zemvtest.h"

#include <QTest>

#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Zemv;

namespace {

// Runs f with two in-memory streams and returns what was printed.
template <typename F>
int capture(F f, QString *out, QString *err)
{
    char *outBuf = nullptr, *errBuf = nullptr;
    size_t outSize = 0, errSize = 0;
    // open_memstream grows a malloc'd buffer as f writes. The pointer and size are final only
    // after fclose, so both streams are closed before their text is read.
    FILE *o = open_memstream(&outBuf, &outSize);
    FILE *e = open_memstream(&errBuf, &errSize);
    // f gets the output stream first and the error stream second.
    const int rc = f(o, e);
    fclose(o);
    fclose(e);
    *out = QString::fromUtf8(outBuf, qsizetype(outSize));
    *err = QString::fromUtf8(errBuf, qsizetype(errSize));
    // open_memstream buffers belong to the caller and are released with free.
    free(outBuf);
    free(errBuf);
    return rc;
}

} // namespace

class TestSetupCommands : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void setAccount();
    void hostileFilesDoNotHang_data();
    void hostileFilesDoNotHang();
    void status_data();
    void status();
};

void TestSetupCommands::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    // The error column is a substring to look for. An empty one matches any text, so valid rows
    // check only the kind.
    QTest::newRow("window") << QStringList{"--base", "/b"} << int(SetupCommand::Window) << "";
    QTest::newRow("status") << QStringList{"--base", "/b", "--status"} << int(SetupCommand::Status) << "";
    QTest::newRow("set account") << QStringList{"--set-account", "--host", "h", "--port", "25", "--security", "none"}
                                 << int(SetupCommand::SetAccount) << "";
    // Set-account needs --host. --user also needs --password-file, --port must be in range (70000
    // is refused), --security must be a known word and --from must be an e-mail address.
    QTest::newRow("no host") << QStringList{"--set-account", "--user", "u", "--password-file", "f"}
                             << int(SetupCommand::Invalid) << "needs --host";
    QTest::newRow("user without password file") << QStringList{"--set-account", "--host", "h", "--user", "u"}
                                                << int(SetupCommand::Invalid) << "--password-file";
    QTest::newRow("bad port") << QStringList{"--set-account", "--host", "h", "--port", "70000"}
                              << int(SetupCommand::Invalid) << "--port";
    QTest::newRow("bad security") << QStringList{"--set-account", "--host", "h", "--security", "ssl3"}
                                  << int(SetupCommand::Invalid) << "--security";
    QTest::newRow("missing value") << QStringList{"--base"} << int(SetupCommand::Invalid) << "needs a value";
    // There is no --password option; a password can only arrive through --password-file.
    QTest::newRow("unknown") << QStringList{"--password", "x"} << int(SetupCommand::Invalid) << "Unknown argument";
    // --status and --set-account exclude each other.
    QTest::newRow("both") << QStringList{"--status", "--set-account", "--host", "h"} << int(SetupCommand::Invalid)
                          << "cannot be combined";
    QTest::newRow("sender") << QStringList{"--set-account", "--host", "h", "--from", "dispatch@example.com"}
                            << int(SetupCommand::SetAccount) << "";
    QTest::newRow("sender that is no address") << QStringList{"--set-account", "--host", "h", "--from", "Dispatch"}
                                               << int(SetupCommand::Invalid) << "--from";
}

void TestSetupCommands::parse()
{
    QFETCH(QStringList, args);
    QFETCH(int, kind);
    QFETCH(QString, error);
    const SetupCommand c = parseSetupCommand(args);
    QCOMPARE(int(c.kind), kind);
    // On a miss, QVERIFY2 prints the actual error text.
    QVERIFY2(c.error.contains(error), qPrintable(c.error));
}

void TestSetupCommands::setAccount()
{
    const QString base = ZemvTest::makeTempFolder();
    // The password file holds a CRLF and a second line. The expected password is the first line
    // without its line ending, with its inner space kept: "p@ss word".
    QVERIFY(ZemvTest::writeFile(base + "/pw", "p@ss word\r\nsecond line\n"));
    // An unrelated [Other] group already in the file must survive the write.
    QVERIFY(ZemvTest::writeFile(MailAccount::pathIn(base), "[Other]\nKeep=1\n"));
    // The host is given with surrounding spaces, and the stored host is expected without them.
    SetupCommand c = parseSetupCommand({"--base", base, "--set-account", "--host", " smtp.example.com ", "--port",
                                        "2525", "--security", "tls", "--user", "me", "--password-file", base + "/pw",
                                        "--from", "dispatch@example.com"});
    QString out, err;
    QCOMPARE(capture([&](FILE *o, FILE *e) { return runSetAccount(c, o, e); }, &out, &err), 0);
    QVERIFY(!out.contains("p@ss"));
    MailAccount a;
    QVERIFY(a.load(MailAccount::pathIn(base)));
    QCOMPARE(a.host(), QStringLiteral("smtp.example.com"));
    QCOMPARE(a.username(), QStringLiteral("me"));
    QCOMPARE(a.password(), QStringLiteral("p@ss word"));
    QCOMPARE(a.effectivePort(), 2525);
    QCOMPARE(a.security(), MailAccount::Security::Tls);
    QCOMPARE(a.sender(), QStringLiteral("dispatch@example.com"));
    QVERIFY(ZemvTest::readFile(MailAccount::pathIn(base)).contains("[Other]\nKeep=1"));

    // A second run names a password file that does not exist. It must exit with 1, report the
    // password file, and leave the account from the first run as it was.
    c = parseSetupCommand({"--base", base, "--set-account", "--host", "h", "--user", "me", "--password-file",
                           base + "/missing"});
    QCOMPARE(capture([&](FILE *o, FILE *e) { return runSetAccount(c, o, e); }, &out, &err), 1);
    QVERIFY(err.contains("password file"));
    QVERIFY(a.load(MailAccount::pathIn(base)));
    QCOMPARE(a.host(), QStringLiteral("smtp.example.com")); // untouched
}

void TestSetupCommands::hostileFilesDoNotHang_data()
{
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<QString>("error");
    // Each row names a file that would block or exhaust a reader that opens and reads without
    // checks.
    QTest::newRow("account file is a FIFO") << "fifo-account" << "not a regular file";
    QTest::newRow("password file is a character device") << "device-password" << "not a regular file";
    QTest::newRow("password file of 2 GB") << "huge-password" << "larger than";
}

void TestSetupCommands::hostileFilesDoNotHang()
{
    QFETCH(QString, hostile);
    QFETCH(QString, error);
    const QString base = ZemvTest::makeTempFolder();
    QString passwordFile = base + "/pw";
    QVERIFY(ZemvTest::writeFile(passwordFile, "secret\n"));
    // Opening a FIFO for reading blocks until a writer appears. /dev/zero never ends. truncate
    // gives the password file a size of 2LL << 30 = 2147483648 bytes without writing any data, so
    // only a size check before reading avoids the long read.
    if (hostile == "fifo-account")
        QCOMPARE(::mkfifo(QFile::encodeName(MailAccount::pathIn(base)).constData(), 0600), 0);
    else if (hostile == "device-password")
        passwordFile = "/dev/zero";
    else
        QCOMPARE(::truncate(QFile::encodeName(passwordFile).constData(), 2LL << 30), 0); // sparse
    const SetupCommand c =
        parseSetupCommand({"--base", base, "--set-account", "--host", "h", "--user", "me", "--password-file", passwordFile});
    QString out, err;
    // A hang guard: a blocking open or an unbounded read ends the test here.
    ::alarm(30);
    // alarm(0) right after this call cancels the pending alarm, so a run that returned is not
    // ended later.
    const int rc = capture([&](FILE *o, FILE *e) { return runSetAccount(c, o, e); }, &out, &err);
    ::alarm(0);
    QCOMPARE(rc, 1);
    QVERIFY2(err.contains(error), qPrintable(err));
    // In the FIFO row the account path already exists as the FIFO itself, so only the other rows
    // can check that no account file was created.
    if (hostile != "fifo-account")
        QVERIFY(!QFileInfo::exists(MailAccount::pathIn(base)));
}

void TestSetupCommands::status_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("line");
    // Without a service manager, the line shows the text given to setAvailable; the state column
    // is unused in the first two rows.
    QTest::newRow("no systemd") << false << false << 0 << "Service: no service manager here";
    QTest::newRow("not installed") << true << false << 0 << "Service: ZemvMail is not installed";
    QTest::newRow("stopped") << true << true << int(ServiceState::Stopped) << "Service: Stopped.";
    QTest::newRow("running") << true << true << int(ServiceState::Running) << "Service: Running.";
}

void TestSetupCommands::status()
{
    QFETCH(bool, available);
    QFETCH(bool, installed);
    QFETCH(int, state);
    QFETCH(QString, line);
    const QString base = ZemvTest::makeTempFolder();
    MailAccount a;
    // Only host, user and password are set, so the account line is expected to show port 587 and
    // starttls.
    a.setHost("smtp.example.com");
    a.setUsername("me");
    a.setPassword("secret");
    QVERIFY(a.save(MailAccount::pathIn(base)));
    ScriptedServiceManager manager;
    manager.setAvailable(available, "no service manager here");
    manager.setInstalled(installed);
    manager.setState(ServiceState(state));
    const SetupCommand c = parseSetupCommand({"--base", base, "--status"});
    QString out, err;
    QCOMPARE(capture([&](FILE *o, FILE *e) { return runStatus(c, &manager, o, e); }, &out, &err), 0);
    QVERIFY2(out.contains("Account: smtp.example.com port 587 (starttls), user me, password set"), qPrintable(out));
    QVERIFY2(out.contains(line + "\n"), qPrintable(out));
    // The password is stated as "set" and never printed.
    QVERIFY(!out.contains("secret"));
}

ZEMV_TEST_MAIN(TestSetupCommands)
#include "tst_setupcommands.moc"
