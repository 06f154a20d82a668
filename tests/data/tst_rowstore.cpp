// The compact row store behind linked tables, on every database: texts come
// back as they went in (shared or not), and rows are found by key with
// trimmed text equality, in the table's order.

#include "zemvtest.h"
#include "dbtest.h"

#include "data/dsn.h"
#include "data/query.h"

using namespace Zemv;

class TestRowStore : public QObject
{
    Q_OBJECT
private slots:
    void findByKey_data();
    void findByKey();
};

namespace {

// A key equal to this marker is written to the table as SQL NULL rather than as text.
const QString nullKey = QStringLiteral("<NULL>");

// Turns a key into an SQL literal for the INSERT. INTEGER keys go in bare, and every other type is
// single-quoted with each embedded quote doubled, so it's becomes 'it''s'.
QString literal(const QString &keyType, const QString &key)
{
    if (key == nullKey)
        return QStringLiteral("NULL");
    if (keyType == QLatin1String("INTEGER"))
        return key;
    QString quoted = key;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Keys "V0".."V<distinct-1>" over and over: more distinct short texts than a
// column shares, so shared and stored texts mix in one column.
QStringList cycling(int rows, int distinct)
{
    QStringList keys;
    for (int i = 0; i < rows; ++i)
        keys.append(QStringLiteral("V%1").arg(i % distinct));
    return keys;
}

} // namespace

void TestRowStore::findByKey_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("keyType");
    QTest::addColumn<QStringList>("keys"); // in table order; nullKey for NULL
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QList<int>>("expected");

    // The two texts are 304 characters long and differ only in the case of the last letter, so
    // only a whole, case-sensitive comparison tells them apart.
    const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral(" end");
    const QString longOther = QString(300, QLatin1Char('x')) + QStringLiteral(" enD");
    for (const ZemvDbTest::TestDatabase &d : ZemvDbTest::allDatabases()) {
        // Each case is added once for every test database, and its name starts with the database
        // label.
        auto row = [&](const char *name) { return &QTest::newRow(qPrintable(d.label + QStringLiteral(": ") + QLatin1String(name))); };
        *row("blanks around the key and the value do not count") << d.label << QStringLiteral("VARCHAR(40)")
            << QStringList{"A", " A", "A  ", "B", "a", " A B "} << QStringLiteral(" A ") << QList<int>{0, 1, 2};
        *row("inner blanks and letter case count") << d.label << QStringLiteral("VARCHAR(40)")
            << QStringList{"A B", "AB", "a b", "A  B", " A B"} << QStringLiteral("A B") << QList<int>{0, 4};
        *row("integer keys match their decimal text") << d.label << QStringLiteral("INTEGER")
            << QStringList{"1", "2", "1", "10", "-1"} << QStringLiteral(" 1") << QList<int>{0, 2};
        *row("NULL and blank keys match an empty value") << d.label << QStringLiteral("VARCHAR(40)")
            << QStringList{nullKey, "x", "   ", nullKey} << QString() << QList<int>{0, 2, 3};
        *row("NULL keys do not match a text") << d.label << QStringLiteral("VARCHAR(40)")
            << QStringList{nullKey, "NULL", nullKey} << QStringLiteral("NULL") << QList<int>{1};
        *row("dates match their yyyy-MM-dd text") << d.label << QStringLiteral("DATE")
            << QStringList{"2026-01-05", "2026-01-06", "2026-01-05", nullKey} << QStringLiteral("2026-01-05") << QList<int>{0, 2};
        *row("long texts compare whole") << d.label << QStringLiteral("VARCHAR(400)")
            << QStringList{longText, longOther, longText} << longText << QList<int>{0, 2};
        *row("no row has the key") << d.label << QStringLiteral("VARCHAR(40)")
            << QStringList{"A", "B"} << QStringLiteral("C") << QList<int>{};
        *row("many distinct short texts: a shared one") << d.label << QStringLiteral("VARCHAR(40)")
            << cycling(2100, 1500) << QStringLiteral("V3") << QList<int>{3, 1503};
        *row("many distinct short texts: one past the shared ones") << d.label << QStringLiteral("VARCHAR(40)")
            << cycling(2100, 1500) << QStringLiteral("V1499") << QList<int>{1499};
    }
}

void TestRowStore::findByKey()
{
    // Each data row gets its own data source, so each case creates its table from nothing.
    ZEMV_FRESH_DSN(dsn);
    QFETCH(QString, keyType);
    QFETCH(QStringList, keys);
    QFETCH(QString, lookup);
    QFETCH(QList<int>, expected);

    QStringList values;
    // Builds one multi-row VALUES list such as (0, 'A'),(1, ' A'), with the list index as ID, so
    // ordering by ID restores the list order.
    for (int i = 0; i < keys.size(); ++i)
        values.append(QStringLiteral("(%1, %2)").arg(i).arg(literal(keyType, keys.at(i))));
    QVERIFY(ZemvDbTest::execAll(*dsn, {QStringLiteral("CREATE TABLE RowStoreKeys (ID INTEGER, K %1)").arg(keyType),
                                       QStringLiteral("INSERT INTO RowStoreKeys (ID, K) VALUES ") + values.join(QLatin1Char(','))}));
    Query q(dsn.get());
    q.setStatement(QStringLiteral("select ID, K from RowStoreKeys order by ID"));
    QVERIFY2(q.open(), qPrintable(q.errorString()));
    // The query's rowSet is the store under test, and column 1 is K.
    const RowSet &rows = q.rowSet();
    QCOMPARE(rows.rowCount(), int(keys.size()));
    for (int i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        // NULL must stay NULL rather than become empty text, even though findRows matches both
        // against an empty value.
        QCOMPARE(rows.isNull(i, 1), key == nullKey);
        // Servers may pad or keep blanks; the key's text is what matters.
        QCOMPARE(rows.text(i, 1).trimmed(), key == nullKey ? QString() : key.trimmed());
    }
    // Matching rows come back in table order.
    QCOMPARE(rows.findRows({1}, {lookup}), expected);
    // Asked again, the index built by the first lookup answers the same.
    QCOMPARE(rows.findRows({1}, {lookup}), expected);
}

ZEMV_TEST_MAIN(TestRowStore)
#include "tst_rowstore.moc"
