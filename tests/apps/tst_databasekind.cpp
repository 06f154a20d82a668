/*
 * A data-driven test of ZemvApps::databaseKindFromText. Each row pairs a --kind text with the kind
 * it should give, where 0 means the text must be refused. kinds then checks ok() against that, and
 * compares either the value or the start of the error message.
 */
#include "databasekind.h"
#include "zemvtest.h"

#include <QTest>

// --kind of zemvhost and zemvreport: a driver's name or the init record's number.
class TestDatabaseKind : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
};

void TestDatabaseKind::kinds_data()
{
    QTest::addColumn<QString>("text");
    // Since 0 marks a refusal, a row cannot expect kind 0 to be accepted. The "0" and "-1" rows
    // therefore expect refusal.
    QTest::addColumn<int>("kind"); // 0: refused
    QTest::newRow("sqlite") << "sqlite" << ZEMV_DBKIND_SQLITE;
    QTest::newRow("mysql in any letter case") << "MySQL" << ZEMV_DBKIND_MYSQL;
    QTest::newRow("postgresql") << "postgresql" << ZEMV_DBKIND_POSTGRESQL;
    // This row expects "odbc" to yield ZEMV_DBKIND_SYBASE.
    QTest::newRow("odbc takes the kind of an alias found nowhere") << "odbc" << ZEMV_DBKIND_SYBASE;
    // Numeric texts other than zero or negatives are expected back unchanged, whether or not they
    // match a named kind.
    QTest::newRow("a number passes through") << "106" << 106;
    QTest::newRow("the init record's 2") << "2" << 2;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("unknown driver") << "oracle" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestDatabaseKind::kinds()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    const Zemv::Result<int> parsed = ZemvApps::databaseKindFromText(text);
    // Success must match exactly the rows with a nonzero expected kind.
    QCOMPARE(parsed.ok(), kind != 0);
    if (kind != 0)
        QCOMPARE(parsed.value(), kind);
    else
        QVERIFY2(parsed.errorString().startsWith("--kind wants sqlite, mysql, postgresql, odbc"),
                 qPrintable(parsed.errorString()));
}

ZEMV_TEST_MAIN(TestDatabaseKind)
#include "tst_databasekind.moc"
