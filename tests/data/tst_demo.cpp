// demo/make_demo.sh builds a base folder the data layer opens through its
// alias registry: every configured table exists and reads.

#include "zemvtest.h"

#include "core/initext.h"
#include "core/logs.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tbldesc.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using namespace Zemv;

// Qt test case whose single slot runs the demo build script and then checks its output through the
// data layer.
class TestDemo : public QObject
{
    Q_OBJECT
private slots:
    void buildsAndOpens();
};

void TestDemo::buildsAndOpens()
{
    // The test is skipped, not failed, when no sqlite3 executable is on the search path.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the sqlite3 command is not installed");
    const QString script = QStringLiteral(ZEMV_DEMO_SCRIPT);
    // The space in the folder name makes the script run on a path that holds a space.
    const QString base = ZemvTest::makeTempFolder() + QStringLiteral("/demo base");
    for (int run = 0; run < 2; ++run) { // idempotent: the second run rebuilds the same folder
        QProcess p;
        p.start(QStringLiteral("sh"), {script, base});
        QVERIFY(p.waitForFinished(60000));
        // A nonzero exit fails the test and reports the script's standard error.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }
    QVERIFY(QFileInfo(base + QStringLiteral("/Reports/Sched")).isDir());
    QVERIFY(QFileInfo(base + QStringLiteral("/Reports/Mechanics")).isDir());
    // After both runs the temporary database file must be gone.
    QVERIFY(!QFile::exists(base + QStringLiteral("/.zemvdemo.db.tmp")));
    const QList<QByteArray> lines = ZemvTest::readFile(base + QStringLiteral("/ResourceTbl.txt")).split('\n');
    // The split also yields an empty last piece if the file ends in a newline, so this counts up
    // to one piece more than the real lines.
    QVERIFY(lines.size() >= 12);
    for (const QByteArray &l : lines)
        if (!l.isEmpty()) {
            // Each non-empty line has exactly three tab-separated fields, and the last is at most
            // 40 bytes.
            QCOMPARE(l.count('\t'), 2);
            QVERIFY(l.mid(l.lastIndexOf('\t') + 1).size() <= 40);
        }

    TableList tables;
    QVERIFY(tables.loadFile(base + QStringLiteral("/Zemvora.ini")));
    QCOMPARE(tables.count(), 6);
    QCOMPARE(tables.tableName(0), QStringLiteral("Sched"));
    QCOMPARE(tables.keyFields(3), QStringLiteral("AddrID"));
    QCOMPARE(tables.keyFields(4), QString());

    // Setting ZEMV_ALIASES to empty gives the variable the same value on every machine.
    qputenv("ZEMV_ALIASES", QByteArray());
    DSN dsn(QStringLiteral("ZemvDemo"), DbType::SQLite, Session(base));
    dsn.setTableList(tables);
    QVERIFY2(dsn.open(), qPrintable(dsn.errorString()));
    const QStringList names = dsn.tableNames().valueOr({});
    // Each configured table must be listed by the DSN, open as a query and hold at least one
    // record.
    for (const auto &e : tables.entries()) {
        QVERIFY2(names.contains(e.name), qPrintable(e.name));
        TblDesc d(&dsn, tables.tableNumber(e.name));
        std::unique_ptr<Query> q(d.openQuery(QString(), QString(), QString()));
        QVERIFY2(q, qPrintable(d.errorString()));
        QVERIFY(q->recordCount() > 0);
    }
    TblDesc sched(&dsn, 0);
    // Ordering by ItemID puts the record with ItemID 1 first, which the key string check below
    // relies on.
    std::unique_ptr<Query> q(sched.openQuery(QString(), QString(), QStringLiteral("Order By Sched.ItemID")));
    QVERIFY(q);
    QVERIFY(q->recordCount() >= 200);
    QCOMPARE(q->value(QStringLiteral("Date")).typeId(), QMetaType::QDate);
    QCOMPARE(q->value(QStringLiteral("Start")).typeId(), QMetaType::QDateTime);
    QCOMPARE(dsn.keyString(*q, QString()), QStringLiteral("ItemID=1"));
    // A clean open and query pass must leave no Errors.log in the base folder.
    QVERIFY(!QFile::exists(base + QStringLiteral("/Errors.log")));
}

ZEMV_TEST_MAIN(TestDemo)
#include "tst_demo.moc"
