// The data layer against every available database: SQLite always, MariaDB
// and PostgreSQL when scripts/test-servers.sh has started them.

#include "zemvtest.h"
#include "dbtest.h"

#include "core/logs.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tbldesc.h"

#include <QDir>
#include <QRegularExpression>

using namespace Zemv;

namespace {

// Reads the error log of a test's base folder; tests compare the result with an empty string to
// show that nothing was logged.
QString errorLogText(const QString &base)
{
    return QString::fromUtf8(ZemvTest::readFile(QDir(base).filePath(QStringLiteral("Errors.log"))));
}

// Every entry of the log in the error log's format.
bool wellFormedLog(const QString &log)
{
    // The whole text must be one or more entries. Each entry is a header line of time stamp,
    // version, empty brackets and Class:Method():message, then optionally a DETAILS line and
    // further detail lines. A detail line must be empty or not start with "[", because a line
    // starting with "[" would begin the next entry.
    static const QRegularExpression entry(QStringLiteral(
        R"(\A(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d V1\.00\] \[\] [A-Za-z]+:[A-Za-z]+\(\):[^\n]*\n(DETAILS: [^\n]*\n([^\[\n][^\n]*\n|\n)*)?)+\z)"));
    return entry.match(log).hasMatch();
}

// Servers report unquoted names in different letter case, so listings are compared in upper case.
QStringList upperNames(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out.append(n.toUpper());
    return out;
}

} // namespace

// Each slot whose _data function calls addDatabaseRows runs once for every database row, so one
// body covers SQLite, MariaDB and PostgreSQL.
class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void missingSqliteFile();
    void notADatabaseFile();
    void unknownAlias();
    void unknownDriver();
    void wrongPassword_data() { ZemvDbTest::addDatabaseRows(); }
    void wrongPassword();
    void openAndClose_data() { ZemvDbTest::addDatabaseRows(); }
    void openAndClose();
    void tableListing_data() { ZemvDbTest::addDatabaseRows(); }
    void tableListing();
    void ownerPrefixInListing();
    void descriptions_data() { ZemvDbTest::addDatabaseRows(); }
    void descriptions();
    void descriptionCache_data() { ZemvDbTest::addDatabaseRows(); }
    void descriptionCache();
    void fieldLookups_data() { ZemvDbTest::addDatabaseRows(); }
    void fieldLookups();
    void keyStrings_data() { ZemvDbTest::addDatabaseRows(); }
    void keyStrings();
    void openQuery_data() { ZemvDbTest::addDatabaseRows(); }
    void openQuery();
    void datesReadBackAsDates_data() { ZemvDbTest::addDatabaseRows(); }
    void datesReadBackAsDates();
    void linkedTableFilter_data() { ZemvDbTest::addDatabaseRows(); }
    void linkedTableFilter();
    void parameters_data() { ZemvDbTest::addDatabaseRows(); }
    void parameters();
    void failuresLogged_data() { ZemvDbTest::addDatabaseRows(); }
    void failuresLogged();
    void createTable_data() { ZemvDbTest::addDatabaseRows(); }
    void createTable();
    void createTableFailures_data() { ZemvDbTest::addDatabaseRows(); }
    void createTableFailures();
    void updatableInsert_data() { ZemvDbTest::addDatabaseRows(); }
    void updatableInsert();
};

// --- bad input ------------------------------------------------------------------

void TestDatabase::missingSqliteFile()
{
    const QString base = ZemvTest::makeTempFolder();
    const Session session(base);
    // The alias's relative Database path is taken from the base folder, as the logged path below
    // shows.
    ZemvTest::writeFile(base + QStringLiteral("/Aliases.ini"), "[Gone]\nDriver=sqlite\nDatabase=missing.db\n");
    DSN dsn(QStringLiteral("Gone"), DbType::SQLite, session);
    QVERIFY(!dsn.open());
    QVERIFY(!dsn.isConnected());
    QVERIFY(dsn.errorString().startsWith(QStringLiteral("Database file not found: ")));
    // The open must not create the missing file the way a plain SQLite open would.
    QVERIFY(!QFile::exists(base + QStringLiteral("/missing.db"))); // never created
    const QString log = errorLogText(base);
    QVERIFY2(wellFormedLog(log), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("] [] DSN:Open():Database file not found: ") + base
                         + QStringLiteral("/missing.db\n")));
    // A single line feed in the whole log means exactly one entry and no DETAILS line.
    QCOMPARE(log.count(QLatin1Char('\n')), 1); // no details line
}

void TestDatabase::notADatabaseFile()
{
    const QString base = ZemvTest::makeTempFolder();
    const Session session(base);
    ZemvTest::writeFile(base + QStringLiteral("/Aliases.ini"), "[Junk]\nDriver=sqlite\nDatabase=junk.db\n"
                                                                "[Dir]\nDriver=sqlite\nDatabase=.\n");
    ZemvTest::writeFile(base + QStringLiteral("/junk.db"), QByteArray(5000, 'x'));
    DSN dsn(QStringLiteral("Junk"), DbType::SQLite, session);
    QVERIFY(!dsn.open());
    QVERIFY2(dsn.errorString().contains(QStringLiteral("not a database")), qPrintable(dsn.errorString()));
    // The failed open must leave the junk file as it was; all 5000 bytes are compared.
    QCOMPARE(ZemvTest::readFile(base + QStringLiteral("/junk.db")), QByteArray(5000, 'x')); // untouched
    DSN dir(QStringLiteral("Dir"), DbType::SQLite, session);
    QVERIFY(!dir.open());
    QVERIFY(dir.errorString().startsWith(QStringLiteral("Not a database file")));
    QVERIFY(wellFormedLog(errorLogText(base)));
}

void TestDatabase::unknownAlias()
{
    const QString base = ZemvTest::makeTempFolder();
    const Session session(base);
    // With an empty configuration folder and ODBC pointed at the base, the alias can be found
    // nowhere. These variables stay set for the rest of this test process.
    qputenv("XDG_CONFIG_HOME", ZemvTest::makeTempFolder().toUtf8());
    qputenv("ODBCSYSINI", base.toUtf8()); // no system data sources either
    qputenv("ODBCINI", (base + QStringLiteral("/odbc.ini")).toUtf8());
    DSN dsn(QStringLiteral("NoSuchAlias"), DbType::Sybase, session);
    QVERIFY(!dsn.open());
    QVERIFY(!dsn.errorString().isEmpty());
    // With no alias found, the data source falls back to the ODBC driver.
    QCOMPARE(dsn.driver(), AliasEntry::ODBC);
    const QString log = errorLogText(base);
    QVERIFY2(wellFormedLog(log), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("] [] DSN:Open():")));
    QVERIFY(!dsn.isConnected());
}

void TestDatabase::unknownDriver()
{
    const QString base = ZemvTest::makeTempFolder();
    const Session session(base);
    // A driver name the alias reader does not know makes the open fail, with a log entry naming
    // the alias.
    ZemvTest::writeFile(base + QStringLiteral("/Aliases.ini"), "[Odd]\nDriver=oracle\nDatabase=x\n");
    DSN dsn(QStringLiteral("Odd"), DbType::SQLite, session);
    QVERIFY(!dsn.open());
    QVERIFY(errorLogText(base).contains(QStringLiteral("DSN:Open():Alias Odd in ")));
}

void TestDatabase::wrongPassword()
{
    QFETCH(QString, db);
    const ZemvDbTest::TestDatabase d = ZemvDbTest::database(db);
    // SQLite has no login to refuse, and servers that are not running are skipped with the
    // helper's reason.
    if (d.driver == AliasEntry::SQLite)
        QSKIP("SQLite has no login");
    if (!d.available)
        QSKIP(qPrintable(d.skipReason));
    const QString base = ZemvTest::makeTempFolder();
    const Session session(base);
    AliasEntry e = ZemvDbTest::aliasEntry(d, base);
    e.database = d.database;
    // The test's entry is used with the server's database and no extra options, while the login
    // below supplies a wrong password.
    e.options.clear();
    DSN dsn(QStringLiteral("ZemvTest"), d.dbType, session);
    dsn.setLogin(d.user, QStringLiteral("not-the-password"), QStringLiteral("ZemvTest"), QString(), QString());
    QVERIFY(!dsn.open(e));
    QVERIFY(!dsn.isConnected());
    QVERIFY(!dsn.errorString().isEmpty());
    const QString log = errorLogText(base);
    QVERIFY2(wellFormedLog(log), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("] [] DSN:Open():")));
    // The refused password must not be copied into the log text.
    QVERIFY2(!log.contains(QStringLiteral("not-the-password")), qPrintable(log));
}

// --- connection -----------------------------------------------------------------

void TestDatabase::openAndClose()
{
    // ZEMV_FRESH_DSN declares dsn together with dsnDb and dsnBase, which the lines below use for
    // the database row and the base folder.
    ZEMV_FRESH_DSN(dsn);
    QVERIFY(dsn->isConnected());
    QVERIFY(dsn->open()); // a second open keeps the connection
    QCOMPARE(dsn->name(), QStringLiteral("ZemvTest"));
    QCOMPARE(dsn->dbType(), dsnDb.dbType);
    QCOMPARE(dsn->reportsFolder(), dsnBase + QStringLiteral("/Reports"));
    // Backslash escapes in string literals are on only for the MySQL driver.
    QCOMPARE(dsn->backslashEscapes(), dsnDb.driver == AliasEntry::MySQL);
    QVERIFY(dsn->sessionName().startsWith(QStringLiteral("zemv-session-")));

    // Two data sources live side by side under their own sessions.
    DSN second(QStringLiteral("ZemvTest"), dsnDb.dbType, dsn->session());
    second.setLogin(dsnDb.user, dsnDb.password, QStringLiteral("ZemvTest"), QString(), QString());
    QVERIFY2(second.open(), qPrintable(second.errorString()));
    // Both sources share one Session, yet each gets a session name of its own.
    QVERIFY(second.sessionName() != dsn->sessionName());

    Query q(dsn.get());
    q.setStatement(QStringLiteral("select 1"));
    QVERIFY(q.prepare());
    // Closing the first source must leave the second connected, and must turn the prepared query's
    // open into a plain "Not connected" failure.
    dsn->close();
    QVERIFY(!dsn->isConnected());
    QVERIFY(!q.open());
    QCOMPARE(q.errorString(), QStringLiteral("Not connected to the database"));
    QVERIFY(second.isConnected());
    // Neither the second open, the close nor the failed query open writes to the error log.
    QCOMPARE(errorLogText(dsnBase), QString());
}

// --- listing and descriptions ------------------------------------------------------

void TestDatabase::tableListing()
{
    ZEMV_FRESH_DSN(dsn);
    Result<QStringList> names = dsn->tableNames();
    QVERIFY(names);
    // A fresh database lists no tables; after the sample schema has run, exactly SCHED and TASK
    // appear.
    QCOMPARE(names.value(), QStringList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));
    names = dsn->tableNames();
    QVERIFY(names);
    QCOMPARE(upperNames(names.value()), (QStringList{"SCHED", "TASK"}));
}

void TestDatabase::ownerPrefixInListing()
{
    const QString base = ZemvTest::makeTempFolder();
    const Session session(base);
    // A zero-byte file opens as an empty SQLite database.
    ZemvTest::writeFile(base + QStringLiteral("/db.sqlite"), QByteArray());
    ZemvTest::writeFile(base + QStringLiteral("/Aliases.ini"), "[L]\nDriver=sqlite\nDatabase=db.sqlite\n");
    DSN sybase(QStringLiteral("L"), DbType::Sybase, session);
    QVERIFY(sybase.open());
    QVERIFY(ZemvDbTest::execAll(sybase, {QStringLiteral("create table \"dbo.Sched\" (a integer)"),
                                         QStringLiteral("create table Task (a integer)")}));
    // With the Sybase type, the "dbo." owner prefix is taken off the quoted table name; with the
    // MySQL type below, the same table is listed with its prefix.
    QCOMPARE(sybase.tableNames().valueOr({}), (QStringList{"Task", "Sched"}));
    DSN mysql(QStringLiteral("L"), DbType::MySQL, session);
    QVERIFY(mysql.open());
    QCOMPARE(mysql.tableNames().valueOr({}), (QStringList{"Task", "dbo.Sched"}));
}

void TestDatabase::descriptions()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));
    QVERIFY2(ZemvDbTest::execAll(*dsn, {QStringLiteral("create table Extra (Amount NUMERIC(10,2), Code CHAR(3), "
                                                       "Flag BOOLEAN, Big BIGINT, At TIME)")},
                                 &error),
             qPrintable(error));
    TableInfo *info = dsn->tableInfo(QStringLiteral("Sched"));
    QVERIFY2(info, qPrintable(dsn->errorString()));
    QCOMPARE(info->tableName(), QStringLiteral("Sched"));
    QCOMPARE(info->keyFields(), QStringLiteral("ItemID"));
    // Field names are the column names in upper case; sizes are set only for String fields, where
    // they give the declared length.
    const struct { const char *name; int type; int size; } expected[] = {
        {"ITEMID", FieldType::Integer, 0}, {"DATE", FieldType::Date, 0},    {"START", FieldType::DateTime, 0},
        {"STATUS", FieldType::String, 12}, {"CUSTOMER", FieldType::String, 40}, {"MECHID", FieldType::Smallint, 0},
        {"HOURS", FieldType::Float, 0},    {"NOTES", FieldType::Memo, 0}};
    QCOMPARE(info->fieldCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const FieldInfo *f = info->field(i);
        QCOMPARE(f->fieldName, QLatin1String(expected[i].name));
        QCOMPARE(f->columnName.toUpper(), f->fieldName);
        QCOMPARE(f->tableName, QStringLiteral("Sched"));
        // On a wrong type the message shows the field, the type number and the declared column
        // type, to help tell servers apart.
        QVERIFY2(f->dataType == expected[i].type,
                 qPrintable(QStringLiteral("%1: %2 (%3)").arg(f->fieldName).arg(f->dataType).arg(f->declaredType)));
        QCOMPARE(f->size, expected[i].size);
    }
    TableInfo *extra = dsn->tableInfo(QStringLiteral("Extra"));
    QVERIFY2(extra, qPrintable(dsn->errorString()));
    QCOMPARE(int(extra->findField(QStringLiteral("amount"))->dataType), int(FieldType::BCD));
    // For NUMERIC(10,2) the size is the scale, 2, not the precision.
    QCOMPARE(extra->findField(QStringLiteral("Amount"))->size, 2);
    QCOMPARE(int(extra->findField(QStringLiteral("CODE"))->dataType), int(FieldType::String));
    QCOMPARE(extra->findField(QStringLiteral("CODE"))->size, 3);
    QCOMPARE(int(extra->findField(QStringLiteral("FLAG"))->dataType), int(FieldType::Boolean));
    QCOMPARE(int(extra->findField(QStringLiteral("BIG"))->dataType), int(FieldType::Largeint));
    QCOMPARE(int(extra->findField(QStringLiteral("AT"))->dataType), int(FieldType::Time));
    QCOMPARE(extra->keyFields(), QString()); // not in the table list

    // auto-increment columns from CreateTable's AutoInc
    TblDesc auto_(dsn.get(), 50);
    // Index 50 has no entry in the table list, so the name is set by hand; "ID=AutoInc" must read
    // back as an AutoInc field.
    auto_.setTableName(QStringLiteral("AutoT"));
    QVERIFY2(auto_.createTable({QStringLiteral("ID=AutoInc"), QStringLiteral("Name=Char(10)")}, nullptr),
             qPrintable(auto_.errorString()));
    TableInfo *autoInfo = dsn->tableInfo(QStringLiteral("AutoT"));
    QVERIFY2(autoInfo, qPrintable(dsn->errorString()));
    QCOMPARE(int(autoInfo->findField(QStringLiteral("ID"))->dataType), int(FieldType::AutoInc));
    QCOMPARE(autoInfo->findField(QStringLiteral("Name"))->size, 10);
}

void TestDatabase::descriptionCache()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QVERIFY(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb)));
    TableInfo *sched = dsn->tableInfo(QStringLiteral("Sched"));
    QVERIFY(sched);
    // The cache is keyed without regard to letter case, so both spellings return the same object.
    QCOMPARE(dsn->tableInfo(QStringLiteral("sched")), sched);
    QCOMPARE(dsn->tableInfo(QStringLiteral("SCHED")), sched);
    TableInfo *task = dsn->tableInfo(QStringLiteral("task"));
    QVERIFY(task);
    QCOMPARE(task->tableName(), QStringLiteral("task")); // as first asked for
    // The key fields come from the table list entry even though the table was asked for in lower
    // case.
    QCOMPARE(task->keyFields(), QStringLiteral("TaskID"));
    QCOMPARE(dsn->cachedTableInfos(), (QList<TableInfo *>{task, sched})); // newest first

    // A missing table: an error the first time, an empty entry in the cache after.
    QVERIFY(!dsn->tableInfo(QStringLiteral("NoSuchTable")));
    QVERIFY(!dsn->errorString().isEmpty());
    // The failed lookup above left an entry with no fields, so asking again succeeds, and the
    // cache now holds three entries.
    TableInfo *missing = dsn->tableInfo(QStringLiteral("NOSUCHTABLE"));
    QVERIFY(missing);
    QCOMPARE(missing->fieldCount(), 0);
    QCOMPARE(dsn->cachedTableInfos().size(), 3);
    // A name that is not an identifier never reaches SQL.
    QVERIFY(!dsn->tableInfo(QStringLiteral("Sched; drop table Sched")));
    // The name is checked before any SQL is built, so Sched survives and nothing goes to the log.
    QVERIFY(dsn->errorString().startsWith(QStringLiteral("Invalid table name")));
    QVERIFY(dsn->tableInfo(QStringLiteral("Sched"))); // still there
    QCOMPARE(errorLogText(dsnBase), QString()); // descriptions report to the caller, not the log
}

void TestDatabase::fieldLookups()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QVERIFY(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb)));
    const Result<QStringList> task = dsn->fieldNames(1);
    QVERIFY(task);
    // Each name is the list's table spelling, a dot and the upper-case field name, in column
    // order.
    QCOMPARE(task.value(), (QStringList{"Task.TASKID", "Task.SCHEDID", "Task.LINENO", "Task.DESCR", "Task.QTY",
                                       "Task.PRICE"}));
    const Result<QStringList> sched = dsn->fieldNames(0);
    QVERIFY(sched);
    QCOMPARE(sched.value().size(), 8);
    QCOMPARE(sched.value().first(), QStringLiteral("Sched.ITEMID"));
    // Index 50 is past the table list and gives an error.
    QVERIFY(!dsn->fieldNames(50));

    // The table part is matched without regard to case and the result carries the list's spelling.
    // A name without a table part, or with an unknown field, finds nothing.
    const FieldInfo *f = dsn->findFieldInfo(QStringLiteral("SCHED.Customer"));
    QVERIFY(f);
    QCOMPARE(f->fieldName, QStringLiteral("CUSTOMER"));
    QCOMPARE(f->tableName, QStringLiteral("Sched")); // the list's spelling
    QVERIFY(!dsn->findFieldInfo(QStringLiteral("Customer")));
    QVERIFY(!dsn->findFieldInfo(QStringLiteral("Sched.Nope")));

    // Index 0 is Sched. An unqualified name, or one with a qualifier such as "tb.", is looked up
    // there, but a qualifier naming a listed table such as Task switches to that table, which has
    // no Status.
    QCOMPARE(dsn->findTableField(0, QStringLiteral("Status"))->fieldName, QStringLiteral("STATUS"));
    QCOMPARE(dsn->findTableField(0, QStringLiteral("tb.Status"))->fieldName, QStringLiteral("STATUS"));
    QCOMPARE(dsn->findTableField(0, QStringLiteral("Task.Descr"))->tableName, QStringLiteral("Task"));
    QVERIFY(!dsn->findTableField(0, QStringLiteral("Task.Status")));
}

void TestDatabase::keyStrings()
{
    TableList tables = ZemvDbTest::sampleTableList();
    // Appended after Sched and Task, these tables take the indexes 2, 3 and 4 used below; the
    // blank after the comma in the key list does not reach the key strings.
    tables.append(QStringLiteral("KeyT"), QStringLiteral("ItemID, LineID"));
    tables.append(QStringLiteral("NoKeys"), QString());
    tables.append(QStringLiteral("Odd"), QStringLiteral("ItemID,Missing"));
    ZEMV_FRESH_DSN_WITH(dsn, tables);
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn,
                                 {QStringLiteral("create table KeyT (ItemID INTEGER, LineID VARCHAR(20), Name VARCHAR(20))"),
                                  QStringLiteral("insert into KeyT values (5, NULL, 'x')"),
                                  QStringLiteral("insert into KeyT values (6, 'A&B C', 'y')"),
                                  QStringLiteral("insert into KeyT values (7, 'a,b', 'z')"),
                                  QStringLiteral("insert into KeyT values (8, 'say \"hi\"\n', 'w')"),
                                  QStringLiteral("create table NoKeys (ItemID INTEGER)"),
                                  QStringLiteral("insert into NoKeys values (1)"),
                                  QStringLiteral("create table Odd (ItemID INTEGER)"),
                                  QStringLiteral("insert into Odd values (3)")},
                                 &error),
             qPrintable(error));
    TblDesc desc(dsn.get(), 2);
    // Ordered by ItemID so the four rows come as 5, 6, 7, 8, the order the checks below walk
    // through.
    Query *q = desc.openQuery(QString(), QString(), QStringLiteral("Order By KeyT.ItemID"));
    QVERIFY2(q, qPrintable(desc.errorString()));
    std::unique_ptr<Query> owner(q);
    QCOMPARE(q->recordCount(), 4);
    // A NULL key value leaves the value after "=" empty.
    QCOMPARE(dsn->keyString(*q, QStringLiteral("KeyT")), QStringLiteral("ItemID=5,LineID="));
    q->next();
    // The table name is matched without regard to case; "&" and the blank are written as %26 and
    // %20.
    QCOMPARE(dsn->keyString(*q, QStringLiteral("keyt")), QStringLiteral("ItemID=6,LineID=A%26B%20C"));
    q->next();
    // A comma inside the value makes the whole "LineID=..." item quoted, so it cannot be split as
    // two items.
    QCOMPARE(dsn->keyString(*q, QString()), QStringLiteral("ItemID=7,\"LineID=a,b\"")); // objectName = KeyT
    q->next();
    QCOMPARE(dsn->keyString(*q, QString()), QStringLiteral("ItemID=8,\"LineID=say%20%22hi%22% A\"")); // the blank of "% A" quotes the item

    TblDesc none(dsn.get(), 3);
    std::unique_ptr<Query> nq(none.openQuery(QString(), QString(), QString()));
    QVERIFY(nq);
    // A table with no key fields in the list gives an empty key string.
    QCOMPARE(dsn->keyString(*nq, QString()), QString());

    TblDesc odd(dsn.get(), 4);
    std::unique_ptr<Query> oq(odd.openQuery(QString(), QString(), QString()));
    QVERIFY(oq);
    // A listed key column that the table lacks still appears, with an empty value.
    QCOMPARE(dsn->keyString(*oq, QString()), QStringLiteral("ItemID=3,Missing="));
}

// --- queries ----------------------------------------------------------------------

void TestDatabase::openQuery()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QVERIFY(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb)));
    TblDesc desc(dsn.get(), 0);
    Query *first = desc.openQuery(QString(), QString(), QString());
    QVERIFY2(first, qPrintable(desc.errorString()));
    std::unique_ptr<Query> firstOwner(first);
    // The table is aliased by its own name, and the empty WHERE and ORDER parts leave two blank
    // lines.
    QCOMPARE(first->statement(), QStringLiteral("Select Sched.* from Sched Sched\n\n"));
    QCOMPARE(first->recordCount(), 6);
    QCOMPARE(first->fieldCount(), 8);
    QCOMPARE(first->objectName(), QStringLiteral("Sched"));
    // The descriptor keeps a pointer to its latest query, but the caller owns the query, hence the
    // unique_ptr.
    QCOMPARE(desc.dataSet(), first);

    Query *second = desc.openQuery(QStringLiteral("Sched.ItemID, Sched.Status"),
                                   QStringLiteral("Sched.Status = 'Open'"), QStringLiteral("Order By Sched.ItemID DESC"));
    QVERIFY2(second, qPrintable(desc.errorString()));
    std::unique_ptr<Query> secondOwner(second);
    QCOMPARE(second->statement(), QStringLiteral("Select Sched.ItemID, Sched.Status from Sched Sched\n\n"
                                                 "where Sched.Status = 'Open'\nOrder By Sched.ItemID DESC"));
    QCOMPARE(second->recordCount(), 3);
    // Open schedules in descending ItemID start with 6 and then 4; field lookup by name ignores
    // case, as "itemid" shows.
    QCOMPARE(second->text(0), QStringLiteral("6"));
    second->next();
    QCOMPARE(second->value(QStringLiteral("itemid")).toLongLong(), 4);
    // the first query stays open and unreferenced by the descriptor
    QCOMPARE(desc.dataSet(), second);
    QVERIFY(first->isActive());
    QCOMPARE(first->recordCount(), 6);

    // the condition form: order text qualified, extra WHERE in parentheses
    FunctionWhereSource where(true, [](TblDesc &d) -> Result<QString> {
        return QStringLiteral(" %1.MechID = 3").arg(d.tableName());
    });
    // Here the first argument is an order text, which gets qualified with the table. The WHERE
    // comes from the source's callback and the extra condition is added in parentheses; together
    // they leave one row, ItemID 1.
    std::unique_ptr<Query> third(desc.openQuery(QStringLiteral("Date DESC"), &where, QString(),
                                                QStringLiteral("Sched.Hours > 1")));
    QVERIFY2(third, qPrintable(desc.errorString()));
    QCOMPARE(third->recordCount(), 1);
    QCOMPARE(third->value(QStringLiteral("ItemID")).toLongLong(), 1);

    // a complete statement with an empty table name
    TblDesc custom(dsn.get(), 50);
    // With index 50 the table name is empty, so the first argument is taken as a whole statement
    // and only " \n\n" is appended to it.
    std::unique_ptr<Query> fourth(custom.openQuery(QStringLiteral("SELECT count(*) AS N FROM Sched"), QString(),
                                                   QString()));
    QVERIFY2(fourth, qPrintable(custom.errorString()));
    QCOMPARE(fourth->statement(), QStringLiteral("SELECT count(*) AS N FROM Sched \n\n"));
    QCOMPARE(fourth->value(0).toLongLong(), 6);

    // ownsDataSet: the descriptor deletes its last query
    {
        TblDesc owning(dsn.get(), 1);
        owning.setOwnsDataSet(true);
        // The query is not handed to a unique_ptr, because the owning descriptor deletes it when
        // it leaves this scope.
        QVERIFY(owning.openQuery(QString(), QString(), QString()));
    }
    // activate false: built, not opened
    TblDesc lazy(dsn.get(), 1);
    lazy.setActivate(false);
    std::unique_ptr<Query> idle(lazy.openQuery(QString(), QString(), QString()));
    QVERIFY(idle);
    QVERIFY(!idle->isActive());
    QVERIFY(idle->open());
    // Nine Task rows, the same total as linkedTableFilter's groups of 3, 2 and 4.
    QCOMPARE(idle->recordCount(), 9);
    QCOMPARE(errorLogText(dsnBase), QString());
}

void TestDatabase::datesReadBackAsDates()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QVERIFY(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb)));
    Query q(dsn.get());
    q.setStatement(QStringLiteral("select ItemID, Date, Start, Hours, Notes, Customer from Sched order by ItemID"));
    QVERIFY2(q.open(), qPrintable(q.errorString()));
    QCOMPARE(q.recordCount(), 6);
    // Date columns come back as QDate and QDateTime values whatever the server's own type, and
    // their text is in ISO form.
    QCOMPARE(q.value(1), QVariant(QDate(2026, 1, 5)));
    QCOMPARE(q.value(2), QVariant(QDateTime(QDate(2026, 1, 5), QTime(8, 0))));
    QCOMPARE(q.text(1), QStringLiteral("2026-01-05"));
    QCOMPARE(q.text(2), QStringLiteral("2026-01-05 08:00:00"));
    QCOMPARE(q.value(3).toDouble(), 1.5);
    QCOMPARE(int(q.field(1).fieldType), int(FieldType::Date));
    QCOMPARE(int(q.field(2).fieldType), int(FieldType::DateTime));
    QVERIFY(q.seek(1));
    QCOMPARE(q.text(5), QStringLiteral("O'Neil & Sons"));
    QVERIFY(q.seek(2));
    // Row 2 has NULL Notes: its value is null and its text is empty.
    QVERIFY(q.value(4).isNull());
    QCOMPARE(q.text(4), QString());
    // Only rows 0 to 5 exist, so seeking 6 fails and leaves the position at 2.
    QVERIFY(!q.seek(6));
    QCOMPARE(q.at(), 2);
    q.next();
    q.next();
    q.next();
    q.next();
    // From row 2, the fourth next passes row 5, so the query is at its end and values are invalid.
    QVERIFY(q.eof());
    QVERIFY(!q.value(0).isValid());
}

void TestDatabase::linkedTableFilter()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QVERIFY(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb)));
    TblDesc sched(dsn.get(), 0), task(dsn.get(), 1);
    std::unique_ptr<Query> master(sched.openQuery(QString(), QString(), QStringLiteral("Order By Sched.ItemID")));
    std::unique_ptr<Query> detail(task.openQuery(QString(), QString(), QStringLiteral("Order By Task.TaskID")));
    QVERIFY(master && detail);
    const int schedId = detail->fieldIndex(QStringLiteral("SchedID"));
    // For each Sched row in ItemID order, these are the Task row indexes, in TaskID order, whose
    // SchedID text equals that ItemID; the empty entries are schedules with no tasks.
    const QList<int> expected[] = {{0, 1, 2}, {3, 4}, {}, {5, 6, 7, 8}, {}, {}};
    for (int i = 0; !master->eof(); master->next(), ++i)
        QCOMPARE(detail->rowSet().findRows({schedId}, {master->text(QStringLiteral("ItemID"))}), expected[i]);
}

void TestDatabase::parameters()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QVERIFY(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb)));
    Query q(dsn.get());
    q.setStatement(QStringLiteral("select ItemID from Sched -- :NotAParam\n"
                                  "where Status = :St and ItemID >= :Min and ':x' <> Customer and ItemID <> :Min + 2 "
                                  "/* :Nor */ order by ItemID"));
    // Names inside comments and quotes are skipped, and the repeated :Min is listed once, in order
    // of first use.
    QCOMPARE(q.parameterNames(), (QStringList{"St", "Min"}));
    QVERIFY(!q.open());
    QCOMPARE(q.errorString(), QStringLiteral("Parameter 'St' has no value"));
    // Binding matches parameter names without regard to case.
    q.bindValue(QStringLiteral("st"), QStringLiteral("Open"));
    q.bindValue(QStringLiteral("MIN"), QStringLiteral("2"), FieldType::Integer);
    QVERIFY2(q.open(), qPrintable(q.errorString()));
    // Status Open with ItemID at least 2 and not 4 leaves only ItemID 6.
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.value(0).toLongLong(), 6);
    // re-run with other values on the prepared statement
    q.bindValue(QStringLiteral("Min"), 0, FieldType::Integer);
    QVERIFY(q.open());
    // The same prepared statement opens again with Min 0, which gives 3 rows.
    QCOMPARE(q.recordCount(), 3);

    // a date parameter typed by the collection
    TblDesc desc(dsn.get(), 50);
    QueryParams params;
    // A Date-typed entry has its text converted before it is bound; desc.openQuery fills :From
    // from this collection.
    params.set(QStringLiteral("From"), QStringLiteral("01/07/2026"), FieldType::Date);
    desc.setParams(&params);
    std::unique_ptr<Query> dated(desc.openQuery(QStringLiteral("select ItemID from Sched where Date >= :From"),
                                                QString(), QStringLiteral("order by ItemID")));
    QVERIFY2(dated, qPrintable(desc.errorString()));
    QCOMPARE(dated->recordCount(), 4);
    QCOMPARE(dated->value(0).toLongLong(), 3);

    // PostgreSQL casts are not parameters
    if (dsnDb.driver == AliasEntry::PostgreSQL) {
        Query cast(dsn.get());
        // "::text" is a cast, so only :Suffix counts as a parameter.
        cast.setStatement(QStringLiteral("select ItemID::text || :Suffix from Sched where ItemID = 1"));
        cast.bindValue(QStringLiteral("Suffix"), QStringLiteral("!"));
        QVERIFY2(cast.open(), qPrintable(cast.errorString()));
        QCOMPARE(cast.text(0), QStringLiteral("1!"));
    }

    // a statement parameter without an entry fails the whole OpenQuery, logged
    std::unique_ptr<Query> missing(desc.openQuery(QStringLiteral("select * from Sched where Date <= :Until"),
                                                  QString(), QString()));
    QVERIFY(!missing);
    QCOMPARE(desc.errorString(), QStringLiteral("Parameter 'Until' has no value"));
    // The DETAILS line is the built statement with " \n\n" from the empty where and order parts,
    // followed by the line feed that ends the entry.
    QVERIFY(errorLogText(dsnBase).contains(
        QStringLiteral("TblDesc:OpenQuery():Parameter 'Until' has no value\nDETAILS: select * from Sched where Date <= :Until \n\n\n")));
    // a bad value for its type fails too
    params.set(QStringLiteral("From"), QStringLiteral("not a date"), FieldType::Date);
    QVERIFY(!desc.openQuery(QStringLiteral("select ItemID from Sched where Date >= :From"), QString(), QString()));
    // The error message quotes the value that would not convert.
    QVERIFY(desc.errorString().contains(QStringLiteral("not a date")));
}

void TestDatabase::failuresLogged()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    TblDesc desc(dsn.get(), 0);
    QVERIFY(!desc.tableExists()); // a missing table is no error
    QCOMPARE(errorLogText(dsnBase), QString());

    // A failed ExecSQL and a failed OpenQuery each log their own entry, with the SQL as DETAILS.
    QVERIFY(!desc.execSQL(QStringLiteral("drop table NoSuchTable")));
    const QString execError = desc.errorString();
    QVERIFY(!execError.isEmpty());
    QVERIFY(!desc.openQuery(QString(), QString(), QString()));
    const QString openError = desc.errorString();
    QVERIFY(!openError.isEmpty());

    QString log = errorLogText(dsnBase);
    QVERIFY2(wellFormedLog(log), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("] [] TblDesc:ExecSQL():") + execError
                          + QStringLiteral("\nDETAILS: drop table NoSuchTable\n")),
             qPrintable(log));
    // OpenQuery's DETAILS is the statement it built for Sched, blank lines included.
    QVERIFY2(log.contains(QStringLiteral("] [] TblDesc:OpenQuery():") + openError
                          + QStringLiteral("\nDETAILS: Select Sched.* from Sched Sched\n\n\n")),
             qPrintable(log));

    // an existence check on a closed connection is an error, logged
    QVERIFY(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb)));
    QVERIFY(desc.tableExists());
    TblDesc lower(dsn.get(), 50);
    lower.setTableName(QStringLiteral("SCHED"));
    QVERIFY(lower.tableExists()); // table names compare without regard to case
    dsn->close();
    // With the connection closed the same check fails, and unlike the missing-table case it is
    // logged, as the last entry.
    QVERIFY(!desc.tableExists());
    log = errorLogText(dsnBase);
    QVERIFY(log.endsWith(QStringLiteral("] [] TblDesc:TableExists():Not connected to the database\n")));
    QVERIFY(wellFormedLog(log));
}

// --- table creation -------------------------------------------------------------------

void TestDatabase::createTable()
{
    ZEMV_FRESH_DSN(dsn);
    TblDesc desc(dsn.get(), 50);
    desc.setTableName(QStringLiteral("Messages"));
    QVERIFY(!desc.tableExists());
    // Each field is Name=Type and each index is Name=Column; the leading "@" makes the index
    // unique, as the duplicate insert below shows.
    const QStringList fields{"ID_Txt=Char(20)", "ID=Integer", "Descr=Char(40)"};
    const QStringList indexes{"@IX_ID=ID"};
    QVERIFY2(desc.createTable(fields, &indexes), qPrintable(desc.errorString()));
    QVERIFY(desc.tableExists());
    const Result<QStringList> names = dsn->tableNames();
    QVERIFY(names);
    QCOMPARE(upperNames(names.value()), QStringList{QStringLiteral("MESSAGES")});
    TableInfo *info = dsn->tableInfo(QStringLiteral("Messages"));
    QVERIFY(info);
    QCOMPARE(info->fieldCount(), 3);
    QCOMPARE(int(info->field(0)->dataType), int(FieldType::String));
    QCOMPARE(info->field(0)->size, 20);
    QCOMPARE(int(info->field(1)->dataType), int(FieldType::Integer));
    QCOMPARE(info->field(2)->size, 40);
    // the unique index holds
    QVERIFY(desc.execSQL(QStringLiteral("insert into Messages (ID_Txt, ID, Descr) values ('A', 1, 'one')")));
    // A second row with ID 1 breaks the unique index, so it is refused.
    QVERIFY(!desc.execSQL(QStringLiteral("insert into Messages (ID_Txt, ID, Descr) values ('B', 1, 'two')")));
    // the neutral vocabulary, per database type
    TblDesc neutral(dsn.get(), 50);
    neutral.setTableName(QStringLiteral("Neutral"));
    // Neutral type names are mapped to each database's own types and must read back as the
    // matching field types.
    QVERIFY2(neutral.createTable({"ID=AutoInc", "D=Date", "T=DateTime", "F=Double", "M=Memo"}, nullptr),
             qPrintable(neutral.errorString()));
    TableInfo *n = dsn->tableInfo(QStringLiteral("Neutral"));
    QVERIFY(n);
    const int types[] = {FieldType::AutoInc, FieldType::Date, FieldType::DateTime, FieldType::Float, FieldType::Memo};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(int(n->field(i)->dataType), types[i]);
}

void TestDatabase::createTableFailures()
{
    ZEMV_FRESH_DSN(dsn);
    TblDesc empty(dsn.get(), 50);
    empty.setTableName(QStringLiteral("EmptyT"));
    if (dsnDb.driver == AliasEntry::PostgreSQL) {
        QVERIFY(empty.createTable({}, nullptr)); // PostgreSQL accepts a table without columns
    } else {
        QVERIFY(!empty.createTable({}, nullptr));
        // The failing statement lands in the log as DETAILS, with its empty column list.
        QVERIFY(errorLogText(dsnBase).contains(QStringLiteral("\nDETAILS: Create Table EmptyT (\n )\n")));
    }

    TblDesc desc(dsn.get(), 50);
    desc.setTableName(QStringLiteral("HalfT"));
    // Indexes are made in order after the table: IX_A succeeds, IX_B fails on a missing column,
    // and IX_C is never tried, as its absence from the log shows.
    const QStringList indexes{"IX_A=A", "IX_B=NoSuchColumn", "IX_C=A"};
    QVERIFY(!desc.createTable({"A=Integer"}, &indexes));
    QVERIFY(desc.tableExists()); // created before the failing index
    QVERIFY(errorLogText(dsnBase).contains(QStringLiteral("\nDETAILS: Create  Index IX_B ON HalfT(NoSuchColumn)\n")));
    QVERIFY(!errorLogText(dsnBase).contains(QStringLiteral("IX_C")));
    // the first index is in place: creating it again fails
    QVERIFY(!desc.execSQL(QStringLiteral("Create  Index IX_A ON HalfT(A)")));
    QVERIFY(wellFormedLog(errorLogText(dsnBase)));
}

void TestDatabase::updatableInsert()
{
    ZEMV_FRESH_DSN(dsn);
    TblDesc desc(dsn.get(), 50);
    desc.setTableName(QStringLiteral("Messages"));
    const QStringList indexes{"@IX_ID=ID"};
    QVERIFY(desc.createTable({"ID_Txt=Char(20)", "ID=Integer", "Descr=Char(40)"}, &indexes));
    // A live request gives an editable result set, even while the table is still empty.
    desc.setRequestLive(true);
    std::unique_ptr<Query> q(desc.openQuery(QString(), QString(), QString()));
    QVERIFY2(q, qPrintable(desc.errorString()));
    QVERIFY(q->requestLive());
    QCOMPARE(q->recordCount(), 0);

    QVERIFY(q->append());
    QVERIFY(q->setFieldValue(QStringLiteral("ID_Txt"), QStringLiteral("MSG_SAVED")));
    QVERIFY(q->setFieldValue(QStringLiteral("ID"), 12));
    QVERIFY(q->setFieldValue(QStringLiteral("Descr"), QStringLiteral("Saved.")));
    // An unknown field name is refused without ending the insert in progress.
    QVERIFY(!q->setFieldValue(QStringLiteral("Nope"), 1));
    QVERIFY2(q->post(), qPrintable(q->errorString()));
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->text(QStringLiteral("Descr")), QStringLiteral("Saved."));

    // a one-tab line: empty text
    QVERIFY(q->append());
    q->setFieldValue(QStringLiteral("ID_Txt"), QStringLiteral("MSG_X"));
    q->setFieldValue(QStringLiteral("ID"), 7);
    // An empty Descr still posts.
    q->setFieldValue(QStringLiteral("Descr"), QString(""));
    QVERIFY(q->post());

    // a duplicate number violates the unique index; the row is discarded
    QVERIFY(q->append());
    q->setFieldValue(QStringLiteral("ID_Txt"), QStringLiteral("DUP"));
    q->setFieldValue(QStringLiteral("ID"), 12);
    // The failed post leaves the row in insert mode until cancel throws it away, so the count
    // stays at 2.
    QVERIFY(!q->post());
    QVERIFY(!q->errorString().isEmpty());
    QVERIFY(q->isInserting());
    q->cancel();
    QVERIFY(!q->isInserting());
    QCOMPARE(q->recordCount(), 2);

    // a required column left NULL
    const int id = q->fieldIndex(QStringLiteral("ID"));
    // With ID marked required, post refuses a row whose ID is NULL and returns this message.
    q->rowSet().setRequired(id, true);
    QVERIFY(q->append());
    QVERIFY(!q->post());
    QCOMPARE(q->errorString(), QStringLiteral("Field '%1' must have a value").arg(q->field(id).name));
    q->cancel();

    // what reached the database
    std::unique_ptr<Query> check(desc.openQuery(QString(), QString(), QStringLiteral("Order By Messages.ID")));
    QVERIFY(check);
    QCOMPARE(check->recordCount(), 2);
    // Char columns may come back padded with blanks, hence the trimmed values; ordered by ID, the
    // row with 7 comes before the one with 12.
    QCOMPARE(check->text(QStringLiteral("ID_Txt")).trimmed(), QStringLiteral("MSG_X"));
    QCOMPARE(check->value(QStringLiteral("ID")).toLongLong(), 7);
    check->next();
    QCOMPARE(check->text(QStringLiteral("Descr")).trimmed(), QStringLiteral("Saved."));

    // a read-only result refuses new rows
    TblDesc ro(dsn.get(), 50);
    ro.setTableName(QStringLiteral("Messages"));
    std::unique_ptr<Query> readOnly(ro.openQuery(QString(), QString(), QString()));
    QVERIFY(readOnly);
    // Without setRequestLive the result is read-only, so append fails.
    QVERIFY(!readOnly->append());
}

ZEMV_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
