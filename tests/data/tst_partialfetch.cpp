#include "dbtest.h"
#include "zemvtest.h"

#include "data/dsn.h"
#include "data/fieldtype.h"
#include "data/query.h"

using namespace Zemv;

// A query read in parts (openPartly, fetchMore): the same rows, values and
// field types as one open(), whatever the parts; a stopped reading keeps its
// rows and frees the connection for the next statement.
class TestPartialFetch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsOpen_data();
    void sameAsOpen();
    void stopKeepsRowsAndFreesTheConnection();

private:
    std::unique_ptr<DSN> m_dsn;
};

namespace {

// Row 1 has no Extra: the expression column is typed by its first value, which
// comes after the first part when that part is one row.
const QString statement = QStringLiteral(
    "SELECT ItemID, Visit, CASE WHEN ItemID > 1 THEN ItemID * 0.5 END AS Extra FROM Rows ORDER BY ItemID");
const int rowCount = 1000;

QStringList texts(const RowSet &rows)
{
    QStringList all;
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            all << rows.text(r, c);
    return all;
}

} // namespace

void TestPartialFetch::initTestCase()
{
    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(QStringLiteral("sqlite"));
    QString error;
    m_dsn = ZemvDbTest::freshDsn(db, ZemvTest::makeTempFolder(), TableList(), &error);
    QVERIFY2(m_dsn, qPrintable(error));
    QVERIFY2(ZemvDbTest::execAll(*m_dsn,
                                 {QStringLiteral("CREATE TABLE Rows (ItemID INTEGER PRIMARY KEY, Visit DATE)"),
                                  QStringLiteral("INSERT INTO Rows WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL "
                                                 "SELECT i + 1 FROM k WHERE i < %1) "
                                                 "SELECT i, date('2026-01-05', '+' || i || ' days') FROM k")
                                      .arg(rowCount)},
                                 &error),
             qPrintable(error));
}

void TestPartialFetch::sameAsOpen_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("batch"); // -1: the rest at once

    QTest::newRow("one row, then one at a time") << 1 << 1;
    QTest::newRow("uneven parts") << 7 << 333;
    QTest::newRow("first part ends on the last row") << rowCount << 10;
    QTest::newRow("first part larger than the result") << rowCount + 1 << 10;
    QTest::newRow("the rest at once") << 50 << -1;
}

void TestPartialFetch::sameAsOpen()
{
    QFETCH(int, first);
    QFETCH(int, batch);
    Query whole(m_dsn.get());
    whole.setStatement(statement);
    QVERIFY2(whole.open(), qPrintable(whole.errorString()));

    Query parts(m_dsn.get());
    parts.setStatement(statement);
    QVERIFY2(parts.openPartly(first), qPrintable(parts.errorString()));
    QVERIFY(parts.isActive());
    QCOMPARE(parts.recordCount(), qMin(first, rowCount));
    // A first part of exactly the row count finds the end only on the next part.
    QCOMPARE(parts.canFetchMore(), first <= rowCount);
    int fetches = 0;
    while (parts.canFetchMore()) {
        const int before = parts.recordCount();
        const int got = parts.fetchMore(batch);
        QVERIFY2(got >= 0, qPrintable(parts.errorString()));
        QCOMPARE(parts.recordCount(), before + got);
        if (batch > 0)
            QVERIFY(got <= batch);
        QVERIFY(++fetches <= rowCount + 1);
    }
    QCOMPARE(parts.fetchMore(batch), 0);
    QCOMPARE(parts.recordCount(), rowCount);
    QCOMPARE(texts(parts.rowSet()), texts(whole.rowSet()));
    for (int c = 0; c < whole.fieldCount(); ++c)
        QCOMPARE(parts.field(c).fieldType, whole.field(c).fieldType);
    QCOMPARE(parts.field(2).fieldType, quint8(FieldType::Float));
}

void TestPartialFetch::stopKeepsRowsAndFreesTheConnection()
{
    Query parts(m_dsn.get());
    parts.setStatement(statement);
    QVERIFY(parts.openPartly(10));
    QCOMPARE(parts.fetchMore(15), 15);
    parts.stopFetching();
    QVERIFY(!parts.canFetchMore());
    QCOMPARE(parts.fetchMore(100), 0);
    QCOMPARE(parts.recordCount(), 25);
    QCOMPARE(parts.rowSet().text(24, 0), QStringLiteral("25"));
    QVERIFY(parts.isActive());

    // The statement no longer holds the database: a write goes through and
    // the query opens again from the start.
    Query write(m_dsn.get());
    write.setStatement(QStringLiteral("UPDATE Rows SET Visit = '2027-01-01' WHERE ItemID = 1"));
    QVERIFY2(write.exec(), qPrintable(write.errorString()));
    QVERIFY(parts.openPartly(3));
    QCOMPARE(parts.recordCount(), 3);
    QCOMPARE(parts.rowSet().text(0, 1), QStringLiteral("2027-01-01"));
    // Closing while reading ends the reading too.
    parts.close();
    QVERIFY(!parts.canFetchMore());
    QCOMPARE(parts.recordCount(), 0);
}

QTEST_GUILESS_MAIN(TestPartialFetch)
#include "tst_partialfetch.moc"
