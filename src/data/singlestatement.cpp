#include "singlestatement.h"

#include "dsn.h"
#include "dsn_p.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace Zemv {

QString qtSqlErrorText(const QSqlError &e);

namespace {

// PostgreSQL: the unnamed statement of the extended protocol takes exactly one
// command ("cannot insert multiple commands into a prepared statement"). Qt's
// own prepare sends "PREPARE ... AS <text>" as a simple query, which the
// server splits at every ";" it reads: no help here.
Status checkOnPostgreSql(const QSqlDatabase &db, const QString &sql)
{
    const QVariant handle = db.driver()->handle();
    // Qt 6 names the type as the compiler spells it (the struct behind the typedef).
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return Failure(QStringLiteral("The PostgreSQL connection cannot check the statement"));
    PGconn *conn = *static_cast<PGconn *const *>(handle.data());
    if (!conn)
        return Failure(QStringLiteral("Not connected to the database"));
    PGresult *result = PQprepare(conn, "", sql.toUtf8().constData(), 0, nullptr);
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    QString reason;
    if (!ok) {
        const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        reason = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    }
    PQclear(result);
    if (!ok)
        return Failure(reason.isEmpty() ? QStringLiteral("The server refused the statement") : reason);
    return {};
}

// MariaDB: a server-side prepared statement is one statement (Qt's MySQL
// driver prepares on the server); the text with several is a syntax error.
Status checkOnMySql(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery probe(db);
    if (!probe.prepare(sql))
        return Failure(qtSqlErrorText(probe.lastError()));
    return {};
}

} // namespace

Status checkSingleStatement(DSN *dataSource, const QString &sql)
{
    if (!dataSource || !dataSource->d || !dataSource->d->isOpen())
        return Failure(QStringLiteral("Not connected to the database"));
    const QSqlDatabase db = dataSource->d->database();
    switch (dataSource->driver()) {
    case AliasEntry::PostgreSQL:
        return checkOnPostgreSql(db, sql);
    case AliasEntry::MySQL:
        return checkOnMySql(db, sql);
    case AliasEntry::SQLite:
    case AliasEntry::ODBC:
        break;
    }
    return {};
}

} // namespace Zemv
