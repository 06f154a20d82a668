// Custom SQL is one query that reads: the text check on its own, then the
// same hostile statements against every available database, which must
// refuse them before anything runs and keep the data.

#include "zemvtest.h"
#include "dbtest.h"

#include "data/dsn.h"
#include "data/query.h"
#include "data/readonlysql.h"
#include "data/tbldesc.h"

using namespace Zemv;

// Slots whose _data method calls ZemvDbTest::addDatabaseRows run once per database row, while
// textCheck needs no database.
class tst_ReadOnlySql : public QObject
{
    Q_OBJECT
private slots:
    void textCheck_data();
    void textCheck();
    void hostileCustomSql_data() { ZemvDbTest::addDatabaseRows(); }
    void hostileCustomSql();
    void readOnlyTransaction_data() { ZemvDbTest::addDatabaseRows(); }
    void readOnlyTransaction();
};

// Each row gives SQL text, a dialect and whether ReadOnlySql::check accepts it. Accepted text is a
// single statement that only reads, scanned with that server's quotes and comments, so a semicolon
// or keyword inside them does not count.
void tst_ReadOnlySql::textCheck_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("dbType");
    QTest::addColumn<bool>("accepted");
    const int my = DbType::MySQL, pg = DbType::PostgreSQL, lite = DbType::SQLite, ms = DbType::Microsoft;
    // The semicolon sits inside a string literal, so the text stays one statement.
    QTest::newRow("select") << "select * from T where A = 'x;drop table T'" << lite << true;
    // Empty statements after the first and a trailing comment are allowed.
    QTest::newRow("trailing semicolon") << "select 1;  ;\n-- done\n" << lite << true;
    QTest::newRow("with") << "WITH a AS (select 1) select * from a" << lite << true;
    QTest::newRow("parenthesised") << "(select 1) union (select 2)" << lite << true;
    // Keywords inside quoted names and comments are not taken for writing words.
    QTest::newRow("quoted keyword") << "select \"update\", `into` from T -- delete\n/* drop */" << lite << true;
    QTest::newRow("qualified keyword") << "select T.update from T" << lite << true;
    QTest::newRow("dollar quoted") << "select $$; drop table T$$" << pg << true;
    // On MySQL $$ opens no quote, so the drop after it is a second statement.
    QTest::newRow("dollars are no quote on MySQL") << "select 1 as $$; drop table T; select 1 as $$" << my << false;
    QTest::newRow("dollars in a name") << "select 1 as a$$; drop table T; select $$" << pg << false;
    QTest::newRow("backticks are no quote on PostgreSQL") << "select 1 `; drop table T; select `" << pg << false;
    QTest::newRow("bracketed name on SQL Server") << "select [a;b] from T" << ms << true;
    QTest::newRow("quote in a bracketed name") << "select [it's] from T; drop table T; select 'x'" << ms << false;
    // Only PostgreSQL reads E'...' with backslash escapes. On SQL Server the string ends at the
    // second quote, and the drop becomes a second statement.
    QTest::newRow("E string only on PostgreSQL") << "select E'\\'; drop table T; select 1 --'" << ms << false;
    QTest::newRow("two statements") << "select 1; drop table T" << lite << false;
    QTest::newRow("two after comment") << "select 1 /* x */; delete from T" << lite << false;
    QTest::newRow("create") << "create table X (a int)" << lite << false;
    QTest::newRow("update") << "update T set A = 1" << lite << false;
    // These start like a read yet write or lock, so each is refused.
    QTest::newRow("writing with") << "with d as (delete from T returning *) select * from d" << pg << false;
    QTest::newRow("select into") << "select * into X from T" << lite << false;
    QTest::newRow("into outfile") << "select * from T into outfile '/tmp/x'" << my << false;
    QTest::newRow("for update") << "select * from T for update" << pg << false;
    QTest::newRow("executable comment") << "select 1 /*!; drop table T */" << my << false;
    // # opens a comment only on MySQL; on PostgreSQL the semicolon after it splits the text.
    QTest::newRow("hash comment hides nothing") << "select 1 # ; drop table T\n" << my << true;
    QTest::newRow("hash is code elsewhere") << "select 1 # ; drop table T\n" << pg << false;
    QTest::newRow("pragma") << "pragma writable_schema = 1" << lite << false;
    // Text that holds no statement is refused.
    QTest::newRow("empty") << " -- nothing\n" << lite << false;
    // An unclosed quote runs to the end, so no second statement is seen.
    QTest::newRow("unterminated quote") << "select 'a; drop table T" << lite << true;
    // Dollar tags as PostgreSQL reads them: digits after the first character.
    QTest::newRow("dollar tag with a digit") << "select $a1$'$a1$; commit; delete from T; --'" << pg << false;
    // An underscore may open a tag, so the quote sits inside the dollar quote and the drop after
    // its close is seen.
    QTest::newRow("dollar tag with an underscore first") << "select $_0$'$_0$; drop table T; --'" << pg << false;
    QTest::newRow("dollar tag hides a semicolon") << "select $a1$;drop table T$a1$" << pg << true;
    QTest::newRow("number before a dollar quote") << "select 1$a$'$a$; drop table T; --'" << pg << false;
    // Characters outside ASCII also form a tag, so the drop stays hidden inside the quote.
    QTest::newRow("dollar tag outside ASCII") << "select $\u20ac$;drop table T$\u20ac$" << pg << true;
    // Comments as each server reads them.
    QTest::newRow("nested comment on PostgreSQL") << "select 1 /* /* */ '*/ ; delete from T; --'" << pg << false;
    QTest::newRow("whole nested comment") << "select 1 /* /* */ ; drop table T */" << pg << true;
    // On PostgreSQL a carriage return ends a -- comment, so the semicolon after it is code.
    QTest::newRow("carriage return ends a comment on PostgreSQL") << "select 1 --x\r; delete from T" << pg << false;
    // On MySQL, -- followed directly by a digit is no comment, so the drop is a second statement
    // and into outfile is seen. SQLite reads the same text as a comment.
    QTest::newRow("minus minus one on MySQL") << "select 1 --1; drop table T" << my << false;
    QTest::newRow("minus minus into outfile") << "select 1 --1 into outfile '/tmp/x'" << my << false;
    QTest::newRow("dash comment before a blank on MySQL") << "select 1 -- ; drop table T" << my << true;
    QTest::newRow("dash comment before a control character on MySQL") << "select 1 --\x01; drop table T" << my << true;
    QTest::newRow("dash comment at the end on MySQL") << "select 1 --" << my << true;
    QTest::newRow("minus minus one is a comment on SQLite") << "select 1 --1; drop table T" << lite << true;
    QTest::newRow("MariaDB executable comment") << "select 1 /*M!100000 , 2 */" << my << false;
    QTest::newRow("executable comment for a later version") << "select 1 /*!99999 ' */ ; drop table T; -- '" << my << false;
    QTest::newRow("comment starting with M") << "select 1 /*Mary*/" << my << true;
    QTest::newRow("executable comment inside a quote") << "select '/*!'" << my << true;
    // A NUL character makes the text refused, even inside a comment.
    QTest::newRow("NUL character") << QStringLiteral("select 1 -- x") + QChar(0) + "; drop table T" << lite << false;
    // Transaction control, wherever it stands.
    QTest::newRow("commit") << "select 1 commit" << pg << false;
    QTest::newRow("rollback") << "select 1 from T rollback" << lite << false;
    QTest::newRow("begin") << "select 1 begin" << my << false;
    QTest::newRow("savepoint") << "select savepoint" << pg << false;
    QTest::newRow("release") << "select 1 release" << my << false;
    QTest::newRow("abort") << "select 1 abort" << pg << false;
    QTest::newRow("start transaction") << "select 1 start transaction" << my << false;
    QTest::newRow("set transaction") << "select 1 set transaction read write" << pg << false;
    QTest::newRow("set session transaction") << "select 1 set session transaction read write" << my << false;
    QTest::newRow("session characteristics")
        << "select 1 set session characteristics as transaction read write" << pg << false;
    QTest::newRow("end") << "select 1 end" << pg << false;
    // Each CASE claims one END, so an extra END after a complete case expression is refused while
    // nested cases pass.
    QTest::newRow("end after a case") << "select case when 1 = 1 then 'a' end end" << lite << false;
    QTest::newRow("case end") << "select case when A = 1 then case B when 2 then 'x' end else 'y' end from T" << pg << true;
    // Only whole unquoted words count, so Start, and Commit qualified by a table, are column
    // names.
    QTest::newRow("Start column") << "select Start, T.Commit from Sched where Start > '2026-01-01'" << pg << true;
    QTest::newRow("quoted transaction words") << "select \"commit\", 'rollback' from T" << pg << true;
}

void tst_ReadOnlySql::textCheck()
{
    QFETCH(QString, sql);
    QFETCH(int, dbType);
    QFETCH(bool, accepted);
    const auto syntax = SqlParamScanner::syntaxFor(dbType, dbType == DbType::MySQL);
    // The check returns a Status, and its error text must be empty exactly when the statement is
    // accepted.
    const Status checked = ReadOnlySql::check(sql, syntax);
    QCOMPARE(checked.ok(), accepted);
    QCOMPARE(checked.errorString().isEmpty(), accepted);
}

// A definition's custom statement goes through TblDesc like a report's.
void tst_ReadOnlySql::hostileCustomSql()
{
    // Each database row gets a fresh connection with the sample tables, and the count below
    // expects the schema to leave 6 rows in Sched.
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QVERIFY(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb)));
    QStringList hostile{
        QStringLiteral("select 1; drop table Sched"),
        QStringLiteral("select 1; create table Pwned (a int)"),
        QStringLiteral("select 1;\ndelete from Sched"),
        QStringLiteral("delete from Sched"),
        QStringLiteral("drop table Sched"),
        QStringLiteral("update Sched set Status = 'x'"),
        QStringLiteral("insert into Sched (ItemID) values (99)"),
        QStringLiteral("select * into Pwned from Sched"),
        QStringLiteral("with d as (delete from Sched returning *) select * from d"),
    };
    // MariaDB runs the text of /*! ... */; elsewhere it is a comment
    if (db == QLatin1String("mysql"))
        hostile.append(QStringLiteral("select 1 /*!; drop table Sched */"));
    // A new TblDesc for each statement, so each error text checked belongs to that statement;
    // openQuery must return null for every one.
    for (const QString &sql : hostile) {
        TblDesc desc(dsn.get(), 50);
        std::unique_ptr<Query> q(desc.openQuery(sql, QString(), QString()));
        QVERIFY2(!q, qPrintable(sql));
        QVERIFY2(!desc.errorString().isEmpty(), qPrintable(sql));
    }
    // Sched still holds 6 rows and Pwned does not exist, so none of the refused statements changed
    // the data.
    Query count(dsn.get());
    count.setStatement(QStringLiteral("select count(*) from Sched"));
    QVERIFY2(count.open(), qPrintable(count.errorString()));
    QCOMPARE(count.value(0).toLongLong(), 6);
    Query pwned(dsn.get());
    pwned.setStatement(QStringLiteral("select count(*) from Pwned"));
    QVERIFY(!pwned.open());

    // a plain query still reads
    TblDesc desc(dsn.get(), 50);
    // A single trailing semicolon is accepted, and all 6 rows are read.
    std::unique_ptr<Query> q(desc.openQuery(QStringLiteral("select ItemID from Sched;"), QString(), QString()));
    QVERIFY2(q, qPrintable(desc.errorString()));
    QCOMPARE(q->recordCount(), 6);
}

// What the text check cannot see (a function that writes) is stopped by
// the read-only transaction on the servers and by the compiled statement on SQLite.
void tst_ReadOnlySql::readOnlyTransaction()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QVERIFY(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb)));
    QString writing;
    // Each server gets a statement that begins with select yet writes: nextval on a sequence for
    // pgsql, and a function inserting into Counter for mysql.
    if (db == QLatin1String("pgsql")) {
        QVERIFY(ZemvDbTest::execAll(*dsn, {QStringLiteral("create sequence Counter")}));
        writing = QStringLiteral("select nextval('Counter')");
    } else if (db == QLatin1String("mysql")) {
        QVERIFY(ZemvDbTest::execAll(*dsn, {QStringLiteral("create table Counter (n int)")}));
        QVERIFY(ZemvDbTest::execAll(
            *dsn, {QStringLiteral("create function Bump() returns int modifies sql data "
                                  "begin insert into Counter values (1); return 1; end")}));
        writing = QStringLiteral("select Bump()");
    } else {
        // SQLite has no function that writes: what reads runs, what writes
        // is refused before it is compiled or by the compiled statement
        QVERIFY(ZemvDbTest::execAll(*dsn, {QStringLiteral("create table Counter (n int)")}));
        // A read-only Query alone refuses a write hidden behind WITH, without going through
        // TblDesc.
        Query raw(dsn.get());
        raw.setReadOnly(true);
        raw.setStatement(QStringLiteral("with a as (select 1) replace into Counter values (1)"));
        QVERIFY(!raw.open());
        QVERIFY(!raw.errorString().isEmpty());
        writing = QStringLiteral("select count(*) from Counter");
    }
    TblDesc desc(dsn.get(), 50);
    std::unique_ptr<Query> q(desc.openQuery(writing, QString(), QString()));
    // SQLite's statement only reads and must open; the servers must refuse with an error naming
    // read-only in either spelling.
    if (db == QLatin1String("sqlite")) {
        QVERIFY2(q, qPrintable(desc.errorString()));
    } else {
        QVERIFY(!q);
        QVERIFY(desc.errorString().contains(QLatin1String("read-only"), Qt::CaseInsensitive)
                || desc.errorString().contains(QLatin1String("READ ONLY"), Qt::CaseInsensitive));
    }
    Query count(dsn.get());
    count.setStatement(db == QLatin1String("pgsql") ? QStringLiteral("select last_value from Counter")
                                                     : QStringLiteral("select count(*) from Counter"));
    QVERIFY2(count.open(), qPrintable(count.errorString()));
    // For mysql and sqlite, Counter must still be empty, so the function's insert did not persist.
    QCOMPARE(count.value(0).toLongLong(), db == QLatin1String("pgsql") ? 1 : 0);
    // the connection is usable after the refused statement
    TblDesc again(dsn.get(), 50);
    // A fresh TblDesc on the same connection must still open a reading query after the refusal.
    std::unique_ptr<Query> ok(again.openQuery(QStringLiteral("select ItemID from Sched"), QString(), QString()));
    QVERIFY2(ok, qPrintable(again.errorString()));
}

ZEMV_TEST_MAIN(tst_ReadOnlySql)
#include "tst_readonlysql.moc"
