#pragma once

// One test body against every available database:
// SQLite always (a fresh file), MariaDB and PostgreSQL when the environment
// names them (ZEMV_TEST_MYSQL / ZEMV_TEST_PGSQL, format
// "host=127.0.0.1;port=3306;database=zemvtest;user=zemv;password=zemvpass",
// set by scripts/test-servers.sh). An absent server skips, never fails.
//
// Isolation: ctest runs test binaries in parallel, so each binary works in
// its own schema on the servers: database "zemvtest_<binary>" on MariaDB
// (the test user may create zemvtest_* databases), schema "zemvtest_<binary>"
// inside the test database on PostgreSQL (selected through search_path).
// freshDsn() drops and recreates it, so every test starts from an empty one.
//
// Usage:
//   void T::listing_data() { ZemvDbTest::addDatabaseRows(); }
//   void T::listing() {
//       ZEMV_FRESH_DSN(dsn);            // QFETCH of the "db" column, QSKIP when absent
//       ...
//   }

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

#include "data/aliasregistry.h"
#include "data/dsn.h"
#include "data/tablelist.h"
#include "zemvtest.h"

namespace ZemvDbTest {

struct TestDatabase {
    QString label;        // "sqlite", "mysql", "pgsql": the _data row names
    Zemv::AliasEntry::Driver driver = Zemv::AliasEntry::SQLite;
    Zemv::DbType::Code dbType = Zemv::DbType::SQLite;
    QString host;
    int port = 0;
    QString database;     // the server database named by the environment
    QString user;
    QString password;
    bool available = false;
    QString skipReason;   // why a server database is absent
};

// The three databases in a fixed order; the servers marked available from the environment.
QList<TestDatabase> allDatabases();
TestDatabase database(const QString &label);

// Adds the QString column "db" and one row per database (all three; absent
// ones skip in the body).
void addDatabaseRows();

// Name of this binary's own schema/database on the servers ("zemvtest_" + binary name).
QString schemaName();

// The alias registry entry that reaches the database's clean schema (for
// SQLite: the file baseFolder/zemvtest.db).
Zemv::AliasEntry aliasEntry(const TestDatabase &db, const QString &baseFolder);

// A fresh DSN on an empty schema: for SQLite a new empty database file in
// baseFolder; for a server the binary's schema dropped and recreated.
// Writes baseFolder/Aliases.ini with the alias "ZemvTest" and opens the DSN
// through the registry in a session on baseFolder (its error log is there). Null with *error on failure (*skip true when the database is
// absent: the caller skips).
std::unique_ptr<Zemv::DSN> freshDsn(const TestDatabase &db, const QString &baseFolder,
                                    const Zemv::TableList &tables, QString *error, bool *skip = nullptr);

// Runs statements on a DSN, stopping at the first failure (*error set).
bool execAll(Zemv::DSN &dsn, const QStringList &statements, QString *error = nullptr);

// Portable column types for test schemas: "DATETIME" on SQLite and MariaDB,
// "TIMESTAMP" on PostgreSQL; "DOUBLE PRECISION" / "DOUBLE" / "REAL".
QString dateTimeType(const TestDatabase &db);
QString doubleType(const TestDatabase &db);

// A small scheduling data set for cross-database tests:
//   Sched(ItemID INTEGER, Date DATE, Start <datetime>, Status VARCHAR(12),
//         Customer VARCHAR(40), MechID SMALLINT, Hours <double>, Notes TEXT)  6 rows
//   Task(TaskID INTEGER, SchedID INTEGER, LineNo SMALLINT, Descr VARCHAR(60),
//        Qty INTEGER, Price <double>)                                         9 rows
// Rows: ItemID 1..6 on dates 2026-01-05..2026-01-10, statuses Open, Closed,
// Pending, Open, Cancelled, Open; customer "O'Neil & Sons" on ItemID 2;
// NULL Notes on ItemID 3; Task rows 3 for ItemID 1, 2 for 2, 4 for 4.
QStringList sampleSchema(const TestDatabase &db);

// The table list that names Sched (ItemID) and Task (TaskID), entries 0 and 1.
Zemv::TableList sampleTableList();

// Every row of a query as texts; one row "error: ..." when it does not open.
QList<QStringList> selectRows(Zemv::DSN *dsn, const QString &sql);

} // namespace ZemvDbTest

// QFETCH the "db" row, skip when absent, make a fresh DSN in a new temp base
// folder; `var` is a std::unique_ptr<Zemv::DSN>, `var##Db` the TestDatabase,
// `var##Base` the base folder.
#define ZEMV_FRESH_DSN_WITH(var, tables)                                                           \
    QFETCH(QString, db);                                                                           \
    const ZemvDbTest::TestDatabase var##Db = ZemvDbTest::database(db);                             \
    if (!var##Db.available)                                                                        \
        QSKIP(qPrintable(var##Db.skipReason));                                                     \
    const QString var##Base = ZemvTest::makeTempFolder();                                          \
    std::unique_ptr<Zemv::DSN> var;                                                                \
    {                                                                                              \
        QString zemvFreshError_;                                                                   \
        bool zemvFreshSkip_ = false;                                                               \
        var = ZemvDbTest::freshDsn(var##Db, var##Base, tables, &zemvFreshError_, &zemvFreshSkip_); \
        if (!var && zemvFreshSkip_)                                                                \
            QSKIP(qPrintable(zemvFreshError_));                                                    \
        QVERIFY2(var, qPrintable(zemvFreshError_));                                                \
    }

#define ZEMV_FRESH_DSN(var) ZEMV_FRESH_DSN_WITH(var, Zemv::TableList())
