/*
 * Checks that stored condition lists, turned into WHERE clauses by ConditionWhereSource, pick the
 * same CondRows rows on every test database. dsnFor builds one DSN per database label, loads the
 * schema() rows, and caches it in m_dsns for every later data row; cleanupTestCase releases them.
 * sameRowsEverywhere opens an ID-only query for each condition string built by cond() and compares
 * the IDs it returns. refusedNamesNeverReachTheDatabase gives field names that carry SQL text,
 * expects openQuery to refuse them, and then expects all eight rows to still be there.
 */
#include "zemvtest.h"
#include "dbtest.h"

#include "data/query.h"
#include "data/tbldesc.h"
#include "query/conditionlist.h"
#include "query/conditionprompter.h"
#include "query/conditionwheresource.h"

#include <map>

using namespace Zemv;

// The same stored conditions, translated for SQLite, MariaDB and PostgreSQL,
// must select the same rows from the same data. Conditions are stored with
// type 1 throughout: the real field types come from each database.
namespace {

const QString table = QStringLiteral("CondRows");

// Date literal for today plus offset days in yyyy-MM-dd form, so day(-1) through day(2) give
// yesterday through the day after tomorrow.
QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList schema(const ZemvDbTest::TestDatabase &db)
{
    // Rows around today exercise @TODAY and @TOMORROW, including the exact
    // midnights where a date meets a date-time.
    const QString row = QStringLiteral("INSERT INTO CondRows VALUES (%1, %2, %3, %4, %5)");
    // Wraps a value in single quotes without escaping it, which is why row 3 passes its apostrophe
    // already doubled as O''Neil.
    const auto q = [](const QString &s) { return u'\'' + s + u'\''; };
    // Row 4 holds an empty Name and NULL everywhere else, and row 5 a NULL Name with Qty 0; the
    // empty-value, NULL and negation cases depend on telling those two apart. StartAt's column
    // type comes from dateTimeType(db) for each database.
    return {
        QStringLiteral("CREATE TABLE CondRows (ID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(40), "
                       "Qty INTEGER, DueDay DATE, StartAt %1)")
            .arg(ZemvDbTest::dateTimeType(db)),
        row.arg(1).arg(q("Open"), "5", q(day(-1)), q(day(-1) + " 10:00:00")),
        row.arg(2).arg(q("open job"), "10", q(day(0)), q(day(0) + " 00:00:00")),
        row.arg(3).arg(q("O''Neil"), "-3", q(day(1)), q(day(1) + " 00:00:00")),
        row.arg(4).arg(q(""), "NULL", "NULL", "NULL"),
        row.arg(5).arg("NULL", "0", q(day(2)), q(day(0) + " 23:59:59")),
        // The backslash is doubled only where the server reads escapes in literals.
        row.arg(6).arg(db.driver == AliasEntry::MySQL ? q("a\\\\b 50%") : q("a\\b 50%"), "7",
                       q("2004-03-15"), q("2004-03-15 14:05:09")),
        row.arg(7).arg(q("CLOSED"), "12", q("2004-03-16"), q("2004-03-15 14:05:10")),
        row.arg(8).arg(q("Ab_cd"), "100", q("2004-03-14"), q("2004-03-16 00:00:00")),
    };
}

// fieldPart,negated,op,escaped value,case,level,connector (type left to the database)
QString cond(const QString &field, int op, const QString &value, bool negated = false,
             bool caseSensitive = false, int level = 0, int connector = 0)
{
    // Builds one stored item: qualified field, negated flag, op, value, case flag, type 1, level
    // and connector, closed by a tilde, so concatenated results form a list. In the cases below op
    // 0 is equal, 1 contain, 2 start with, 3 at most, 4 at least and 5 a connector item. The
    // expected rows read connector 1 as OR with the item before and 0 as AND.
    return QStringLiteral("CondRows.%1,%2,%3,%4,%5,1,%6,%7~")
        .arg(field)
        .arg(negated ? 1 : 0)
        .arg(op)
        .arg(value)
        .arg(caseSensitive ? 1 : 0)
        .arg(level)
        .arg(connector);
}

// Answers every prompt with 10 and never cancels, so ?Minimum in the prompted value case becomes
// Qty at least 10.
class FixedPrompter : public ConditionPrompter
{
public:
    bool promptCondition(Condition *c) override
    {
        c->setValue(QStringLiteral("10"));
        return true;
    }
};

// Marks cases that are expected to fail on MariaDB only; None compares normally everywhere.
enum Known { None, MySqlCaseInsensitive, MySqlMonthEnd };

} // namespace

class TestConditionSqlDb : public QObject
{
    Q_OBJECT

private slots:
    void sameRowsEverywhere_data();
    void sameRowsEverywhere();
    void refusedNamesNeverReachTheDatabase_data();
    void refusedNamesNeverReachTheDatabase();
    void cleanupTestCase();

private:
    DSN *dsnFor(const QString &label, QString *error, bool *skip);
    std::map<QString, std::unique_ptr<DSN>> m_dsns;
};

// Returns the cached DSN for label or builds one: a fresh DSN over CondRows keyed by ID in a new
// temp folder, followed by the schema statements. On failure it returns nullptr with error set,
// and with skip set as freshDsn reports it. Nothing is cached then, so a later data row tries
// again.
DSN *TestConditionSqlDb::dsnFor(const QString &label, QString *error, bool *skip)
{
    auto it = m_dsns.find(label);
    if (it != m_dsns.end())
        return it->second.get();
    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(label);
    TableList tables;
    tables.append(table, QStringLiteral("ID"));
    std::unique_ptr<DSN> dsn = ZemvDbTest::freshDsn(db, ZemvTest::makeTempFolder(), tables, error, skip);
    if (!dsn || !ZemvDbTest::execAll(*dsn, schema(db), error))
        return nullptr;
    // m_dsns keeps ownership; the raw pointer handed out stays valid until cleanupTestCase.
    return (m_dsns[label] = std::move(dsn)).get();
}

void TestConditionSqlDb::cleanupTestCase()
{
    // Runs once after all data rows, which share these DSNs and their rows.
    m_dsns.clear();
}

void TestConditionSqlDb::sameRowsEverywhere_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("known");

    struct Case {
        const char *name;
        QString stored;
        QList<int> ids;
        // Most cases leave this at None; only the case-sensitive mismatches and the month-end
        // @TOMORROW cases set it.
        Known known = None;
    };
    // True only when today is the last day of a month, because tomorrow is then day 1.
    const bool monthEnd = QDate::currentDate().addDays(1).day() == 1;
    // Expected IDs are traced against schema(). For number at most, Qty <= 5 keeps rows 1 (5), 3
    // (-3) and 5 (0), while row 4's NULL Qty drops out both plainly and negated, so number not at
    // most gives 2, 6, 7 and 8. The date-time bounds run from 2004-03-15 14:05:10 to the midnight
    // of 2004-03-16, keeping rows 7 and 8 but not row 6, one second earlier. For OR into a nested
    // AND, closed gives row 7 and Qty at least 10 AND DueDay up to 2004-03-16 gives 7 and 8.
    const QList<Case> cases = {
        {"text equal ignoring case", cond("Name", 0, "OPEN"), {1}},
        {"text equal, case-sensitive match", cond("Name", 0, "Open", false, true), {1}},
        {"text equal, case-sensitive mismatch", cond("Name", 0, "open", false, true), {}, MySqlCaseInsensitive},
        {"text with an apostrophe", cond("Name", 0, "o\\'neil"), {3}},
        {"quote in a value stays a value", cond("Name", 0, "x\\'; DELETE FROM CondRows; --"), {}},
        {"contain ignoring case", cond("Name", 1, "OPEN"), {1, 2}},
        {"contain, case-sensitive", cond("Name", 1, "b", false, true), {2, 6, 8}},
        {"contain, case-sensitive mismatch", cond("Name", 1, "B", false, true), {}, MySqlCaseInsensitive},
        {"does not contain leaves out NULL", cond("Name", 1, "open", true), {3, 4, 6, 7, 8}},
        {"contain a backslash", cond("Name", 1, "\\\\"), {6}},
        {"start with", cond("Name", 2, "o"), {1, 2, 3}},
        {"start with keeps the _ wildcard", cond("Name", 2, "ab_"), {8}},
        {"text empty is blank or NULL", cond("Name", 0, ""), {4, 5}},
        {"text not empty is neither", cond("Name", 0, "", true), {1, 2, 3, 6, 7, 8}},
        {"number equal", cond("Qty", 0, "7"), {6}},
        {"number at most", cond("Qty", 3, "5"), {1, 3, 5}},
        {"number at least", cond("Qty", 4, "10"), {2, 7, 8}},
        {"number not at most", cond("Qty", 3, "5", true), {2, 6, 7, 8}},
        {"number not at least", cond("Qty", 4, "7", true), {1, 3, 5}},
        {"number empty", cond("Qty", 0, ""), {4}},
        {"number not empty", cond("Qty", 0, "", true), {1, 2, 3, 5, 6, 7, 8}},
        {"date equal", cond("DueDay", 0, "3/15/2004"), {6}},
        {"date bounds", cond("DueDay", 4, "03/15/2004") + cond("DueDay", 3, "2004-03-16"), {6, 7}},
        {"date empty", cond("DueDay", 0, ""), {4}},
        {"date-time equal", cond("StartAt", 0, "3/15/2004 2:05:09 PM"), {6}},
        {"date-time bounds, date-only bound is midnight",
         cond("StartAt", 4, "3/15/2004 14:05:10") + cond("StartAt", 3, "3/16/2004"), {7, 8}},
        {"@TODAY on a date", cond("DueDay", 0, "@TODAY"), {2}},
        {"from @TODAY on a date", cond("DueDay", 4, "@TODAY"), {2, 3, 5}},
        {"up to @TOMORROW on a date", cond("DueDay", 3, "@TOMORROW"), {1, 2, 3, 6, 7, 8},
         monthEnd ? MySqlMonthEnd : None},
        {"@TODAY on a date-time is its midnight", cond("StartAt", 0, "@TODAY"), {2}},
        {"between @TODAY and @TOMORROW on a date-time",
         cond("StartAt", 4, "@TODAY") + cond("StartAt", 3, "@TOMORROW"), {2, 3, 5},
         monthEnd ? MySqlMonthEnd : None},
        {"OR into a nested AND",
         cond("Name", 0, "closed") + cond("Qty", 4, "10", false, false, 1, 1)
             + cond("DueDay", 3, "3/16/2004", false, false, 1, 0),
         {7, 8}},
        {"nested OR then AND",
         cond("Name", 2, "o", false, false, 1) + cond("Qty", 0, "7", false, false, 1, 1)
             + cond("DueDay", 4, "@TODAY"),
         {2, 3}},
        {"connector item", cond("Name", 0, "open") + cond("Name", 5, "") + cond("Qty", 0, "7"), {1, 6}},
        {"prompted value", cond("Qty", 4, "?Minimum"), {2, 7, 8}},
        {"unqualified name is the table's", QStringLiteral("Qty,0,0,12,0,1,0,0~"), {7}},
    };
    // Every case runs once per database under the name "label: case"; known goes in as an int
    // column.
    for (const ZemvDbTest::TestDatabase &db : ZemvDbTest::allDatabases()) {
        for (const Case &c : cases)
            QTest::addRow("%s: %s", qPrintable(db.label), c.name) << db.label << c.stored << c.ids << int(c.known);
    }
}

void TestConditionSqlDb::sameRowsEverywhere()
{
    QFETCH(QString, db);
    QFETCH(QString, stored);
    QFETCH(QList<int>, ids);
    QFETCH(int, known);
    const ZemvDbTest::TestDatabase database = ZemvDbTest::database(db);
    // An unavailable server skips its rows instead of failing them.
    if (!database.available)
        QSKIP(qPrintable(database.skipReason));
    QString error;
    bool skip = false;
    DSN *dsn = dsnFor(db, &error, &skip);
    // A DSN that could not be built skips when skip was set, and otherwise fails with error.
    if (!dsn && skip)
        QSKIP(qPrintable(error));
    QVERIFY2(dsn, qPrintable(error));

    ConditionList list;
    ZEMV_VERIFY_OK(list.fromText(stored));
    FixedPrompter prompter;
    // FixedPrompter supplies the value for any prompted item, here ?Minimum.
    ConditionWhereSource where(list, &prompter);
    TblDesc desc(dsn, 0);
    desc.setOwnsDataSet(true);
    // Selects only ID; found collects it in the order the rows come back, and QCOMPARE on lists is
    // order-sensitive against the ascending expected lists.
    Query *q = desc.openQuery(QStringLiteral("ID"), &where, table + QStringLiteral(".ID"), QString());
    QVERIFY2(q, qPrintable(desc.errorString()));
    QList<int> found;
    for (q->first(); !q->eof(); q->next())
        found << q->value(0).toInt();

    // QEXPECT_FAIL with Continue covers only the next check. A mismatch there counts as an
    // expected failure, and a match on MariaDB becomes an unexpected pass, which QtTest reports as
    // a failure.
    if (db == QLatin1String("mysql") && known == MySqlCaseInsensitive)
        QEXPECT_FAIL("", "MariaDB's default collation compares text without regard to case, "
                         "so a case-sensitive condition also matches other letter cases", Continue);
    if (db == QLatin1String("mysql") && known == MySqlMonthEnd)
        QEXPECT_FAIL("", "CURDATE()+1 is a number on MariaDB; on the last day of a month it is no date", Continue);
    QCOMPARE(found, ids);
}

void TestConditionSqlDb::refusedNamesNeverReachTheDatabase_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("stored");
    for (const ZemvDbTest::TestDatabase &db : ZemvDbTest::allDatabases()) {
        // Both names stand where a field goes and parse without complaint, so only building the
        // WHERE clause can stop them.
        QTest::addRow("%s: statement as a host parameter name", qPrintable(db.label))
            << db.label << QStringLiteral("x; drop table CondRows,0,0,1,0,1,0,0~");
        QTest::addRow("%s: comment after a qualified name", qPrintable(db.label))
            << db.label << QStringLiteral("CondRows.ID=1 --,0,0,1,0,1,0,0~");
    }
}

void TestConditionSqlDb::refusedNamesNeverReachTheDatabase()
{
    QFETCH(QString, db);
    QFETCH(QString, stored);
    const ZemvDbTest::TestDatabase database = ZemvDbTest::database(db);
    if (!database.available)
        QSKIP(qPrintable(database.skipReason));
    QString error;
    bool skip = false;
    DSN *dsn = dsnFor(db, &error, &skip);
    if (!dsn && skip)
        QSKIP(qPrintable(error));
    QVERIFY2(dsn, qPrintable(error));

    ConditionList list;
    QVERIFY(list.fromText(stored));
    ConditionWhereSource where(list);
    TblDesc desc(dsn, 0);
    desc.setOwnsDataSet(true);
    // openQuery must fail before anything is sent, and the refusal must show in errorString.
    QCOMPARE(desc.openQuery(QString(), &where, QString(), QString()), nullptr);
    QVERIFY2(desc.errorString().contains(QStringLiteral("is not a plain field name")), qPrintable(desc.errorString()));

    // The table is still there with all its rows.
    TblDesc check(dsn, 0);
    check.setOwnsDataSet(true);
    // A plain query with no condition counts the rows.
    Query *q = check.openQuery(QString(), QString(), QString());
    QVERIFY2(q, qPrintable(check.errorString()));
    QCOMPARE(q->recordCount(), 8);
}

ZEMV_TEST_MAIN(TestConditionSqlDb)
#include "tst_conditionsql_db.moc"
