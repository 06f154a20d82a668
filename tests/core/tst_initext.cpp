/*
 * Tests IniText, which holds INI text in memory and reads, edits and writes its sections and keys.
 * The tests check that order, comments and the file's spelling of names survive, that names match
 * without regard to case, that typed readers fall back to their defaults, and that save replaces
 * the file whole. Two stress tests cover lookups over 100,000 sections and saves killed mid-write,
 * which must leave either the old or the new file.
 */
#include "zemvtest.h"

#include "core/initext.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Zemv;

class TestIniText : public QObject
{
    Q_OBJECT
private slots:
    void keepsOrderAndForeignContent();
    void caseInsensitiveNames();
    void values_data();
    void values();
    void newSectionsAndKeysAppended();
    void removal();
    void saveIsWholeAndAtomic();
    void missingAndUnreadableFiles();
    void windows1252File();
    void manySections();
    void killedSavesLeaveOldOrNew();
};

// kill -9 at random moments while a child saves two versions of a file in
// turn: the file is always one of them, whole, and a save after the kills
// still works. QSaveFile's unique temporary names mean a left-over temporary
// never stands in a later save's way.
void TestIniText::killedSavesLeaveOldOrNew()
{
    const QString dir = ZemvTest::makeTempFolder();
    const QString path = dir + QStringLiteral("/Daily.rpt");
    IniText a, b;
    // 4000 keys over 50 sections give each save a large file, so a kill is likely to fall during a
    // write; a and b differ only in their values.
    for (int i = 0; i < 4000; ++i) {
        a.setValue(QStringLiteral("S%1").arg(i % 50), QStringLiteral("K%1").arg(i), QStringLiteral("old value %1").arg(i));
        b.setValue(QStringLiteral("S%1").arg(i % 50), QStringLiteral("K%1").arg(i), QStringLiteral("new value %1").arg(i));
    }
    // The file starts as the old text, so a kill before the child's first save completes still
    // finds oldText.
    QVERIFY(a.save(path));
    const QByteArray oldText = a.text().toUtf8(), newText = b.text().toUtf8();
    constexpr int kills = 200;
    for (int k = 0; k < kills; ++k) {
        // The forked child starts with its own copies of a and b.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The child saves b, then a, in turn, and never returns into the test framework; only
            // the SIGKILL ends it.
            for (int n = 0;; ++n)
                (n % 2 ? a : b).save(path);
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(200, 3000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const QByteArray now = ZemvTest::readFile(path);
        // Any content other than the two whole versions means a save was torn.
        QVERIFY2(now == oldText || now == newText, qPrintable(QStringLiteral("torn after kill %1").arg(k)));
    }
    // A save after all the kills must still work, despite any temporary files the killed saves
    // left behind.
    QVERIFY(b.save(path));
    QCOMPARE(ZemvTest::readFile(path), newText);
    qInfo("%d kills; %lld temporary files left by killed saves",
          kills, qlonglong(QDir(dir).entryList(QDir::Files | QDir::Hidden).size() - 1));
}

// 100,000 sections read, looked up and removed in linear time (the test
// would take minutes with a scan per lookup).
void TestIniText::manySections()
{
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("[S%1]\nK=%1\n").arg(i);
    // [s5] differs from [S5] only in case, so it adds no section: the count stays 100000 and its
    // key joins S5.
    text += QStringLiteral("[s5]\nExtra=1\n");
    IniText ini;
    ini.setText(text);
    QCOMPARE(ini.sections().size(), 100000);
    // Every seventh section is looked up with lowercase names, which match the uppercase ones in
    // the text.
    for (int i = 0; i < 100000; i += 7)
        QCOMPARE(ini.intValue(QStringLiteral("s%1").arg(i), QStringLiteral("k"), -1), i);
    QCOMPARE(ini.value(QStringLiteral("S5"), QStringLiteral("Extra")), QStringLiteral("1"));
    ini.removeSection(QStringLiteral("S3"));
    QVERIFY(!ini.hasSection(QStringLiteral("S3")));
    QCOMPARE(ini.intValue(QStringLiteral("S99999"), QStringLiteral("K"), -1), 99999);
    ini.setValue(QStringLiteral("New"), QStringLiteral("A"), QStringLiteral("b"));
    // A new section is appended after all the existing ones.
    QCOMPARE(ini.sections().last(), QStringLiteral("New"));
    QCOMPARE(ini.value(QStringLiteral("new"), QStringLiteral("a")), QStringLiteral("b"));
}

void TestIniText::keepsOrderAndForeignContent()
{
    // The input mixes CRLF and LF line ends, a leading comment, a comment inside a section and a
    // value that holds '='.
    const QString input = QStringLiteral("; written by hand\n"
                                         "[Search]\r\nTableNumber=2\r\nConditions=a=b\r\n"
                                         "; keep me\n"
                                         "[Link1]\nParent=Sched\nChild=Task\n\n"
                                         "[View]\nReportName=Sched\\Daily.fr3\n");
    IniText ini;
    ini.setText(input);
    QCOMPARE(ini.sections(), (QStringList{"Search", "Link1", "View"}));
    QCOMPARE(ini.value("Search", "Conditions"), QStringLiteral("a=b"));
    ini.setIntValue("Search", "TableNumber", 3);
    // The output uses LF only and ends each section, and the leading comment, with a blank line;
    // the comment inside Search stays with that section.
    const QString expected = QStringLiteral("; written by hand\n\n"
                                            "[Search]\nTableNumber=3\nConditions=a=b\n; keep me\n\n"
                                            "[Link1]\nParent=Sched\nChild=Task\n\n"
                                            "[View]\nReportName=Sched\\Daily.fr3\n\n");
    QCOMPARE(ini.text(), expected);
    // Writing is stable: a second parse and write changes nothing.
    IniText again;
    again.setText(ini.text());
    QCOMPARE(again.text(), expected);
}

void TestIniText::caseInsensitiveNames()
{
    IniText ini;
    ini.setText(QStringLiteral("[Tables]\nSched=ItemID\n"));
    QCOMPARE(ini.value("TABLES", "sched"), QStringLiteral("ItemID"));
    ini.setValue("tables", "SCHED", "ItemID,Date");
    // Setting a key in another case updates the existing key rather than adding a second one.
    QCOMPARE(ini.keys("Tables"), QStringList{"Sched"}); // spelling of the file kept
    QCOMPARE(ini.text(), QStringLiteral("[Tables]\nSched=ItemID,Date\n\n"));
}

void TestIniText::values_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("intValue");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<double>("number");
    // default int 7, default flag false, default number 1.0
    QTest::newRow("decimal") << "60" << 60 << true << 60.0;
    QTest::newRow("negative") << "-1" << -1 << true << -1.0;
    // Hex is read as an int and as a flag, but not as a number, which falls back to 1.0.
    QTest::newRow("hex") << "0x1F" << 31 << true << 1.0;
    QTest::newRow("zero flag") << "0" << 0 << false << 0.0;
    // Raw text that intValue cannot read gives the default 7, and the flag is false in each such
    // row.
    QTest::newRow("unreadable") << "abc" << 7 << false << 1.0;
    QTest::newRow("empty") << "" << 7 << false << 1.0;
    QTest::newRow("fraction") << "0.75" << 7 << false << 0.75;
    // numberValue accepts a decimal comma, so 1,5 reads as 1.5.
    QTest::newRow("decimal comma") << "1,5" << 7 << false << 1.5;
}

void TestIniText::values()
{
    QFETCH(QString, raw);
    QFETCH(int, intValue);
    QFETCH(bool, flag);
    QFETCH(double, number);
    IniText ini;
    ini.setText(QStringLiteral("[S]\nK=") + raw + u'\n');
    QCOMPARE(ini.intValue("S", "K", 7), intValue);
    QCOMPARE(ini.flagValue("S", "K", false), flag);
    QCOMPARE(ini.numberValue("S", "K", 1.0), number);
    QCOMPARE(ini.intValue("S", "Absent", 7), 7);
}

void TestIniText::newSectionsAndKeysAppended()
{
    IniText ini;
    ini.setText(QStringLiteral("[B]\nx=1\n"));
    ini.setValue("C", "k", "v");
    ini.setValue("A", "k", "v");
    ini.setValue("B", "y", "2");
    ini.setNumberValue("A", "Zoom", 0.75);
    ini.setFlagValue("A", "OnTop", true);
    ini.setValue("A", "Multi", "line1\nline2");
    // New keys go to the end of their section and new sections follow in the order they were
    // created; 0.75 is written as is, true as 1, and a newline in a value becomes a blank.
    QCOMPARE(ini.text(), QStringLiteral("[B]\nx=1\ny=2\n\n[C]\nk=v\n\n[A]\nk=v\nZoom=0.75\nOnTop=1\nMulti=line1 line2\n\n"));
    QCOMPARE(IniText::formatNumber(1.0), QStringLiteral("1"));
    QCOMPARE(IniText::formatNumber(1.5), QStringLiteral("1.5"));
}

void TestIniText::removal()
{
    IniText ini;
    ini.setText(QStringLiteral("[A]\nx=1\ny=2\n[B]\nz=3\n"));
    // Removal matches names without regard to case, just as lookup does.
    ini.removeKey("a", "X");
    ini.removeSection("b");
    QCOMPARE(ini.text(), QStringLiteral("[A]\ny=2\n\n"));
    QVERIFY(!ini.hasSection("B"));
    QVERIFY(!ini.hasKey("A", "x"));
}

void TestIniText::saveIsWholeAndAtomic()
{
    const QString dir = ZemvTest::makeTempFolder();
    const QString path = dir + "/R.rpt";
    IniText ini;
    ini.setValue("Search", "TableNumber", "1");
    QVERIFY2(ini.save(path), qPrintable(ini.errorString()));
    IniText back;
    QVERIFY(back.load(path));
    QCOMPARE(back.value("Search", "TableNumber"), QStringLiteral("1"));
    // Nothing but the target is left behind.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"R.rpt"});
    // A target in a missing folder fails and says why, leaving nothing.
    QVERIFY(!ini.save(dir + "/missing/R.rpt"));
    QVERIFY(!ini.errorString().isEmpty());
}

void TestIniText::missingAndUnreadableFiles()
{
    const QString dir = ZemvTest::makeTempFolder();
    IniText ini;
    // A missing file loads as an empty text and counts as success.
    QVERIFY(ini.load(dir + "/nothing.ini"));
    QVERIFY(ini.sections().isEmpty());
    // A folder where a file is expected cannot be read: a clear error.
    QDir(dir).mkdir("folder.ini");
    QVERIFY(!ini.load(dir + "/folder.ini"));
    QVERIFY(!ini.errorString().isEmpty());
}

void TestIniText::windows1252File()
{
    const QString path = ZemvTest::makeTempFolder() + "/old.ini";
    // The bytes are not valid UTF-8, so load reads them as Windows-1252, where 0xE9 is é and 0x80
    // is €.
    QVERIFY(ZemvTest::writeFile(path, QByteArray("[Search]\r\nConditions=Caf\xe9 \x80\r\n")));
    IniText ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value("Search", "Conditions"), QStringLiteral("Café €"));
}

ZEMV_TEST_MAIN(TestIniText)
#include "tst_initext.moc"
