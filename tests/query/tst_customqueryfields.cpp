/*
 * Checks CustomQueryFields::fieldList on each test database loaded with the sample schema. It
 * returns the qualified, upper-case fields of the tables the statement reads, main table first,
 * together with a Status that carries the reason when it stops. After each case, the Task row
 * count shows that no statement changed the data.
 */
#include "zemvtest.h"
#include "dbtest.h"

#include "data/query.h"
#include "data/tbldesc.h"
#include "query/customqueryfields.h"

using namespace Zemv;

class TestCustomQueryFields : public QObject
{
    Q_OBJECT

private slots:
    void fieldList_data();
    void fieldList();
};

void TestCustomQueryFields::fieldList_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("error");

    const QString sched = QStringLiteral("Sched.ITEMID,Sched.DATE,Sched.START,Sched.STATUS,Sched.CUSTOMER,"
                                         "Sched.MECHID,Sched.HOURS,Sched.NOTES");
    const QString task = QStringLiteral("Task.TASKID,Task.SCHEDID,Task.LINENO,Task.DESCR,Task.QTY,Task.PRICE");
    for (const ZemvDbTest::TestDatabase &db : ZemvDbTest::allDatabases()) {
        const char *l = qPrintable(db.label);
        QTest::addRow("%s: main table then joined table", l)
            << db.label << "select * from Sched s join Task t on s.ItemID = t.SchedID" << true
            << sched + u',' + task << "";
        QTest::addRow("%s: parenthesised table", l) << db.label << "select * from (Sched)" << true << sched << "";
        QTest::addRow("%s: empty statement", l) << db.label << "" << true << "" << "";
        // On an unknown table, the fields gathered before it stay in the list, and only the start
        // of the error is fixed.
        QTest::addRow("%s: unknown joined table keeps what came before", l)
            << db.label << "select * from Sched join NoSuch on 1=1" << false << sched
            << "Error getting field list: ";
        // Sched;delete is refused as a table name, so no field list comes back at all.
        QTest::addRow("%s: table word that is not a plain name", l)
            << db.label << "select * from Sched;delete from Task" << false << ""
            << "Error getting field list: \"Sched;delete\" is not a plain table name";
    }
}

void TestCustomQueryFields::fieldList()
{
    QFETCH(QString, sql);
    QFETCH(bool, ok);
    QFETCH(QString, fields);
    QFETCH(QString, error);
    // ZEMV_FRESH_DSN_WITH declares dsn and dsnDb, which are used below.
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString why;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &why), qPrintable(why));

    QStringList list;
    const Status listed = CustomQueryFields::fieldList(dsn.get(), sql, &list);
    why = listed.errorString();
    QCOMPARE(listed.ok(), ok);
    QCOMPARE(list.join(u','), fields);
    // Only a prefix is compared, so the rest of the message may vary by database.
    QVERIFY2(error.isEmpty() ? why.isEmpty() : why.startsWith(error), qPrintable(why));
    QCOMPARE(why.isEmpty(), ok);
    // Nothing was run for a refused word: Task still has all its rows.
    TblDesc task(dsn.get(), 1);
    task.setOwnsDataSet(true);
    Query *q = task.openQuery(QString(), QString(), QString());
    QVERIFY2(q, qPrintable(task.errorString()));
    // 9 is the number of Task rows that the sample schema inserts.
    QCOMPARE(q->recordCount(), 9);
}

ZEMV_TEST_MAIN(TestCustomQueryFields)
#include "tst_customqueryfields.moc"
