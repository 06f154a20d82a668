/*
 * Runs ConditionResolver against every test database built from the sample schema, checking how a
 * condition's field name is matched to a column of the listed tables. When the column is found,
 * resolve returns true, rewrites the name to the table list's spelling with its table prefix, and
 * sets the column's field type. When it is not found, it returns false and leaves both name and
 * type as stored. The same field is then run through resolveAll in a two-condition list. There it
 * must give the same name, succeed even when the field is unknown, and qualify a bare ItemID as
 * Sched.ItemID with type 3.
 */
#include "zemvtest.h"
#include "dbtest.h"

#include "data/tbldesc.h"
#include "query/conditionlist.h"
#include "query/conditionresolver.h"

using namespace Zemv;

class TestConditionResolver : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
};

void TestConditionResolver::resolve_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("resolvedName");
    QTest::addColumn<int>("resolvedType");

    // One case table is crossed with every database from allDatabases, so each database type is
    // held to the same expectations.
    struct Case {
        const char *name;
        QString field;
        bool found;
        QString resolvedName;
        int resolvedType;
    };
    // resolve builds its condition with type 16. An expected type of 16 therefore means the type
    // was left unchanged, and any other number is the resolved column's type.
    const QList<Case> cases = {
        {"qualified text field", "Sched.Status", true, "Sched.Status", 1},
        {"table part in another letter case takes the list's spelling", "SCHED.Date", true, "Sched.Date", 9},
        {"name without table is the descriptor's", "Start", true, "Sched.Start", 11},
        {"field of another listed table", "task.Qty", true, "Task.Qty", 3},
        {"link alias prefix keeps what was stored", "L1.Status", false, "L1.Status", 16},
        {"unknown field keeps what was stored", "Sched.NoSuch", false, "Sched.NoSuch", 16},
        {"table part that is not a plain name is not looked up", "Sched;drop.Status", false,
         "Sched;drop.Status", 16},
    };
    for (const ZemvDbTest::TestDatabase &db : ZemvDbTest::allDatabases()) {
        for (const Case &c : cases)
            QTest::addRow("%s: %s", qPrintable(db.label), c.name)
                << db.label << c.field << c.found << c.resolvedName << c.resolvedType;
    }
}

void TestConditionResolver::resolve()
{
    QFETCH(QString, field);
    QFETCH(bool, found);
    QFETCH(QString, resolvedName);
    QFETCH(int, resolvedType);
    // The macro opens a fresh connection named dsn over the sample table list. The schema must be
    // created before TblDesc reads the table descriptions from it.
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));

    TblDesc desc(dsn.get(), 0);
    Condition c(field, false, Condition::Equal, QStringLiteral("x"), false, 16);
    // resolve changes the condition in place and reports whether a matching column was found.
    QCOMPARE(ConditionResolver::resolve(&c, desc), found);
    QCOMPARE(c.fieldName(), resolvedName);
    QCOMPARE(int(c.fieldType()), resolvedType);

    // resolveAll resolves each condition on its own and always succeeds.
    ConditionList list;
    // The first condition carries the case's field. The second is a bare ItemID built with type 1,
    // which must come back qualified and with the column's type 3.
    list.append(new Condition(field, false, 0, QStringLiteral("x"), false, 16));
    list.append(new Condition(QStringLiteral("ItemID"), false, 0, QStringLiteral("1"), false, 1));
    QVERIFY(ConditionResolver::resolveAll(&list, desc));
    QCOMPARE(list.getAt(0)->fieldName(), resolvedName);
    QCOMPARE(list.getAt(1)->fieldName(), QStringLiteral("Sched.ItemID"));
    QCOMPARE(int(list.getAt(1)->fieldType()), 3);
}

ZEMV_TEST_MAIN(TestConditionResolver)
#include "tst_conditionresolver.moc"
