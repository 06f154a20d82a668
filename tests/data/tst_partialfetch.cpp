#include "dbtest.h"
#include "zemvtest.h"

#include "data/dsn.h"
#include "data/fieldtype.h"
#include "data/query.h"

using namespace Zemv;

// A query read in parts (openPartly, fetchMore), on every database: the same
// rows, values and field types as one open(), whatever the parts; a stopped
// reading keeps its rows and frees the connection for the next statement;
// another statement on the connection while a reading goes on runs, and the
// reading still ends with every row.
class TestPartialFetch : public QObject
{
    Q_OBJECT
private slots:
    void sameAsOpen_data();
    void sameAsOpen();
    void stopKeepsRowsAndFreesTheConnection_data() { ZemvDbTest::addDatabaseRows(); }
    void stopKeepsRowsAndFreesTheConnection();
    void otherStatementsWhileReading_data();
    void otherStatementsWhileReading();
};

namespace {

// Row 1 has no Extra: the expression column is typed by its first value, which
// comes after the first part when that part is one row.
const QString statement = QStringLiteral(
    "SELECT ItemID, Visit, CASE WHEN ItemID > 1 THEN ItemID * 0.5 END AS Extra FROM Visits ORDER BY ItemID");
const int rowCount = 1000;

QStringList texts(const RowSet &rows)
{
    QStringList all;
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            all << rows.text(r, c);
    return all;
}

// Visits 1..rowCount, one a day from 2026-01-06.
bool fill(DSN &dsn, QString *error)
{
    QStringList values;
    const QDate first(2026, 1, 6);
    for (int i = 1; i <= rowCount; ++i)
        values << QStringLiteral("(%1, '%2')").arg(i).arg(first.addDays(i - 1).toString(Qt::ISODate));
    return ZemvDbTest::execAll(dsn,
                               {QStringLiteral("CREATE TABLE Visits (ItemID INTEGER PRIMARY KEY, Visit DATE)"),
                                QStringLiteral("INSERT INTO Visits (ItemID, Visit) VALUES ") + values.join(u',')},
                               error);
}

// Reads what remains in parts of `batch`, checking each part's count.
void readRest(Query &parts, int batch)
{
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
}

} // namespace

#define ZEMV_FILLED_DSN(var)                                                                       \
    ZEMV_FRESH_DSN(var);                                                                           \
    {                                                                                              \
        QString fillError_;                                                                        \
        QVERIFY2(fill(*var, &fillError_), qPrintable(fillError_));                                 \
    }

void TestPartialFetch::sameAsOpen_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("batch"); // -1: the rest at once

    for (const ZemvDbTest::TestDatabase &d : ZemvDbTest::allDatabases()) {
        auto row = [&](const char *name) { return &QTest::newRow(qPrintable(d.label + QStringLiteral(": ") + QLatin1String(name))); };
        *row("one row, then one at a time") << d.label << 1 << 1;
        *row("uneven parts") << d.label << 7 << 333;
        *row("first part ends on the last row") << d.label << rowCount << 10;
        *row("first part larger than the result") << d.label << rowCount + 1 << 10;
        *row("the rest at once") << d.label << 50 << -1;
    }
}

void TestPartialFetch::sameAsOpen()
{
    QFETCH(int, first);
    QFETCH(int, batch);
    ZEMV_FILLED_DSN(dsn);
    Query whole(dsn.get());
    whole.setReadOnly(true);
    whole.setStatement(statement);
    QVERIFY2(whole.open(), qPrintable(whole.errorString()));
    QCOMPARE(whole.recordCount(), rowCount);

    Query parts(dsn.get());
    parts.setReadOnly(true);
    parts.setStatement(statement);
    QVERIFY2(parts.openPartly(first), qPrintable(parts.errorString()));
    QVERIFY(parts.isActive());
    QCOMPARE(parts.recordCount(), qMin(first, rowCount));
    // A first part of exactly the row count finds the end only on the next part.
    QCOMPARE(parts.canFetchMore(), first <= rowCount);
    readRest(parts, batch);
    QCOMPARE(parts.recordCount(), rowCount);
    QCOMPARE(texts(parts.rowSet()), texts(whole.rowSet()));
    for (int c = 0; c < whole.fieldCount(); ++c)
        QCOMPARE(parts.field(c).fieldType, whole.field(c).fieldType);
    if (dsnDb.driver == AliasEntry::SQLite)
        QCOMPARE(parts.field(2).fieldType, quint8(FieldType::Float));
}

void TestPartialFetch::stopKeepsRowsAndFreesTheConnection()
{
    ZEMV_FILLED_DSN(dsn);
    Query parts(dsn.get());
    parts.setReadOnly(true);
    parts.setStatement(statement);
    QVERIFY2(parts.openPartly(10), qPrintable(parts.errorString()));
    QCOMPARE(parts.fetchMore(15), 15);
    parts.stopFetching();
    QVERIFY(!parts.canFetchMore());
    QCOMPARE(parts.fetchMore(100), 0);
    QCOMPARE(parts.recordCount(), 25);
    QCOMPARE(parts.rowSet().text(24, 0), QStringLiteral("25"));
    QVERIFY(parts.isActive());

    // The statement no longer holds the database: a write goes through and
    // the query opens again from the start.
    Query write(dsn.get());
    write.setStatement(QStringLiteral("UPDATE Visits SET Visit = '2027-01-01' WHERE ItemID = 1"));
    QVERIFY2(write.exec(), qPrintable(write.errorString()));
    QVERIFY2(parts.openPartly(3), qPrintable(parts.errorString()));
    QCOMPARE(parts.recordCount(), 3);
    QCOMPARE(parts.rowSet().text(0, 1), QStringLiteral("2027-01-01"));
    // Closing while reading ends the reading too, and frees the connection.
    parts.close();
    QVERIFY(!parts.canFetchMore());
    QCOMPARE(parts.recordCount(), 0);
    QVERIFY2(write.exec(), qPrintable(write.errorString()));
}

void TestPartialFetch::otherStatementsWhileReading_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("readOnly");

    for (const ZemvDbTest::TestDatabase &d : ZemvDbTest::allDatabases()) {
        auto row = [&](const char *name) { return &QTest::newRow(qPrintable(d.label + QStringLiteral(": ") + QLatin1String(name))); };
        *row("a read-only count") << d.label << QStringLiteral("SELECT COUNT(*) FROM Visits") << true;
        *row("a write") << d.label << QStringLiteral("UPDATE Visits SET Visit = '2027-01-01' WHERE ItemID = 1")
                        << false;
        *row("a second reading in parts") << d.label << statement << true;
    }
}

void TestPartialFetch::otherStatementsWhileReading()
{
    QFETCH(QString, other);
    QFETCH(bool, readOnly);
    ZEMV_FILLED_DSN(dsn);
    Query whole(dsn.get());
    whole.setStatement(statement);
    QVERIFY2(whole.open(), qPrintable(whole.errorString()));

    Query parts(dsn.get());
    parts.setReadOnly(true);
    parts.setStatement(statement);
    QVERIFY2(parts.openPartly(10), qPrintable(parts.errorString()));
    QCOMPARE(parts.fetchMore(5), 5);

    Query second(dsn.get());
    second.setReadOnly(readOnly);
    second.setStatement(other);
    const bool ran = readOnly ? second.openPartly(20) : second.exec();
    QVERIFY2(ran, qPrintable(second.errorString()));
    if (readOnly)
        QVERIFY(second.recordCount() > 0);

    // The first reading goes on (or was completed) with every row, as read
    // before the other statement changed anything.
    readRest(parts, 100);
    QCOMPARE(parts.recordCount(), rowCount);
    QCOMPARE(texts(parts.rowSet()), texts(whole.rowSet()));
    if (readOnly) {
        readRest(second, 100);
        QVERIFY(second.recordCount() == 1 || second.recordCount() == rowCount);
    }
}

QTEST_GUILESS_MAIN(TestPartialFetch)
#include "tst_partialfetch.moc"
