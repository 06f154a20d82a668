/*
 * Tests MailAccount, which keeps mail-server settings in an INI file. load reads the account
 * section, which these tests expect to match case-insensitively, and decodes the scrambled
 * password through PasswordScrambler. save rewrites that section and keeps every other line and
 * section. The tests expect each save to finish as a 0600 file with no temporary file left behind,
 * to leave the old file in place on failure, and to keep an existing file's owner.
 * killDuringSavesLeavesOldOrNew runs the separate saver program and kills it mid-save to show that
 * only a whole old or new account is ever read back.
 */
#include "setup/mailaccount.h"
#include "setup/passwordscrambler.h"
#include "zemvtest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using Zemv::MailAccount;

namespace {
// Returns only the permission bits. A failed stat returns 0, which never equals 0600, so a missing
// file fails any mode comparison.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}
} // namespace

class TestMailAccount : public QObject
{
    Q_OBJECT

private slots:
    void missingFileReadsEmpty();
    void roundTrip();
    void foreignContentKept();
    void createdPrivate_data();
    void createdPrivate();
    void storedPassword_data();
    void storedPassword();
    void windowsFileReads();
    void tornFileReadsWhatItCan();
    void ownerKept();
    void failedSaveKeepsOldFile();
    void killDuringSavesLeavesOldOrNew();
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void readableByOthersIsMadePrivate();
};

void TestMailAccount::missingFileReadsEmpty()
{
    MailAccount account;
    // A missing file counts as a successful load with empty fields.
    QVERIFY(account.load(ZemvTest::makeTempFolder() + "/ZemvMail.ini"));
    QCOMPARE(account.host(), QString());
    QCOMPARE(account.username(), QString());
    QCOMPARE(account.password(), QString());
    QCOMPARE(account.security(), MailAccount::Security::StartTls);
    // With no port stored, the effective port follows the default StartTls setting and is 587.
    QCOMPARE(account.effectivePort(), 587);
}

void TestMailAccount::roundTrip()
{
    const QString path = MailAccount::pathIn(ZemvTest::makeTempFolder());
    MailAccount a;
    a.setHost("smtp.example.com");
    a.setUsername("reports@example.com");
    a.setPassword("pa=ss;word with blanks");
    a.setPort(2525);
    a.setSecurity(MailAccount::Security::Tls);
    a.setSender("dispatch@example.com");
    QVERIFY2(a.save(path), qPrintable(a.errorString()));
    const QByteArray text = ZemvTest::readFile(path);
    QVERIFY(text.contains("Host=smtp.example.com"));
    QVERIFY(text.contains("From=dispatch@example.com"));
    QVERIFY(!text.contains("pa=ss"));
    QVERIFY(text.contains("Password=" + Zemv::PasswordScrambler().scramble("pa=ss;word with blanks").toLatin1()));
    MailAccount b;
    QVERIFY(b.load(path));
    QCOMPARE(b.host(), a.host());
    QCOMPARE(b.username(), a.username());
    QCOMPARE(b.password(), a.password());
    QCOMPARE(b.effectivePort(), 2525);
    QCOMPARE(b.security(), MailAccount::Security::Tls);
    QCOMPARE(b.sender(), QStringLiteral("dispatch@example.com"));
    b.setSender(QString());
    QVERIFY(b.save(path));
    // An empty sender removes the From key instead of writing it with an empty value.
    QVERIFY(!ZemvTest::readFile(path).contains("From="));
}

void TestMailAccount::foreignContentKept()
{
    const QString path = MailAccount::pathIn(ZemvTest::makeTempFolder());
    // The file holds a hand-written comment, sections before and after the account, a lower-case
    // section name and key, and an unknown key inside the section.
    QVERIFY(ZemvTest::writeFile(path, "; written by hand\n[Other]\nKeep=me\n\n[mailaccount]\nhost=old\nExtra=1\n"
                                      "Password=B9DCA3A7DC\n[Last]\nX=y\n"));
    MailAccount a;
    QVERIFY(a.load(path));
    QCOMPARE(a.host(), QStringLiteral("old"));
    QCOMPARE(a.password(), QStringLiteral("hello"));
    a.setHost("new.example");
    QVERIFY(a.save(path));
    const QString text = QString::fromUtf8(ZemvTest::readFile(path));
    QVERIFY(text.contains("; written by hand"));
    QVERIFY(text.contains("[Other]\nKeep=me"));
    QVERIFY(text.contains("Extra=1"));
    QVERIFY(text.contains("[Last]\nX=y"));
    QVERIFY(text.contains("=new.example"));
    QVERIFY(!text.contains("=old"));
    // After the save, only one account section header remains, counted case-insensitively, so the
    // section is not duplicated under a second spelling.
    QCOMPARE(text.count("[mailaccount]", Qt::CaseInsensitive), 1);
    // Keys written elsewhere while the account was loaded survive the save too.
    QVERIFY(ZemvTest::writeFile(path, ZemvTest::readFile(path) + "[Later]\nAdded=1\n"));
    // This second save comes after another section was appended to the file, and that section
    // survives. Save therefore works from the file as it stands on disk, not from the contents
    // read at load.
    QVERIFY(a.save(path));
    QVERIFY(ZemvTest::readFile(path).contains("Added=1"));
}

void TestMailAccount::createdPrivate_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file under an open umask") << false;
    QTest::newRow("existing world-readable file") << true;
}

void TestMailAccount::createdPrivate()
{
    QFETCH(bool, existing);
    const QString folder = ZemvTest::makeTempFolder();
    const QString path = MailAccount::pathIn(folder);
    if (existing) {
        QVERIFY(ZemvTest::writeFile(path, "[MailAccount]\nHost=x\n"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    }
    // umask(0) would leave a plainly created file wide open, yet the saved file must still end up
    // 0600; an existing 0644 file is tightened the same way.
    const mode_t old = ::umask(0);
    MailAccount a;
    a.setPassword("secret");
    // The old umask is restored before any check, because a failing check returns from the
    // function early.
    const bool saved = a.save(path);
    ::umask(old);
    QVERIFY2(saved, qPrintable(a.errorString()));
    QCOMPARE(modeOf(path), mode_t(0600));
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"ZemvMail.ini"});
}

void TestMailAccount::storedPassword_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("problem");
    // Stored passwords are tolerated with odd length, lower case or surrounding blanks.
    // PasswordScrambler itself rejects blanks, so MailAccount must trim them before unscrambling.
    QTest::newRow("odd length") << QByteArray("B9DCA3A7DCF") << "hello" << false;
    QTest::newRow("lower case") << QByteArray("b9dca3a7dc") << "hello" << false;
    QTest::newRow("blanks around") << QByteArray("  B9DCA3A7DC  ") << "hello" << false;
    QTest::newRow("not hex") << QByteArray("hello") << "" << true;
    QTest::newRow("empty") << QByteArray("") << "" << false;
}

void TestMailAccount::storedPassword()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, password);
    QFETCH(bool, problem);
    const QString path = MailAccount::pathIn(ZemvTest::makeTempFolder());
    QVERIFY(ZemvTest::writeFile(path, "[MailAccount]\nHost=h\nPassword=" + stored + "\n"));
    MailAccount a;
    QVERIFY(a.load(path));
    QCOMPARE(a.password(), password);
    QCOMPARE(!a.passwordProblem().isEmpty(), problem);
    QCOMPARE(a.host(), QStringLiteral("h"));
}

void TestMailAccount::windowsFileReads()
{
    // Windows-1252 text with CR LF, as the Windows version wrote it.
    const QString path = MailAccount::pathIn(ZemvTest::makeTempFolder());
    // The 0xE9 bytes make the file invalid UTF-8, and the test expects them to read as
    // Windows-1252. The stored "3A" unscrambles to that same character.
    QVERIFY(ZemvTest::writeFile(path, "[MailAccount]\r\nHost=mail.caf\xe9.example\r\nUsername=Ren\xe9\r\n"
                                      "Password=3A\r\nSecurity=bogus\r\nPort=99999\r\n"));
    MailAccount a;
    QVERIFY(a.load(path));
    QCOMPARE(a.host(), QString::fromUtf8("mail.café.example"));
    QCOMPARE(a.username(), QString::fromUtf8("René"));
    QCOMPARE(a.password(), QString::fromUtf8("é"));
    // Unknown added keys fall back to the safe defaults.
    QCOMPARE(a.security(), MailAccount::Security::StartTls);
    // An out-of-range port is dropped, so port() reports the unset value 0; an unknown Security
    // value falls back to StartTls.
    QCOMPARE(a.port(), 0);
}

void TestMailAccount::tornFileReadsWhatItCan()
{
    const QString path = MailAccount::pathIn(ZemvTest::makeTempFolder());
    QByteArray junk("[MailAccount]\nHost=partial.example\nPass");
    // The length is given explicitly because the bytes include a NUL, which would otherwise end
    // the literal early.
    junk += QByteArray("\x00\xff\xfe[\x01=\n\n=", 11);
    QVERIFY(ZemvTest::writeFile(path, junk));
    MailAccount a;
    // A file cut off mid-key still loads: the complete Host line is read and the broken remainder
    // is ignored.
    QVERIFY(a.load(path));
    QCOMPARE(a.host(), QStringLiteral("partial.example"));
    QCOMPARE(a.password(), QString());
    // Saving it makes a whole file again.
    a.setPassword("pw");
    QVERIFY(a.save(path));
    MailAccount b;
    QVERIFY(b.load(path));
    QCOMPARE(b.password(), QStringLiteral("pw"));
    QCOMPARE(b.host(), QStringLiteral("partial.example"));
}

void TestMailAccount::ownerKept()
{
    if (::geteuid() != 0)
        QSKIP("only root saves files for other users");
    // zemvsetup run as root for a base folder that a service user owns.
    const QString folder = ZemvTest::makeTempFolder();
    // The folder gets a different owner so the new file's owner can be compared with it.
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    const QString path = MailAccount::pathIn(folder);
    MailAccount a;
    a.setHost("h");
    QVERIFY2(a.save(path), qPrintable(a.errorString()));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    // A new file takes the owner of its folder, while an existing file keeps its own owner and
    // stays 0600, as the following checks show.
    QCOMPARE(st.st_uid, uid_t(65534));
    // An existing file keeps its owner even when the folder's differs.
    QVERIFY(::chown(QFile::encodeName(path).constData(), 12345, 12345) == 0);
    QVERIFY(a.save(path));
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(st.st_uid, uid_t(12345));
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

void TestMailAccount::failedSaveKeepsOldFile()
{
    const QString folder = ZemvTest::makeTempFolder();
    MailAccount a;
    a.setHost("lost");
    // A folder that does not exist.
    QVERIFY(!a.save(folder + "/missing/ZemvMail.ini"));
    // The error message names the missing path.
    QVERIFY(a.errorString().contains("missing"));
    // A target that cannot be replaced (a folder of that name, with content):
    // the save fails, the folder stays and no temporary file is left.
    const QString path = MailAccount::pathIn(folder);
    // A folder with content sits at the target path, so the file cannot be replaced.
    QVERIFY(ZemvTest::writeFile(path + "/inside", "kept"));
    QVERIFY(!a.save(path));
    QVERIFY(!a.errorString().isEmpty());
    QCOMPARE(ZemvTest::readFile(path + "/inside"), QByteArray("kept"));
    // No file at all is left in the folder, not even a temporary one, because the target itself is
    // a folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestMailAccount::killDuringSavesLeavesOldOrNew()
{
    const QString folder = ZemvTest::makeTempFolder();
    const QString path = MailAccount::pathIn(folder);
    QVERIFY(ZemvTest::writeFile(path, "[Foreign]\nKeep=1\n"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    // The saver program's path comes from the ZEMV_ACCOUNT_SAVER macro.
    const QString saver = QStringLiteral(ZEMV_ACCOUNT_SAVER);
    for (int round = 0; round < 12; ++round) {
        QProcess p;
        p.start(saver, {path, QStringLiteral("1000")});
        QVERIFY(p.waitForStarted());
        // The saver prints "started" before its first save, so the kill lands only after the
        // process is running.
        QVERIFY(p.waitForReadyRead(10000));
        // Somewhere inside the 1,000 saves; the last round lets them all finish.
        if (round < 11) {
            // The random wait is between 5 and 119 ms, so the kill falls at a different point in
            // the save loop each round.
            QTest::qWait(int(QRandomGenerator::global()->bounded(5, 120)));
            ::kill(pid_t(p.processId()), SIGKILL);
        }
        QVERIFY(p.waitForFinished(60000));
        if (round == 11)
            QCOMPARE(p.exitCode(), 0);

        MailAccount a;
        QVERIFY(a.load(path));
        const bool isA = a.host() == QLatin1String("a.example");
        const bool isB = a.host() == QLatin1String("b.example");
        // In round 0 the file starts with only the foreign section, so a kill before the first
        // save completes leaves no host.
        QVERIFY2(isA || isB || (round == 0 && a.host().isEmpty()), qPrintable(a.host()));
        if (isA || isB) {
            QCOMPARE(a.username(), isA ? QStringLiteral("user-a") : QStringLiteral("user-b"));
            // Host, user and password length must match one save; a mixed file would pair a host
            // with the wrong length.
            QCOMPARE(a.password(), QString(isA ? 300 : 400, isA ? u'a' : u'b'));
        }
        // The foreign section survives every save and every kill.
        QVERIFY(ZemvTest::readFile(path).contains("[Foreign]\nKeep=1"));
        QCOMPARE(modeOf(path), mode_t(0600));
        // A killed save may leave its temporary file; it is never readable by others.
        for (const QString &left : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            QCOMPARE(modeOf(QDir(folder).filePath(left)), mode_t(0600));
    }
    // The final round ran all 1000 saves to completion, so this account comes from the last one.
    MailAccount last;
    QVERIFY(last.load(path));
    QCOMPARE(last.host(), QStringLiteral("b.example")); // save 999 is odd
}

void TestMailAccount::hostileFilesAreRefused_data()
{
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<QString>("error");
    QTest::newRow("FIFO") << "fifo" << "not a regular file";
    QTest::newRow("folder") << "folder" << "not a regular file";
    QTest::newRow("300 MB file") << "huge" << "larger than";
}

void TestMailAccount::hostileFilesAreRefused()
{
    QFETCH(QString, hostile);
    QFETCH(QString, error);
    const QString path = MailAccount::pathIn(ZemvTest::makeTempFolder());
    const QByteArray local = QFile::encodeName(path);
    // Three file types stand at the path: a FIFO, whose open could block waiting for a writer; a
    // folder; and a sparse 300 MiB file, 300 << 20 bytes, made by truncate.
    if (hostile == "fifo")
        QCOMPARE(::mkfifo(local.constData(), 0600), 0);
    else if (hostile == "folder")
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(ZemvTest::writeFile(path, "[MailAccount]\nHost=h\n") && ::truncate(local.constData(), 300LL << 20) == 0);
    // A hang guard: a blocking open ends the test here.
    ::alarm(30);
    // The alarm's default action ends the process, so a blocking open fails the run instead of
    // hanging it.
    MailAccount account;
    const bool loaded = account.load(path);
    account.setHost("new.example");
    const bool saved = account.save(path);
    ::alarm(0);
    // Both load and save must fail, and the error must name the reason.
    QVERIFY(!loaded);
    QVERIFY2(account.errorString().contains(error), qPrintable(account.errorString()));
    QVERIFY(!saved);
}

void TestMailAccount::readableByOthersIsMadePrivate()
{
    const QString path = MailAccount::pathIn(ZemvTest::makeTempFolder());
    QVERIFY(ZemvTest::writeFile(path, "[MailAccount]\nHost=smtp.example.com\nPassword=B9DCA3A7DC\n"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    MailAccount account;
    // A 0644 file still loads. It comes with a warning, and load changes the file to 0600, so the
    // second load gives no warning.
    QVERIFY(account.load(path));
    QCOMPARE(account.host(), QStringLiteral("smtp.example.com"));
    QVERIFY2(account.warning().contains("readable by others"), qPrintable(account.warning()));
    QCOMPARE(modeOf(path), mode_t(0600));
    QVERIFY(account.load(path));
    QCOMPARE(account.warning(), QString());
}

ZEMV_TEST_MAIN(TestMailAccount)
#include "tst_mailaccount.moc"
