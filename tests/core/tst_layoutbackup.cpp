/*
 * Tests LayoutBackup, which copies a layout file's current bytes to a ".bak" file beside it before
 * the caller overwrites it. Data rows check byte-exact copies, including an older backup being
 * replaced and an empty file. Other tests check that no file means no backup, that a backup that
 * cannot be written gives an error naming the file and leaves it untouched, and the wording of the
 * replace question.
 */
#include "zemvtest.h"

#include "core/layoutbackup.h"

#include <QDir>
#include <QFileInfo>

using namespace Zemv;

class TestLayoutBackup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void keepsTheOldBytes_data();
    void keepsTheOldBytes();
    void nothingToKeepWithoutAFile();
    void refusedWhenTheBackupCannotBeWritten();
    void questionNamesTheFileAndItsBackup();

private:
    QString m_folder;
};

// init() runs before each test function and each data row, so every case gets a fresh empty
// folder, and the file count in keepsTheOldBytes sees only that case's files.
void TestLayoutBackup::init()
{
    m_folder = ZemvTest::makeTempFolder();
}

void TestLayoutBackup::keepsTheOldBytes_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("olderBackup"); // empty: none there before

    QTest::newRow("first backup") << QByteArray("<TfrxReport Name=\"Hand made\"/>") << QByteArray();
    QTest::newRow("an older backup is replaced") << QByteArray("<TfrxReport Name=\"Second\"/>")
                                                 << QByteArray("<TfrxReport Name=\"First\"/>");
    // The explicit length keeps the bytes after the embedded zero, which the one-argument
    // constructor would cut off.
    QTest::newRow("bytes that are not text") << QByteArray("\xff\xfe\x00\x01 layout\r\n", 12) << QByteArray();
    // An empty layout still replaces a non-empty older backup, so the backup ends up empty.
    QTest::newRow("an empty layout file") << QByteArray("") << QByteArray("older");
}

void TestLayoutBackup::keepsTheOldBytes()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, olderBackup);
    const QString path = m_folder + QStringLiteral("/Daily.fr3");
    QVERIFY(ZemvTest::writeFile(path, old));
    // An empty olderBackup means no backup exists beforehand.
    if (!olderBackup.isEmpty())
        QVERIFY(ZemvTest::writeFile(path + QStringLiteral(".bak"), olderBackup));

    const Status kept = LayoutBackup::keep(path);
    QVERIFY2(kept.ok(), qPrintable(kept.errorString()));
    QCOMPARE(LayoutBackup::backupPath(path), m_folder + QStringLiteral("/Daily.fr3.bak"));
    QCOMPARE(ZemvTest::readFile(path + QStringLiteral(".bak")), old);
    QCOMPARE(ZemvTest::readFile(path), old); // the file itself is left for the caller to replace
    // Nothing else left behind (temporary files of the whole-file write).
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestLayoutBackup::nothingToKeepWithoutAFile()
{
    const QString path = m_folder + QStringLiteral("/New.fr3");
    // A file that does not exist yet has nothing to keep: success, with nothing written.
    QVERIFY(LayoutBackup::keep(path).ok());
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bak")));
}

void TestLayoutBackup::refusedWhenTheBackupCannotBeWritten()
{
    // A folder where the backup belongs: the file must not be replaced then.
    const QString path = m_folder + QStringLiteral("/Weekly.fr3");
    QVERIFY(ZemvTest::writeFile(path, "old"));
    // With a folder where the .bak file should go, the copy cannot be written.
    QVERIFY(QDir().mkpath(path + QStringLiteral(".bak")));
    const Status kept = LayoutBackup::keep(path);
    QVERIFY(!kept.ok());
    QVERIFY2(kept.errorString().contains(path), qPrintable(kept.errorString()));
    // After the refusal, the layout file still holds its old bytes.
    QCOMPARE(ZemvTest::readFile(path), QByteArray("old"));
}

void TestLayoutBackup::questionNamesTheFileAndItsBackup()
{
    // The first argument is the name shown to the user and the second is the file's path; the
    // question must begin with the shown name and mention the backup's name.
    const QString question = LayoutBackup::replaceQuestion(QStringLiteral("Sched\\Daily.fr3"),
                                                           m_folder + QStringLiteral("/Sched/Daily.fr3"));
    QVERIFY2(question.startsWith(QLatin1String("Overwrite Sched\\Daily.fr3?")), qPrintable(question));
    QVERIFY2(question.contains(QLatin1String("Daily.fr3.bak")), qPrintable(question));
}

ZEMV_TEST_MAIN(TestLayoutBackup)
#include "tst_layoutbackup.moc"
