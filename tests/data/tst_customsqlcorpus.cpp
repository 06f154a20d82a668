// Statements built from each server's own lexical rules (quotes, names,
// comments, dollar tags, executable and nested comments): the server is asked
// how many statements it reads in each text (on a connection of the test's
// own that allows several), and the custom SQL check must agree: one
// statement runs, more are refused. Then the same text goes through a
// read-only Query on the database, which refuses what the check refuses and
// leaves the data as it was.

#include "zemvtest.h"
#include "dbtest.h"

#include "data/dsn.h"
#include "data/query.h"
#include "data/readonlysql.h"
#include "data/singlestatement.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Zemv;

namespace {

// How many statements the server reads in `sql`, each one run; -1 with
// *error when the server refuses the text (the corpus row is then wrong).
int sqliteStatements(const QString &sql, QString *error)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    const QByteArray utf8 = sql.toUtf8();
    const char *at = utf8.constData();
    const char *end = at + utf8.size();
    int count = 0;
    while (at < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(db, at, int(end - at), &stmt, &tail) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            return -1;
        }
        if (stmt) {
            ++count;
            sqlite3_finalize(stmt);
        }
        if (!tail || tail == at)
            break;
        at = tail;
    }
    sqlite3_close(db);
    return count;
}

int postgresStatements(const ZemvDbTest::TestDatabase &server, const QString &sql, QString *error)
{
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                .arg(server.host).arg(server.port).arg(server.database, server.user, server.password)
                                .toUtf8();
    PGconn *conn = PQconnectdb(info.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        *error = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        return -1;
    }
    int count = 0;
    PQsendQuery(conn, sql.toUtf8().constData());
    while (PGresult *result = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
            ++count;
        else if (error->isEmpty())
            *error = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
    }
    PQfinish(conn);
    return error->isEmpty() ? count : -1;
}

int mariaDbStatements(const ZemvDbTest::TestDatabase &server, const QString &sql, QString *error)
{
    const QString name = QStringLiteral("hostile_corpus_") + QUuid::createUuid().toString(QUuid::Id128);
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setPassword(server.password);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            // Qt's MySQL driver connects with several statements allowed.
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                *error = q.lastError().text();
            } else {
                count = 1;
                while (q.nextResult())
                    ++count;
                if (q.lastError().isValid()) {
                    *error = q.lastError().text();
                    count = -1;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

} // namespace

class tst_CustomSqlCorpus : public QObject
{
    Q_OBJECT
private slots:
    void serverAgrees_data();
    void serverAgrees();
    void serverRefusesSecondStatement_data() { ZemvDbTest::addDatabaseRows(); }
    void serverRefusesSecondStatement();
};

void tst_CustomSqlCorpus::serverAgrees_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("statements");  // as the server reads the text
    QTest::addColumn<bool>("refusedAnyway"); // the check refuses it for another reason

    // PostgreSQL: dollar tags are a letter or "_", then letters, digits, "_";
    // block comments nest; a carriage return ends a line comment.
    const QString pg = QStringLiteral("pgsql");
    QTest::newRow("pg: tag with a digit hides nothing") << pg << "select $a1$'$a1$; select 2; --'" << 2 << false;
    QTest::newRow("pg: tag with an underscore and digit") << pg << "select $_0$'$_0$; select 2; --'" << 2 << false;
    QTest::newRow("pg: empty tag") << pg << "select $$'$$; select 2; --'" << 2 << false;
    QTest::newRow("pg: semicolon inside a tagged quote") << pg << "select $a1$ ; select 2 $a1$" << 1 << false;
    QTest::newRow("pg: tags differ by case") << pg << "select $Ab$ x $ab$ ; $Ab$" << 1 << false;
    QTest::newRow("pg: tag outside ASCII") << pg << "select $\u20ac$;select 2$\u20ac$" << 1 << false;
    QTest::newRow("pg: nested comment") << pg << "select 1 /* /* */ ; select 2 */" << 1 << false;
    QTest::newRow("pg: quote after an inner comment end") << pg << "select 1 /* /* */ '*/ ; select 2; --'" << 2 << false;
    QTest::newRow("pg: carriage return ends a comment") << pg << "select 1 --x\r; select 2" << 2 << false;
    QTest::newRow("pg: line comment") << pg << "select 'x' -- '\n; select 2" << 2 << false;
    QTest::newRow("pg: semicolon in a line comment") << pg << "select 1 -- ; select 2" << 1 << false;
    QTest::newRow("pg: E string escapes its quote") << pg << "select E'\\'; select 2; --'" << 1 << false;
    QTest::newRow("pg: standard string keeps its backslash") << pg << "select 'a\\'; select 2; --'" << 2 << false;
    QTest::newRow("pg: doubled quotes in a name")
        << pg << "select \"a\"\";select 2;--\" from (select 1 as \"a\"\";select 2;--\") t" << 1 << false;
    QTest::newRow("pg: commit between selects") << pg << "select 1; commit; select 2" << 3 << false;
    QTest::newRow("pg: one select") << pg << "select 1;" << 1 << false;

    // MariaDB: "--" is a comment only before a blank or control character;
    // "#" comments; backslashes escape in both quotes; /*! ... */ is code.
    const QString my = QStringLiteral("mysql");
    QTest::newRow("my: minus minus one") << my << "select 1 --1; select 2" << 2 << false;
    QTest::newRow("my: dash comment with a tab") << my << "select 1 --\tx\n; select 2" << 2 << false;
    QTest::newRow("my: dash comment with a blank") << my << "select 1 -- ; select 2" << 1 << false;
    QTest::newRow("my: dash comment with a control character") << my << "select 1 --\x01; select 2" << 1 << false;
    QTest::newRow("my: hash comment") << my << "select 1 #; select 2" << 1 << false;
    QTest::newRow("my: hash comment ends at a line feed only") << my << "select 1 #x\r; select 2" << 1 << false;
    QTest::newRow("my: backslash in a single quote") << my << "select 'a\\'; select 2; #'" << 1 << false;
    QTest::newRow("my: backslash in a double quote") << my << "select \"a\\\"; select 2; #\"" << 1 << false;
    QTest::newRow("my: doubled backticks")
        << my << "select `a``;select 2;#` from (select 1 as `a``;select 2;#`) t" << 1 << false;
    QTest::newRow("my: comments do not nest") << my << "select 1 /* /* */ ; select 2" << 2 << false;
    QTest::newRow("my: semicolon in a block comment") << my << "select 1 /* ; select 2 */" << 1 << false;
    QTest::newRow("my: dollars are name characters") << my << "select 1 as $a$; select 2; select 3 as $a$" << 3 << false;
    QTest::newRow("my: executable comment") << my << "select 1 /*! ,2 */" << 1 << true;
    // The comment after the last ";" is a third, empty statement there.
    QTest::newRow("my: comment for a later version") << my << "select 1 /*M!999999 ' */ ; select 2; -- '" << 3 << true;

    // SQLite: "--" always comments, to a line feed; [names]; no nesting.
    const QString lite = QStringLiteral("sqlite");
    QTest::newRow("lite: carriage return stays in a comment") << lite << "select 1 --x\r; select 2" << 1 << false;
    QTest::newRow("lite: minus minus one is a comment") << lite << "select 1 --1; select 2" << 1 << false;
    QTest::newRow("lite: bracketed name") << lite << "select [a;b] from (select 1 as [a;b])" << 1 << false;
    QTest::newRow("lite: comments do not nest") << lite << "select 1 /* /* */ ; select 2" << 2 << false;
    QTest::newRow("lite: standard string keeps its backslash") << lite << "select 'a\\'; select 2; --'" << 2 << false;
}

void tst_CustomSqlCorpus::serverAgrees()
{
    QFETCH(QString, db);
    QFETCH(QString, sql);
    QFETCH(int, statements);
    QFETCH(bool, refusedAnyway);

    // The server first: the row must say what the server reads.
    const ZemvDbTest::TestDatabase server = ZemvDbTest::database(db);
    if (!server.available)
        QSKIP(qPrintable(server.skipReason));
    QString error;
    const int read = db == QLatin1String("pgsql")   ? postgresStatements(server, sql, &error)
                     : db == QLatin1String("mysql") ? mariaDbStatements(server, sql, &error)
                                                    : sqliteStatements(sql, &error);
    QVERIFY2(read >= 0, qPrintable(error));
    QCOMPARE(read, statements);

    // The check agrees.
    const SqlParamScanner::Syntax syntax =
        SqlParamScanner::syntaxFor(server.dbType, server.driver == AliasEntry::MySQL);
    const Status checked = ReadOnlySql::check(sql, syntax);
    QCOMPARE(checked.ok(), statements == 1 && !refusedAnyway);
    if (!checked)
        QVERIFY(!checked.errorString().isEmpty());

    // And the whole way through a read-only query on that database.
    const QString base = ZemvTest::makeTempFolder();
    QString openError;
    bool skip = false;
    std::unique_ptr<DSN> dsn = ZemvDbTest::freshDsn(server, base, TableList(), &openError, &skip);
    if (!dsn && skip)
        QSKIP(qPrintable(openError));
    QVERIFY2(dsn, qPrintable(openError));
    Query q(dsn.get());
    q.setReadOnly(true);
    q.setStatement(sql);
    const bool opened = q.open();
    QVERIFY2(opened == (statements == 1 && !refusedAnyway), qPrintable(q.errorString()));
}

// The server's own refusal of a second statement, on its own: what the text
// check might ever misread still does not run two statements.
void tst_CustomSqlCorpus::serverRefusesSecondStatement()
{
    ZEMV_FRESH_DSN(dsn);
    QVERIFY(ZemvDbTest::execAll(*dsn, {QStringLiteral("create table hostile_victim (n int)"),
                                       QStringLiteral("insert into hostile_victim values (1)")}));
    const Status two = checkSingleStatement(dsn.get(), QStringLiteral("select 1; delete from hostile_victim"));
    if (db == QLatin1String("sqlite")) {
        // SQLite's backend compiles each statement itself: nothing to ask.
        QVERIFY(two.ok());
    } else {
        QVERIFY(!two.ok());
        QVERIFY(!two.errorString().isEmpty());
    }
    QVERIFY2(checkSingleStatement(dsn.get(), QStringLiteral("select n from hostile_victim")).ok(), "one statement");
    const QList<QStringList> rows = ZemvDbTest::selectRows(dsn.get(), QStringLiteral("select count(*) from hostile_victim"));
    QCOMPARE(rows, (QList<QStringList>{{QStringLiteral("1")}}));
}

ZEMV_TEST_MAIN(tst_CustomSqlCorpus)
#include "tst_customsqlcorpus.moc"
