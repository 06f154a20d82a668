/*
 * Checks how report names written with backslashes map onto files under a Reports root, and back
 * again. ReportPaths resolves a name to a path under the root, matching existing folders and files
 * whatever their letter case, and refuses anything that would reach outside it. nameOf turns a
 * path back into a name, joinLocal appends a backslash-led relative folder to a local base, and
 * checkName vets one new name together with its extension. A single temporary tree, made once,
 * serves every test.
 */
#include "zemvtest.h"

#include "core/reportpaths.h"

#include <QDir>
#include <QFile>

using namespace Zemv;

class TestReportPaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resolve_data();
    void resolve();
    void symlinkOutsideRefused();
    void nameOf();
    void joinLocal();
    void checkName_data();
    void checkName();

private:
    QString m_root;
};

void TestReportPaths::initTestCase()
{
    // Made once for all tests: two reports under the root, and secret.txt one level above it,
    // which is the file the escaping rows aim at.
    const QString base = ZemvTest::makeTempFolder();
    m_root = base + "/Reports";
    QVERIFY(ZemvTest::writeFile(m_root + "/Sched/Daily.rpt", "x"));
    QVERIFY(ZemvTest::writeFile(m_root + "/Shared/Weekly.fr3", "x"));
    QVERIFY(ZemvTest::writeFile(base + "/secret.txt", "x"));
}

void TestReportPaths::resolve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("relative"); // expected path under the root; empty = refused
    QTest::newRow("report name") << "Sched\\Daily.rpt" << "Sched/Daily.rpt";
    QTest::newRow("leading backslash view") << "\\Shared\\Weekly.fr3" << "Shared/Weekly.fr3";
    QTest::newRow("other letter case found") << "SCHED\\daily.RPT" << "Sched/Daily.rpt";
    // A new file takes the letter case of the existing folder it lands in, while a new folder
    // keeps the case it was given.
    QTest::newRow("new file in existing folder") << "sched\\New.rpt" << "Sched/New.rpt";
    QTest::newRow("new folder") << "Fresh\\A.rpt" << "Fresh/A.rpt";
    QTest::newRow("forward slashes") << "Sched/Daily.rpt" << "Sched/Daily.rpt";
    // Every row with an empty expectation must fail, and must fail with a non-empty error text.
    QTest::newRow("dot dot") << "..\\secret.txt" << "";
    QTest::newRow("dot dot inside") << "Sched\\..\\..\\secret.txt" << "";
    QTest::newRow("absolute unix") << "/etc/passwd" << "";
    QTest::newRow("drive letter") << "C:\\Windows\\x.rpt" << "";
    QTest::newRow("unc") << "\\\\server\\share\\x.rpt" << "";
    QTest::newRow("nul") << QStringLiteral("Sched\\a") + QChar(0) + "b.rpt" << "";
    QTest::newRow("32,768 characters") << QString(32768, QLatin1Char('a')) << "";
    // A single part of 256 characters is refused even though the whole text is short.
    QTest::newRow("part past NAME_MAX") << QStringLiteral("Sched\\") + QString(256, QLatin1Char('b')) << "";
    // Each part is short here, but the 3000 parts make 6005 characters in all, and the row expects
    // a refusal.
    QTest::newRow("many short parts") << QStringLiteral("a\\").repeated(3000) + "x.rpt" << "";
}

void TestReportPaths::resolve()
{
    QFETCH(QString, name);
    QFETCH(QString, relative);
    ReportPaths paths(m_root);
    const Result<QString> path = paths.resolve(name);
    if (relative.isEmpty()) {
        QVERIFY(!path.ok());
        QVERIFY(!path.errorString().isEmpty());
    } else {
        QVERIFY2(path.ok(), qPrintable(path.errorString()));
        QCOMPARE(path.value(), m_root + u'/' + relative);
    }
}

void TestReportPaths::symlinkOutsideRefused()
{
    const QString outside = ZemvTest::makeTempFolder();
    // The link stays in the shared root after this test; no other test uses the "Escape" folder.
    QVERIFY(QFile::link(outside, m_root + "/Escape"));
    const Result<QString> path = ReportPaths(m_root).resolve("Escape\\x.rpt");
    QVERIFY(!path.ok());
    QVERIFY(path.errorString().contains("outside"));
}

void TestReportPaths::nameOf()
{
    ReportPaths paths(m_root);
    QCOMPARE(paths.nameOf(m_root + "/Sched/Daily.rpt"), QStringLiteral("Sched\\Daily.rpt"));
    // A path that is not under the root gives an empty name rather than an error.
    QCOMPARE(paths.nameOf("/elsewhere/x.rpt"), QString());
}

void TestReportPaths::joinLocal()
{
    QCOMPARE(Zemv::joinLocal("/srv/zemv", "\\Reports"), QStringLiteral("/srv/zemv/Reports"));
    // A trailing backslash survives as a trailing slash, and a base that already ends in "/" gets
    // no second one.
    QCOMPARE(Zemv::joinLocal("/srv/zemv/", "\\EMail\\Outbox\\"), QStringLiteral("/srv/zemv/EMail/Outbox/"));
}

void TestReportPaths::checkName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("reason"); // part of the error; empty = accepted
    QTest::newRow("plain") << "Weekly" << ".rpt" << "";
    QTest::newRow("dots and blanks inside") << "Weekly v2.RPT" << ".rpt" << "";
    QTest::newRow("non-ASCII") << QStringLiteral("Wöchentlich") << ".rpt" << "";
    // 251 characters plus ".rpt" make exactly 255 bytes, the longest accepted; one more character
    // is refused in a row below.
    QTest::newRow("255 bytes with the extension") << QString(251, u'a') << ".rpt" << "";
    QTest::newRow("empty") << "" << "" << "empty";
    QTest::newRow("only blanks") << "   " << ".rpt" << "empty";
    QTest::newRow("backslash") << "Sales\\Weekly" << "" << "\\ or /";
    QTest::newRow("slash") << "Sales/Weekly" << "" << "\\ or /";
    QTest::newRow("dot") << "." << "" << "cannot be used";
    QTest::newRow("dot dot") << ".." << "" << "cannot be used";
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + "b" << "" << "NUL";
    QTest::newRow("tab") << "a\tb" << "" << "control character";
    QTest::newRow("300 characters") << QString(300, u'x') << "" << "too long";
    QTest::newRow("too long only with the extension") << QString(252, u'a') << ".rpt" << "too long";
    // Each "é" takes two bytes in UTF-8, so 128 of them make 256 bytes and the name is too long at
    // only 128 characters.
    QTest::newRow("multi-byte characters count as bytes") << QString(128, QChar(0x00e9)) << "" << "too long";
}

void TestReportPaths::checkName()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, reason);
    const Status valid = ReportPaths::checkName(name, extension);
    QCOMPARE(valid.ok(), reason.isEmpty());
    // For accepted rows the reason is empty, which every string contains, so for them only the
    // ok() comparison above does any checking.
    QVERIFY2(valid.errorString().contains(reason), qPrintable(valid.errorString()));
}

ZEMV_TEST_MAIN(TestReportPaths)
#include "tst_reportpaths.moc"
