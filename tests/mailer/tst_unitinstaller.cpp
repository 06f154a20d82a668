/*
 * Checks UnitInstaller, which writes a systemd service unit for the mailer and calls systemctl to
 * load and enable it. Before each test, init points the installer at a temporary unit folder and a
 * temporary runtime folder through environment variables. It also puts in place a shell script,
 * standing in for systemctl, that appends its arguments as one line to a calls file; cleanup
 * unsets those variables after each test. The tests compare the unit text, the file on disk and
 * the recorded calls. Both the unit text and the calls differ depending on whether the installer
 * chose a system-wide unit or a per-user one.
 */
#include "unitinstaller.h"
#include "zemvtest.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

using Zemv::UnitInstaller;

class TestUnitInstaller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quoting_data();
    void quoting();
    void installWritesAndEnables();
    void installWithoutSystemdKeepsTheUnitAndSaysSo();
    void installWithoutRunningSystemdWritesNothing();
    void uninstallRemoves();
    void systemServiceNeverRunsAsRoot();
    void packagedUnitIsWhatInstallWrites();

private:
    // A stand-in for systemctl that records its arguments and fails when told.
    void fakeSystemctl(bool fails);
    QStringList calls() const;

    // Temporary root that holds the units folder, the base folder, the fake systemctl script and
    // its calls file.
    QString m_dir;
    QString m_units;
    QString m_base;
};

void TestUnitInstaller::init()
{
    m_dir = ZemvTest::makeTempFolder();
    m_units = m_dir + "/units";
    // The base folder name contains a blank, a percent sign and $HOME, so every place it appears
    // in the unit exercises quoting. It is created here because install() fails when the base
    // folder does not exist.
    m_base = m_dir + "/base 100% $HOME";
    QVERIFY(QDir().mkpath(m_base));
    qputenv("ZEMV_SYSTEMD_UNIT_DIR", m_units.toLocal8Bit());
    // systemd runs, as far as the installer can tell.
    qputenv("ZEMV_SYSTEMD_RUNTIME_DIR", m_dir.toLocal8Bit());
    fakeSystemctl(false);
}

void TestUnitInstaller::cleanup()
{
    qunsetenv("ZEMV_SYSTEMD_UNIT_DIR");
    qunsetenv("ZEMV_SYSTEMCTL");
    qunsetenv("ZEMV_SYSTEMD_RUNTIME_DIR");
}

// Each call rewrites the script. m_dir is embedded inside double quotes, so the path with its
// blank and $ is not split or expanded by the shell. The failing variant writes a systemd message
// to stderr and exits with 1, and install() must pass that text on in errorString().
void TestUnitInstaller::fakeSystemctl(bool fails)
{
    const QString script = m_dir + "/systemctl";
    QVERIFY(ZemvTest::writeFile(script, "#!/bin/sh\necho \"$*\" >> \"" + m_dir.toUtf8() + "/calls\"\n"
                                            + (fails ? "echo 'System has not been booted with systemd' >&2\nexit 1\n"
                                                     : "exit 0\n")));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("ZEMV_SYSTEMCTL", script.toLocal8Bit());
}

QStringList TestUnitInstaller::calls() const
{
    // "$*" joins the arguments with blanks, so each call reads like "--user enable
    // ZemvMail.service". SkipEmptyParts drops the empty piece after the final line break.
    return QString::fromUtf8(ZemvTest::readFile(m_dir + "/calls")).split(u'\n', Qt::SkipEmptyParts);
}

void TestUnitInstaller::quoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    // The result is wrapped in double quotes, and a double quote or backslash gets a backslash in
    // front of it. % is doubled because systemd reads it as a specifier, and in command lines $ is
    // doubled too. For example, /srv/100%/$HOME becomes "/srv/100%%/$$HOME".
    QTest::newRow("plain") << "/usr/bin/zemvmailer" << "\"/usr/bin/zemvmailer\"";
    QTest::newRow("blank") << "/srv/my base" << "\"/srv/my base\"";
    QTest::newRow("specifier and variable") << "/srv/100%/$HOME" << "\"/srv/100%%/$$HOME\"";
    QTest::newRow("quote and backslash") << "/a\"b\\c" << "\"/a\\\"b\\\\c\"";
}

void TestUnitInstaller::quoting()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(UnitInstaller::quoteForUnit(text), quoted);
    // Outside command lines "$" is an ordinary character.
    QCOMPARE(UnitInstaller::quoteForUnit(text, false), QString(quoted).replace("$$", "$"));
}

void TestUnitInstaller::installWritesAndEnables()
{
    // Whether the unit is system-wide or per-user is decided by the installer, not by the test, so
    // both branches below are valid. In either case, systemctl must be called with daemon-reload
    // before enable.
    UnitInstaller installer("/usr/bin/zemvmailer", m_base);
    QVERIFY2(installer.install(), qPrintable(installer.errorString()));
    const QString unit = QString::fromUtf8(ZemvTest::readFile(m_units + "/ZemvMail.service"));
    QVERIFY2(unit.contains("ExecStart=\"/usr/bin/zemvmailer\" --base \"" + m_dir + "/base 100%% $$HOME\"\n"),
             qPrintable(unit));
    QVERIFY(unit.contains("zemvmailer /Install"));
    QVERIFY(unit.contains("Restart=on-failure"));
    QStringList expected;
    if (installer.systemWide()) {
        QVERIFY(unit.contains("WantedBy=multi-user.target"));
        QVERIFY(unit.contains("ProtectSystem=strict"));
        // The test's base folder lies in /tmp, which a private /tmp would hide.
        QCOMPARE(unit.contains("PrivateTmp=yes"), !m_base.startsWith("/tmp/"));
        // ReadWritePaths is not a command line, so % is doubled but $ is kept single.
        QVERIFY(unit.contains("ReadWritePaths=\"" + m_dir + "/base 100%% $HOME\""));
        expected << "daemon-reload" << "enable ZemvMail.service";
    } else {
        QVERIFY(unit.contains("WantedBy=default.target"));
        QVERIFY(!unit.contains("ProtectSystem"));
        expected << "--user daemon-reload" << "--user enable ZemvMail.service";
    }
    QCOMPARE(calls(), expected);
    // Masking with WriteOther must leave no bits set, meaning the unit file is not writable by
    // others.
    QCOMPARE(QFileInfo(m_units + "/ZemvMail.service").permissions() & QFile::WriteOther, QFile::Permissions());
}

void TestUnitInstaller::installWithoutSystemdKeepsTheUnitAndSaysSo()
{
    // When systemctl fails, install() reports failure but leaves the written unit in place. Its
    // error carries systemctl's own stderr together with a note that the unit is in place.
    fakeSystemctl(true);
    UnitInstaller installer("/usr/bin/zemvmailer", m_base);
    QVERIFY(!installer.install());
    QVERIFY(installer.errorString().contains("System has not been booted with systemd"));
    QVERIFY(installer.errorString().contains("is in place"));
    QVERIFY(QFileInfo::exists(m_units + "/ZemvMail.service"));

    // A base folder that does not exist makes install() fail, with a "does not exist" message.
    UnitInstaller missingBase("/usr/bin/zemvmailer", m_dir + "/nowhere");
    QVERIFY(!missingBase.install());
    QVERIFY(missingBase.errorString().contains("does not exist"));
}

void TestUnitInstaller::installWithoutRunningSystemdWritesNothing()
{
    // A runtime folder that does not exist makes the installer conclude that systemd is not
    // running. It then writes neither the unit nor the units folder and never calls systemctl.
    qputenv("ZEMV_SYSTEMD_RUNTIME_DIR", (m_dir + "/no-systemd-here").toLocal8Bit());
    UnitInstaller installer("/usr/bin/zemvmailer", m_base);
    QVERIFY(!installer.install());
    QVERIFY2(installer.errorString().contains("systemd is not running"), qPrintable(installer.errorString()));
    QVERIFY(installer.errorString().contains("nothing was written"));
    QVERIFY(!QFileInfo::exists(m_units + "/ZemvMail.service"));
    QVERIFY(!QFileInfo::exists(m_units));
    QCOMPARE(calls(), QStringList());
}

void TestUnitInstaller::uninstallRemoves()
{
    UnitInstaller installer("/usr/bin/zemvmailer", m_base);
    QVERIFY(installer.install());
    // The calls from install() are removed, so only uninstall's calls are compared: stop, disable,
    // then daemon-reload, each with --user for a per-user unit.
    QFile::remove(m_dir + "/calls");
    QVERIFY(installer.uninstall());
    QVERIFY(!QFileInfo::exists(m_units + "/ZemvMail.service"));
    const QString user = installer.systemWide() ? QString() : QStringLiteral("--user ");
    QCOMPARE(calls(), QStringList({user + "stop ZemvMail.service", user + "disable ZemvMail.service",
                                   user + "daemon-reload"}));
    // Again, with nothing installed: still succeeds.
    QVERIFY(installer.uninstall());
    QVERIFY(installer.report().join(' ').contains("was not installed"));
}

void TestUnitInstaller::systemServiceNeverRunsAsRoot()
{
    UnitInstaller installer("/usr/bin/zemvmailer", m_base);
    // Forcing a system-wide unit makes a User= line appear, and its value must equal runAs() and
    // must not be root.
    installer.setSystemWide(true);
    const QString unit = installer.unitText();
    // The test's folder belongs to whoever runs the test: that user, or the
    // mail sender's own user when that is root.
    const QString user = ::geteuid() == 0 ? QString::fromLatin1(UnitInstaller::serviceUser)
                                          : QString::fromLocal8Bit(qgetenv("USER"));
    QVERIFY2(unit.contains("\nUser=" + installer.runAs() + "\n"), qPrintable(unit));
    QVERIFY(installer.runAs() != QLatin1String("root"));
    if (!qEnvironmentVariableIsEmpty("USER") || ::geteuid() == 0)
        QCOMPARE(installer.runAs(), user);
    // Each setting is matched with a line break on both sides, so it must be a whole line. A
    // longer value such as RestartSec=300 would not pass.
    for (const char *line : {"NoNewPrivileges=yes", "ProtectSystem=strict", "ProtectHome=yes",
                             "RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX", "Restart=on-failure",
                             "RestartSec=30", "StartLimitBurst=5"})
        QVERIFY2(unit.contains(QLatin1Char('\n') + QLatin1String(line) + QLatin1Char('\n')), line);
    // Only the base folder is writable.
    QCOMPARE(unit.count("ReadWritePaths="), 1);
}

void TestUnitInstaller::packagedUnitIsWhatInstallWrites()
{
    // What "zemvmailer /Install" writes as root for the package's base
    // folder is what the zemvora-mail package ships.
    UnitInstaller installer(ZEMV_INSTALLED_MAILER, "/var/lib/zemvora");
    installer.setSystemWide(true);
    installer.setRunAs(QString::fromLatin1(UnitInstaller::serviceUser));
    const QString packaged = QString::fromUtf8(ZemvTest::readFile(ZEMV_PACKAGED_UNIT));
    QVERIFY(!packaged.isEmpty());
    QCOMPARE(installer.unitText(), packaged);
    QVERIFY(packaged.contains("\nPrivateTmp=yes\n"));
    QVERIFY(packaged.contains("\nReadWritePaths=\"/var/lib/zemvora\"\n"));
}

ZEMV_TEST_MAIN(TestUnitInstaller)
#include "tst_unitinstaller.moc"
