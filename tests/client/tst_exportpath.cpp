// Output names from the host and the windows: relative names go under the
// exports folder and cannot leave it.

#include "zemvtest.h"

#include "client/exportpath.h"

#include <QDir>

using namespace Zemv;

// Resolves names against a fresh exports folder and checks that a refused name comes with a
// non-empty reason.
class tst_ExportPath : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void linkOutOfTheFolder();
};

void tst_ExportPath::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // relative to the exports folder; empty: refused
    QTest::newRow("plain") << "Daily.pdf" << "Daily.pdf";
    // Backslashes become folder separators and dot parts collapse, so an accepted name always ends
    // up inside the folder.
    QTest::newRow("backslash folder") << "Sched\\Daily.csv" << "Sched/Daily.csv";
    QTest::newRow("dot parts") << "./a/./b.txt" << "a/b.txt";
    QTest::newRow("dot dot") << "../escape.csv" << "";
    QTest::newRow("backslash dot dot") << "Sched\\..\\..\\escape.csv" << "";
    // The path a/b/../../.. climbs three levels from a depth of two, so it is refused like a plain
    // leading "..".
    QTest::newRow("deep dot dot") << "a/b/../../../x.csv" << "";
    // A leading backslash, a drive letter and a server share are all refused.
    QTest::newRow("leading backslash") << "\\etc\\passwd" << "";
    QTest::newRow("drive letter") << "C:\\out.pdf" << "";
    QTest::newRow("server share") << "\\\\server\\share\\x.pdf" << "";
    // A name made only of spaces is refused.
    QTest::newRow("empty") << "  " << "";
}

void tst_ExportPath::names()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString exports = ZemvTest::makeTempFolder();
    const Result<QString> path = ExportPath::resolve(exports, name);
    QCOMPARE(path.ok(), !expected.isEmpty());
    if (path)
        QCOMPARE(path.value(), QDir::cleanPath(exports) + u'/' + expected);
    else
        QVERIFY(!path.errorString().isEmpty());
    // an absolute path is the host's own choice
    const Result<QString> absolute = ExportPath::resolve(exports, QStringLiteral("/tmp/x/../y.pdf"));
    QVERIFY(absolute.ok());
    QCOMPARE(absolute.value(), QStringLiteral("/tmp/y.pdf"));
}

void tst_ExportPath::linkOutOfTheFolder()
{
    const QString base = ZemvTest::makeTempFolder();
    const QString exports = base + QStringLiteral("/Exports");
    QVERIFY(QDir().mkpath(exports));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/elsewhere")));
    // Two links inside Exports point outside it: a folder link "out" and a file link "f.csv".
    QVERIFY(QFile::link(base + QStringLiteral("/elsewhere"), exports + QStringLiteral("/out")));
    QVERIFY(QFile::link(base + QStringLiteral("/elsewhere/f.csv"), exports + QStringLiteral("/f.csv")));
    QVERIFY(!ExportPath::resolve(exports, QStringLiteral("out\\x.csv")).ok());
    // A name through the linked folder is refused even when the folders below it do not exist yet.
    QVERIFY(!ExportPath::resolve(exports, QStringLiteral("out/new/deeper/x.csv")).ok());
    QVERIFY(!ExportPath::resolve(exports, QStringLiteral("f.csv")).ok());
    // A new subfolder that is not behind a link is accepted.
    QVERIFY(ExportPath::resolve(exports, QStringLiteral("new/x.csv")).ok());
}

ZEMV_TEST_MAIN(tst_ExportPath)
#include "tst_exportpath.moc"
