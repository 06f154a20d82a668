/*
 * Builds per-database fixtures for cross-database tests: which databases the environment makes
 * available, a fresh data source on an emptied schema, and a small sample data set. allDatabases
 * lists SQLite always and the two servers when their environment variables parse, and database()
 * picks one by label for a data-driven row. freshDsn first empties the target, either by
 * truncating the SQLite file or by dropping and recreating the server schema over a separate admin
 * connection. It then saves Aliases.ini in the base folder before opening the test DSN through
 * that alias. sampleSchema's statements can be run with execAll, and selectRows reads results back
 * as text.
 */
#include "dbtest.h"

#include "core/initext.h"
#include "core/logs.h"
#include "data/query.h"
#include "data/tbldesc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace ZemvDbTest {

namespace {

// "host=...;port=...;database=...;user=...;password=..."
bool parseEnv(const char *var, TestDatabase *db)
{
    // The value is split on ';' and each item at its first '=', with keys trimmed and lowercased.
    // For example "host=db; Port=3306;database=zemvtest" gives host "db", port 3306 and database
    // "zemvtest". Items without '=' and unknown keys are ignored, a repeated key keeps its last
    // value, and a non-numeric port becomes 0.
    const QString text = qEnvironmentVariable(var);
    // A value of only whitespace counts as unset, so the server is reported absent rather than
    // misconfigured.
    if (text.trimmed().isEmpty()) {
        db->skipReason = QStringLiteral("%1 is not set (scripts/test-servers.sh starts the server)")
                             .arg(QLatin1String(var));
        return false;
    }
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first '=' splits, so "password=a=b" yields the password "a=b".
        const int eq = int(item.indexOf(QLatin1Char('=')));
        if (eq < 0)
            continue;
        const QString key = item.left(eq).trimmed().toLower();
        const QString value = item.mid(eq + 1).trimmed();
        if (key == QLatin1String("host"))
            db->host = value;
        else if (key == QLatin1String("port"))
            db->port = value.toInt();
        else if (key == QLatin1String("database") || key == QLatin1String("dbname"))
            db->database = value;
        else if (key == QLatin1String("user"))
            db->user = value;
        else if (key == QLatin1String("password"))
            db->password = value;
    }
    // The database is the only required key; host, user and password may stay empty.
    if (db->database.isEmpty()) {
        db->skipReason = QStringLiteral("%1 names no database").arg(QLatin1String(var));
        return false;
    }
    return true;
}

} // namespace

// Always three entries in the order sqlite, mysql, pgsql; only their availability depends on the
// environment.
QList<TestDatabase> allDatabases()
{
    QList<TestDatabase> out;
    TestDatabase lite;
    lite.label = QStringLiteral("sqlite");
    lite.driver = Zemv::AliasEntry::SQLite;
    lite.dbType = Zemv::DbType::SQLite;
    lite.available = true;
    out.append(lite);

    TestDatabase my;
    my.label = QStringLiteral("mysql");
    my.driver = Zemv::AliasEntry::MySQL;
    my.dbType = Zemv::DbType::MySQL;
    my.available = parseEnv("ZEMV_TEST_MYSQL", &my);
    out.append(my);

    TestDatabase pg;
    pg.label = QStringLiteral("pgsql");
    pg.driver = Zemv::AliasEntry::PostgreSQL;
    pg.dbType = Zemv::DbType::PostgreSQL;
    pg.available = parseEnv("ZEMV_TEST_PGSQL", &pg);
    out.append(pg);
    return out;
}

TestDatabase database(const QString &label)
{
    // The environment is parsed again on each call. An unknown label returns an entry with
    // available false and a skipReason, so the fresh-DSN macro skips it instead of failing.
    for (const TestDatabase &db : allDatabases())
        if (db.label == label)
            return db;
    TestDatabase none;
    none.label = label;
    none.skipReason = QStringLiteral("unknown test database %1").arg(label);
    return none;
}

void addDatabaseRows()
{
    QTest::addColumn<QString>("db");
    // Every database gets a row even when unavailable, so each absent server shows up as its own
    // skipped row.
    for (const TestDatabase &db : allDatabases())
        QTest::newRow(qPrintable(db.label)) << db.label;
}

QString schemaName()
{
    // Each character that is not an ASCII letter or digit becomes '_', so "tst-query.v2" gives
    // "zemvtest_tst_query_v2". The result is then cut to 60 characters.
    QString app = QCoreApplication::applicationName().toLower();
    for (QChar &c : app)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = QLatin1Char('_');
    return (QStringLiteral("zemvtest_") + app).left(60);
}

Zemv::AliasEntry aliasEntry(const TestDatabase &db, const QString &baseFolder)
{
    Zemv::AliasEntry e;
    e.alias = QStringLiteral("ZemvTest");
    e.driver = db.driver;
    e.host = db.host;
    e.port = db.port;
    e.user = db.user;
    e.password = db.password;
    // SQLite uses a file in the base folder. MySQL uses the per-binary database itself. PostgreSQL
    // stays in the environment's database and reaches the per-binary schema through search_path,
    // with notices reduced to warnings.
    switch (db.driver) {
    case Zemv::AliasEntry::SQLite:
        e.database = QDir(baseFolder).filePath(QStringLiteral("zemvtest.db"));
        break;
    case Zemv::AliasEntry::MySQL:
        e.database = schemaName();
        break;
    default:
        e.database = db.database;
        e.options = QStringLiteral("options='-csearch_path=%1 -cclient_min_messages=warning'").arg(schemaName());
        break;
    }
    return e;
}

bool execAll(Zemv::DSN &dsn, const QStringList &statements, QString *error)
{
    // The TblDesc with NoTable serves only as a statement runner. The error text names the failing
    // statement, and statements after it are not run.
    Zemv::TblDesc desc(&dsn, Zemv::TableList::NoTable);
    for (const QString &sql : statements) {
        if (!desc.execSQL(sql)) {
            if (error)
                *error = desc.errorString() + QStringLiteral(" in: ") + sql;
            return false;
        }
    }
    return true;
}

std::unique_ptr<Zemv::DSN> freshDsn(const TestDatabase &db, const QString &baseFolder,
                                    const Zemv::TableList &tables, QString *error, bool *skip)
{
    if (skip)
        *skip = false;
    // An unavailable database is reported as a skip, carrying the reason from parseEnv.
    if (!db.available) {
        if (error)
            *error = db.skipReason;
        if (skip)
            *skip = true;
        return nullptr;
    }
    // Nothing of the preparation belongs in the test's own Errors.log: the
    // administrator's data source has no session of its own.
    const Zemv::AliasEntry entry = aliasEntry(db, baseFolder);
    if (db.driver == Zemv::AliasEntry::SQLite) {
        // An empty file is a valid empty SQLite database.
        QFile f(entry.database);
        // Truncating empties any file left by an earlier run, giving a new empty database.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(entry.database);
            return nullptr;
        }
    } else {
        // The admin connection uses the environment's database without options. The per-binary
        // MySQL database may not exist yet, and a search_path pointing at the PostgreSQL schema
        // would name the schema about to be dropped.
        Zemv::AliasEntry admin = entry;
        admin.database = db.database;
        admin.options.clear();
        Zemv::DSN adminDsn(QStringLiteral("ZemvTestAdmin"), db.dbType);
        // An unreachable server is treated as absent, so the test skips rather than fails.
        if (!adminDsn.open(admin)) {
            if (error)
                *error = QStringLiteral("%1 server not reachable: %2").arg(db.label, adminDsn.errorString());
            if (skip)
                *skip = true;
            return nullptr;
        }
        const QString schema = schemaName();
        // MySQL drops and recreates a whole database. PostgreSQL drops the schema with CASCADE so
        // its tables go too, then recreates it.
        const QStringList statements =
            db.driver == Zemv::AliasEntry::MySQL
                ? QStringList{QStringLiteral("DROP DATABASE IF EXISTS ") + schema,
                              QStringLiteral("CREATE DATABASE ") + schema}
                : QStringList{QStringLiteral("DROP SCHEMA IF EXISTS ") + schema + QStringLiteral(" CASCADE"),
                              QStringLiteral("CREATE SCHEMA ") + schema};
        QString err;
        // A failed drop or create is also reported as a skip.
        if (!execAll(adminDsn, statements, &err)) {
            if (error)
                *error = QStringLiteral("cannot prepare the test schema on %1 (scripts/test-servers.sh grants "
                                        "it): %2")
                             .arg(db.label, err);
            if (skip)
                *skip = true;
            return nullptr;
        }
    }

    Zemv::IniText aliases;
    aliases.setValue(entry.alias, QStringLiteral("Driver"), Zemv::AliasEntry::driverName(entry.driver));
    // For SQLite only the file name is written, although aliasEntry holds the full path inside
    // baseFolder.
    aliases.setValue(entry.alias, QStringLiteral("Database"),
                     db.driver == Zemv::AliasEntry::SQLite ? QStringLiteral("zemvtest.db") : entry.database);
    // Host, a positive port and options are written only when set, so an unset port of 0 never
    // appears in the file.
    if (!entry.host.isEmpty())
        aliases.setValue(entry.alias, QStringLiteral("Host"), entry.host);
    if (entry.port > 0)
        aliases.setIntValue(entry.alias, QStringLiteral("Port"), entry.port);
    if (!entry.options.isEmpty())
        aliases.setValue(entry.alias, QStringLiteral("Options"), entry.options);
    // Unlike the server checks above, a failed save is not a skip, so the test fails.
    if (!aliases.save(QDir(baseFolder).filePath(QStringLiteral("Aliases.ini")))) {
        if (error)
            *error = aliases.errorString();
        return nullptr;
    }
    // The user and password go in through setLogin, because Aliases.ini never stores them.
    auto dsn = std::make_unique<Zemv::DSN>(entry.alias, db.dbType, Zemv::Session(baseFolder));
    dsn->setTableList(tables);
    dsn->setLogin(db.user, db.password, entry.alias, QString(), QString());
    if (!dsn->open()) {
        if (error)
            *error = dsn->errorString();
        return nullptr;
    }
    return dsn;
}

QString dateTimeType(const TestDatabase &db)
{
    return db.driver == Zemv::AliasEntry::PostgreSQL ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
}

QString doubleType(const TestDatabase &db)
{
    // The default branch covers SQLite, which gets REAL.
    switch (db.driver) {
    case Zemv::AliasEntry::PostgreSQL: return QStringLiteral("DOUBLE PRECISION");
    case Zemv::AliasEntry::MySQL: return QStringLiteral("DOUBLE");
    default: return QStringLiteral("REAL");
    }
}

QStringList sampleSchema(const TestDatabase &db)
{
    const QString dt = dateTimeType(db), dbl = doubleType(db);
    QStringList s;
    s << QStringLiteral("CREATE TABLE Sched (ItemID INTEGER NOT NULL PRIMARY KEY, Date DATE, Start %1, "
                        "Status VARCHAR(12), Customer VARCHAR(40), MechID SMALLINT, Hours %2, Notes TEXT)")
             .arg(dt, dbl);
    s << QStringLiteral("CREATE TABLE Task (TaskID INTEGER NOT NULL PRIMARY KEY, SchedID INTEGER, LineNo SMALLINT, "
                        "Descr VARCHAR(60), Qty INTEGER, Price %1)")
             .arg(dbl);
    // The doubled quote in 'O''Neil' is the SQL escape for a single apostrophe.
    s << QStringLiteral("INSERT INTO Sched VALUES (1, '2026-01-05', '2026-01-05 08:00:00', 'Open', "
                        "'Harbour Bakery', 3, 1.5, 'Replace filter')");
    s << QStringLiteral("INSERT INTO Sched VALUES (2, '2026-01-06', '2026-01-06 09:30:00', 'Closed', "
                        "'O''Neil & Sons', 7, 2, 'Annual service')");
    s << QStringLiteral("INSERT INTO Sched VALUES (3, '2026-01-07', '2026-01-07 13:15:00', 'Pending', "
                        "'Maple Street Clinic', 3, 0.5, NULL)");
    s << QStringLiteral("INSERT INTO Sched VALUES (4, '2026-01-08', '2026-01-08 07:45:00', 'Open', "
                        "'Riverside Dental', 12, 3.25, 'Check compressor, test run')");
    s << QStringLiteral("INSERT INTO Sched VALUES (5, '2026-01-09', '2026-01-09 10:00:00', 'Cancelled', "
                        "'Harbour Bakery', 7, 0, 'Customer cancelled')");
    s << QStringLiteral("INSERT INTO Sched VALUES (6, '2026-01-10', '2026-01-10 15:20:00', 'Open', "
                        "'Northgate Library', 12, 1, 'Noisy fan')");
    // The second value is the Sched ItemID, so ItemIDs 3, 5 and 6 have no tasks.
    const char *const tasks[] = {
        "(1, 1, 1, 'Inspect unit', 1, 45)", "(2, 1, 2, 'Replace filter', 2, 12.5)",
        "(3, 1, 3, 'Test run', 1, 30)",     "(4, 2, 1, 'Annual service', 1, 120)",
        "(5, 2, 2, 'Clean coils', 1, 35)",  "(6, 4, 1, 'Check compressor', 1, 60)",
        "(7, 4, 2, 'Refill refrigerant', 3, 18.75)", "(8, 4, 3, 'Tighten belts', 2, 8)",
        "(9, 4, 4, 'Test run', 1, 30)"};
    for (const char *t : tasks)
        s << QStringLiteral("INSERT INTO Task VALUES ") + QLatin1String(t);
    return s;
}

Zemv::TableList sampleTableList()
{
    Zemv::TableList t;
    t.append(QStringLiteral("Sched"), QStringLiteral("ItemID"));
    t.append(QStringLiteral("Task"), QStringLiteral("TaskID"));
    return t;
}

QList<QStringList> selectRows(Zemv::DSN *dsn, const QString &sql)
{
    Zemv::Query q(dsn);
    q.setStatement(sql);
    // A failed open returns one row with one cell, so any comparison against expected rows fails
    // and shows the message.
    if (!q.open())
        return {{QStringLiteral("error: ") + q.errorString()}};
    QList<QStringList> rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList row;
        // Each column is read through q.text, so every value is compared as text.
        for (int c = 0; c < q.fieldCount(); ++c)
            row.append(q.text(c));
        rows.append(row);
    }
    return rows;
}

} // namespace ZemvDbTest
