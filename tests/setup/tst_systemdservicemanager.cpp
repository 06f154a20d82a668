/*
 * Tests SystemdServiceManager by pointing it at a shell script written into a fresh temporary
 * folder for each test, in the place of systemctl. The script appends its argument line to a calls
 * file. It prints the given show text only when its arguments contain show, writes any error text
 * to stderr and exits with one fixed code for every call. The tests check the manager's return
 * values, error codes and states against that output, and read the calls file back to see which
 * commands were issued. init() must run before each test, since both helpers build their paths
 * from m_dir.
 */
#include "setup/systemdservicemanager.h"
#include "zemvtest.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace Zemv;

// The systemd backend against a stand-in systemctl that answers as systemd
// would and records how it was called.
class TestSystemdServiceManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void states_data();
    void states();
    void notInstalled();
    void startAndStopDoNotBlock();
    void refusedRequests_data();
    void refusedRequests();
    void senderProgram_data();
    void senderProgram();

private:
    // show: what "systemctl show" prints; exitCode/err for every call.
    QString fakeSystemctl(const QByteArray &show, int exitCode = 0, const QByteArray &err = {});
    QStringList calls() const;
    QString m_dir;
};

void TestSystemdServiceManager::init()
{
    m_dir = ZemvTest::makeTempFolder();
}

QString TestSystemdServiceManager::fakeSystemctl(const QByteArray &show, int exitCode, const QByteArray &err)
{
    const QString path = m_dir + "/systemctl";
    // $* joins all arguments with spaces, so each invocation becomes one line of the calls file,
    // which calls() splits apart again.
    QByteArray script = "#!/bin/sh\necho \"$*\" >> '" + m_dir.toUtf8() + "/calls'\n";
    // The show text sits inside single quotes with its real newlines, so printf prints LoadState
    // and ActiveState on separate lines as systemctl show would; every other command prints
    // nothing on stdout.
    script += "case \"$*\" in *show*) printf '%s\\n' '" + show + "' ;; esac\n";
    if (!err.isEmpty())
        script += "echo '" + err + "' >&2\n";
    // One exit code answers every command, so in refusedRequests the start request fails with 1
    // just as the show query does.
    script += "exit " + QByteArray::number(exitCode) + "\n";
    ZemvTest::writeFile(path, script);
    // Owner read, write and execute: without the execute bit the manager could not run the script
    // at all.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList TestSystemdServiceManager::calls() const
{
    // SkipEmptyParts drops the empty piece after the final newline, so the list holds exactly one
    // entry per call.
    return QString::fromUtf8(ZemvTest::readFile(m_dir + "/calls")).split(u'\n', Qt::SkipEmptyParts);
}

void TestSystemdServiceManager::states_data()
{
    QTest::addColumn<QByteArray>("activeState");
    QTest::addColumn<int>("state");
    QTest::newRow("running") << QByteArray("active") << int(ServiceState::Running);
    QTest::newRow("starting") << QByteArray("activating") << int(ServiceState::StartPending);
    QTest::newRow("stopping") << QByteArray("deactivating") << int(ServiceState::StopPending);
    QTest::newRow("stopped") << QByteArray("inactive") << int(ServiceState::Stopped);
    // Both inactive and failed map to Stopped, so a unit that crashed reads the same as one
    // stopped on purpose.
    QTest::newRow("crashed") << QByteArray("failed") << int(ServiceState::Stopped);
}

void TestSystemdServiceManager::states()
{
    QFETCH(QByteArray, activeState);
    QFETCH(int, state);
    SystemdServiceManager manager(fakeSystemctl("LoadState=loaded\nActiveState=" + activeState));
    int error = -1;
    QVERIFY(manager.isInstalled(&error));
    // Paused is a value no row expects, so a queryState that left s untouched would fail the
    // comparison below.
    ServiceState s = ServiceState::Paused;
    QVERIFY(manager.queryState(&s, &error));
    QCOMPARE(int(s), state);
    // root asks the system manager only; others their own manager first.
    const QString expected = ::geteuid() == 0 ? "show ZemvMail.service --property=LoadState,ActiveState"
                                              : "--user show ZemvMail.service --property=LoadState,ActiveState";
    // The first recorded call comes from isInstalled and must already carry the right manager: no
    // prefix for root, --user for anyone else.
    QCOMPARE(calls().first(), expected);
}

void TestSystemdServiceManager::notInstalled()
{
    SystemdServiceManager manager(fakeSystemctl("LoadState=not-found\nActiveState=inactive"));
    int error = 0;
    QVERIFY(!manager.isInstalled(&error));
    QCOMPARE(error, ServiceError::ServiceDoesNotExist);
    ServiceState s;
    // Once the unit is not found, queryState fails too instead of reporting a state.
    QVERIFY(!manager.queryState(&s, &error));
}

void TestSystemdServiceManager::startAndStopDoNotBlock()
{
    SystemdServiceManager manager(fakeSystemctl("LoadState=loaded\nActiveState=inactive"));
    int error = -1;
    QVERIFY(manager.start(&error));
    QVERIFY(manager.stop(&error));
    const QStringList c = calls();
    // Either form passes because the prefix depends on the effective user running the test;
    // --no-block must be present in both.
    QVERIFY(c.contains("start --no-block ZemvMail.service") || c.contains("--user start --no-block ZemvMail.service"));
    QVERIFY(c.contains("stop --no-block ZemvMail.service") || c.contains("--user stop --no-block ZemvMail.service"));
}

void TestSystemdServiceManager::refusedRequests_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("code");
    QTest::newRow("polkit") << QByteArray("Failed to start ZemvMail.service: Access denied") << ServiceError::AccessDenied;
    // A refusal whose text carries Access denied maps to AccessDenied; any other failure text,
    // such as a missing bus, maps to Unknown.
    QTest::newRow("no bus") << QByteArray("Failed to connect to bus: No such file or directory") << ServiceError::Unknown;
}

void TestSystemdServiceManager::refusedRequests()
{
    QFETCH(QByteArray, message);
    QFETCH(int, code);
    SystemdServiceManager manager(fakeSystemctl("LoadState=loaded\nActiveState=inactive", 1, message));
    int error = 0;
    QVERIFY(!manager.start(&error));
    QCOMPARE(error, code);
    // errorString carries systemctl's stderr text, so the reason for the refusal reaches the user.
    QVERIFY(manager.errorString().contains(QString::fromUtf8(message)));

    // A systemctl path with no file behind it makes isInstalled fail with Unknown rather than
    // ServiceDoesNotExist.
    SystemdServiceManager missing(m_dir + "/no-such-systemctl");
    QVERIFY(!missing.isInstalled(&error));
    QCOMPARE(error, ServiceError::Unknown);
}

void TestSystemdServiceManager::senderProgram_data()
{
    QTest::addColumn<QByteArray>("script"); // empty: no file; "-": not executable
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<int>("result");
    QTest::newRow("succeeds") << QByteArray("#!/bin/sh\nexit 0\n") << true << StartResult::Started;
    QTest::newRow("fails and says why") << QByteArray("#!/bin/sh\necho cannot enable\nexit 1\n") << true
                                        << StartResult::Failed;
    // An empty script writes no file at all, giving FileNotFound; the missing-folder row has a
    // program but a working folder that was never created.
    QTest::newRow("missing program") << QByteArray() << true << StartResult::FileNotFound;
    QTest::newRow("missing folder") << QByteArray("#!/bin/sh\n") << false << StartResult::PathNotFound;
    // The "-" row writes plain text without the execute bit and without a shebang line, which
    // runProgram reports as BadFormat.
    QTest::newRow("not a program") << QByteArray("-") << true << StartResult::BadFormat;
}

void TestSystemdServiceManager::senderProgram()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, folderExists);
    QFETCH(int, result);
    const QString program = m_dir + "/zemvmailer";
    if (script == "-") {
        ZemvTest::writeFile(program, "plain text");
    } else if (!script.isEmpty()) {
        ZemvTest::writeFile(program, script);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    SystemdServiceManager manager;
    QString output;
    // The fourth argument is the working folder: m_dir, or its child gone, which does not exist,
    // for the PathNotFound row.
    QCOMPARE(manager.runProgram(program, {"/Install"}, folderExists ? m_dir : m_dir + "/gone", &output), result);
    // Only a failed run's output is compared: the script's echo, with its trailing newline gone.
    if (result == StartResult::Failed)
        QCOMPARE(output, QStringLiteral("cannot enable"));
}

ZEMV_TEST_MAIN(TestSystemdServiceManager)
#include "tst_systemdservicemanager.moc"
