/*
 * Checks that SqliteReader, reading an SQLite file forward through SqliteFile, agrees with a Query
 * over the same file opened as a data source. Each test first builds a fresh SQLite database in a
 * temporary folder through the data source and fills it with SQL. It then opens the same file with
 * SqliteFile, prepares a statement on SqliteReader and steps through it with next, reading cells
 * by index with value. The cases cover the field type reported for each declared column type,
 * refusal of missing, corrupt or non-SELECT input, and restart for reading the rows again.
 */
#include "dbtest.h"
#include "zemvtest.h"

#include "data/dsn.h"
#include "data/fieldtype.h"
#include "data/query.h"
#include "data/sqlitereader.h"

using namespace Zemv;

// An SQLite file read by the command line's forward reader and by a query of
// a data source: the same field type and the same values for every column,
// whatever its declared type.
class TestSqliteReader : public QObject
{
    Q_OBJECT
private slots:
    void sameAsQuery_data();
    void sameAsQuery();
    void refusals();
    void restartReadsAgain();
};

void TestSqliteReader::sameAsQuery_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QStringList>("literals");
    QTest::addColumn<int>("fieldType");

    // Each row pairs a declared column type with literals for its rows and the field type the
    // reader must report for column V. NULL and the empty text are included where a column can
    // hold them.
    QTest::newRow("VARCHAR with a length") << "VARCHAR(20)" << QStringList{"'O''Neil & Sons'", "NULL"}
                                           << int(FieldType::String);
    QTest::newRow("bare VARCHAR is unbounded text") << "VARCHAR" << QStringList{"'Open'", "''"} << int(FieldType::Memo);
    QTest::newRow("CHAR without a length is one character") << "CHAR" << QStringList{"'Y'"} << int(FieldType::String);
    QTest::newRow("TEXT") << "TEXT" << QStringList{"'a longer note'", "NULL"} << int(FieldType::Memo);
    QTest::newRow("NUMERIC with a scale") << "NUMERIC(10,2)" << QStringList{"1234.5", "0", "-7.25"} << int(FieldType::BCD);
    QTest::newRow("bare NUMERIC") << "NUMERIC" << QStringList{"7", "2.5"} << int(FieldType::BCD);
    // SQLite keeps such values as given, so a DATE column may hold a date-time or text that is no
    // date, and both readers must still agree on each one.
    QTest::newRow("DATE") << "DATE" << QStringList{"'2026-01-05'", "'2026-01-05 08:30:00'", "'not a date'"}
                          << int(FieldType::Date);
    QTest::newRow("DATETIME") << "DATETIME" << QStringList{"'2026-01-05 08:30:00'", "'2026-01-05'"}
                              << int(FieldType::DateTime);
    QTest::newRow("TIME") << "TIME" << QStringList{"'08:30'", "'23:59:59.250'"} << int(FieldType::Time);
    // The text 'true' in a BOOLEAN column checks that both sides convert a stored text the same
    // way.
    QTest::newRow("BOOLEAN") << "BOOLEAN" << QStringList{"1", "0", "'true'"} << int(FieldType::Boolean);
    QTest::newRow("INTEGER") << "INTEGER" << QStringList{"42", "NULL"} << int(FieldType::Integer);
    QTest::newRow("REAL") << "REAL" << QStringList{"0.5"} << int(FieldType::Float);
}

void TestSqliteReader::sameAsQuery()
{
    QFETCH(QString, declared);
    QFETCH(QStringList, literals);
    QFETCH(int, fieldType);

    const QString base = ZemvTest::makeTempFolder();
    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(QStringLiteral("sqlite"));
    QString error;
    std::unique_ptr<DSN> dsn = ZemvDbTest::freshDsn(db, base, TableList(), &error);
    QVERIFY2(dsn, qPrintable(error));
    QStringList statements{QStringLiteral("CREATE TABLE T (N INTEGER, V %1)").arg(declared)};
    for (int i = 0; i < literals.size(); ++i)
        statements << QStringLiteral("INSERT INTO T VALUES (%1, %2)").arg(i).arg(literals.at(i));
    QVERIFY2(ZemvDbTest::execAll(*dsn, statements, &error), qPrintable(error));

    // upper(V) adds an expression column, which the reader must type just as the query does.
    const QString sql = QStringLiteral("SELECT V, upper(V) AS Shout FROM T ORDER BY N");
    Query query(dsn.get());
    query.setStatement(sql);
    QVERIFY2(query.open(), qPrintable(query.errorString()));

    SqliteFile file;
    // aliasEntry gives the database path of the same file that freshDsn created under base, so the
    // reader opens exactly what the query read.
    ZEMV_VERIFY_OK(file.open(ZemvDbTest::aliasEntry(db, base).database));
    SqliteReader reader(&file);
    ZEMV_VERIFY_OK(reader.prepare(sql));

    const RowSet &rows = query.rowSet();
    // Column count, names, field types and sizes must match for every column, and column 0's type
    // must also equal the expected code.
    QCOMPARE(reader.columns().size(), qsizetype(rows.columnCount()));
    QCOMPARE(reader.columns().at(0).fieldType, fieldType);
    for (int c = 0; c < rows.columnCount(); ++c) {
        QCOMPARE(reader.columns().at(c).name, rows.column(c).name);
        QCOMPARE(reader.columns().at(c).fieldType, int(rows.column(c).fieldType));
        QCOMPARE(reader.columns().at(c).size, rows.column(c).size);
    }
    int row = 0;
    while (reader.next()) {
        QVERIFY(row < rows.rowCount());
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QVariant read = reader.value(c);
            const QVariant queried = rows.value(row, c);
            // Both equal values and equal QVariant types are required. The failure message shows
            // both values and their type names for the row and column.
            QVERIFY2(read == queried && read.typeId() == queried.typeId(),
                     qPrintable(QStringLiteral("row %1 column %2: %3 (%4) against %5 (%6)")
                                    .arg(row).arg(c)
                                    .arg(read.toString(), QString::fromLatin1(read.typeName()),
                                         queried.toString(), QString::fromLatin1(queried.typeName()))));
        }
        ++row;
    }
    // next returning false must mean the end of the rows, not an error, so errorString stays
    // empty.
    QVERIFY2(reader.errorString().isEmpty(), qPrintable(reader.errorString()));
    // The reader must give as many rows as the query, and both must match the number inserted.
    QCOMPARE(row, rows.rowCount());
    QCOMPARE(row, int(literals.size()));
}

void TestSqliteReader::refusals()
{
    const QString base = ZemvTest::makeTempFolder();
    SqliteFile missing;
    // A failed open must not create an empty database file on disk.
    QVERIFY(!missing.open(base + QStringLiteral("/missing.db")));
    QVERIFY(!QFile::exists(base + QStringLiteral("/missing.db"))); // never created

    // 4096 bytes of 'x' carry no SQLite header, so open must fail with the not-an-SQLite-database
    // message.
    QVERIFY(ZemvTest::writeFile(base + QStringLiteral("/junk.db"), QByteArray(4096, 'x')));
    SqliteFile junk;
    const Status opened = junk.open(base + QStringLiteral("/junk.db"));
    QVERIFY(!opened);
    QVERIFY2(opened.errorString().contains(QStringLiteral("is not an SQLite database")), qPrintable(opened.errorString()));

    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(QStringLiteral("sqlite"));
    QString error;
    std::unique_ptr<DSN> dsn = ZemvDbTest::freshDsn(db, base, TableList(), &error);
    QVERIFY2(dsn, qPrintable(error));
    QVERIFY(ZemvDbTest::execAll(*dsn, {QStringLiteral("CREATE TABLE T (N INTEGER)")}));
    SqliteFile file;
    ZEMV_VERIFY_OK(file.open(ZemvDbTest::aliasEntry(db, base).database));
    // valueOr gives an empty list if listing the tables fails, which the comparison would then
    // catch.
    QCOMPARE(file.tables().valueOr({}), QStringList{QStringLiteral("T")});
    SqliteReader reader(&file);
    // A DELETE and a malformed statement are both refused, and next on a reader with nothing
    // prepared returns false.
    QVERIFY(!reader.prepare(QStringLiteral("DELETE FROM T")));
    QVERIFY(!reader.prepare(QStringLiteral("SELEC nothing")));
    QVERIFY(!reader.next());
}

void TestSqliteReader::restartReadsAgain()
{
    const QString base = ZemvTest::makeTempFolder();
    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(QStringLiteral("sqlite"));
    QString error;
    std::unique_ptr<DSN> dsn = ZemvDbTest::freshDsn(db, base, TableList(), &error);
    QVERIFY2(dsn, qPrintable(error));
    QVERIFY(ZemvDbTest::execAll(*dsn, {QStringLiteral("CREATE TABLE T (N INTEGER)"),
                                       QStringLiteral("INSERT INTO T VALUES (1), (2)")}));
    SqliteFile file;
    ZEMV_VERIFY_OK(file.open(ZemvDbTest::aliasEntry(db, base).database));
    SqliteReader reader(&file);
    // An expression column is typed from its first value without losing that row.
    ZEMV_VERIFY_OK(reader.prepare(QStringLiteral("SELECT N * 2 AS Twice FROM T ORDER BY N")));
    QCOMPARE(reader.columns().at(0).fieldType, int(FieldType::Largeint));
    for (int pass = 0; pass < 2; ++pass) {
        // restart runs before the first pass as well, so it must work on a freshly prepared reader
        // and again after reading to the end.
        reader.restart();
        QList<qlonglong> seen;
        while (reader.next())
            seen.append(reader.value(0).toLongLong());
        QCOMPARE(seen, (QList<qlonglong>{2, 4}));
        // After next returns false, value gives an invalid QVariant rather than the last row's
        // cell.
        QVERIFY(!reader.value(0).isValid());
    }
}

ZEMV_TEST_MAIN(TestSqliteReader)
#include "tst_sqlitereader.moc"
