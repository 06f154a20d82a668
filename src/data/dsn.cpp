/*
 * Opens, checks and closes the Qt SQL connection behind a DSN. open() resolves the alias, lets the
 * stored login texts override the registry entry, adds per-driver connect options, and registers
 * the Qt connection under the object's own name. For SQLite it also takes the raw sqlite3 handle
 * and probes the file; for PostgreSQL it switches on standard string literals. On any failure the
 * Qt connection is removed again, and failOpen() records and logs the reason. close() first
 * detaches every live query backend held in DSNPrivate, then drops the handle and the Qt
 * connection; open() and the destructor both run it.
 */
#include "dsn.h"

#include "dsn_p.h"
#include "query.h"
#include "query_p.h"

#include "core/commatext.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace Zemv {

QString qtSqlErrorText(const QSqlError &e); // qtsqlbackend.cpp

void DSNPrivate::settlePartialRead() const
{
    // readToEnd() ends the reading, which clears partialReader.
    if (QueryBackend *reader = partialReader)
        reader->readToEnd();
}

void DSNPrivate::detachBackends()
{
    // The set is copied and cleared before any detach, so the loop walks a copy that changes to
    // backends cannot disturb, and no backend stays registered afterwards.
    const QSet<QueryBackend *> live = backends;
    backends.clear();
    for (QueryBackend *b : live)
        b->detach();
}

namespace {

int nextSessionNumber()
{
    // Numbers start at 1 and are never reused in the process, giving the names zemv-session-1,
    // zemv-session-2 and so on.
    static int counter = 0;
    return ++counter;
}

QString qtDriverName(AliasEntry::Driver driver)
{
    // ODBC, and any other driver value, maps to QODBC.
    switch (driver) {
    case AliasEntry::SQLite: return QStringLiteral("QSQLITE");
    case AliasEntry::MySQL: return QStringLiteral("QMYSQL");
    case AliasEntry::PostgreSQL: return QStringLiteral("QPSQL");
    default: return QStringLiteral("QODBC");
    }
}

QString joinOptions(const QString &a, const QString &b)
{
    // Example: "a=1" and "b=2" give "a=1;b=2"; when one side is empty the other is returned
    // unchanged, so no stray ";" appears.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(';') + b;
}

} // namespace

DSN::DSN(const QString &name, DbType::Code dbType, const Session &session)
    : m_name(name), m_dbType(dbType), m_databaseName(name),
      m_connectionName(QStringLiteral("zemv-session-%1").arg(nextSessionNumber())), m_session(session)
{
    // The session copy is pointed back at this object, so session() refers to this data source.
    m_session.setDataSource(this);
    d = std::make_unique<DSNPrivate>(m_connectionName);
}

DSN::~DSN()
{
    close();
}

void DSN::setLogin(const QString &userName, const QString &password, const QString &databaseName,
                   const QString &serverName, const QString &serverDatabase)
{
    m_userName = userName;
    m_password = password;
    m_databaseName = databaseName;
    m_serverName = serverName;
    m_serverDatabase = serverDatabase;
}

Status DSN::failOpen(const QString &error)
{
    m_errorString = error;
    m_session.logs().errorLog(QStringLiteral("DSN:Open()"), error);
    return Failure(error);
}

Status DSN::open()
{
    // An open connection is kept as it is: the alias is not looked up again, and later login
    // changes have no effect until close().
    if (d->isOpen())
        return {};
    const Result<AliasEntry> entry = AliasRegistry::lookup(m_databaseName, m_session.baseFolder());
    if (!entry)
        return failOpen(entry.errorString());
    return open(entry.value());
}

Status DSN::open(const AliasEntry &registryEntry)
{
    if (d->isOpen())
        return {};
    // Tears down whatever is left under this connection name, backends included, before a new
    // connection is added under the same name.
    close();
    AliasEntry e = registryEntry;
    // The init record's login overrides the registry's.
    if (!m_userName.isEmpty())
        e.user = m_userName;
    if (!m_password.isEmpty())
        e.password = m_password;
    // A host means nothing for a file database, and only the MySQL and PostgreSQL drivers take the
    // server database in place of the registry's.
    if (!m_serverName.isEmpty() && e.driver != AliasEntry::SQLite)
        e.host = m_serverName;
    if (!m_serverDatabase.isEmpty() && (e.driver == AliasEntry::MySQL || e.driver == AliasEntry::PostgreSQL))
        e.database = m_serverDatabase;
    m_entry = e;

    const QString qtDriver = qtDriverName(e.driver);
    // Example: a missing QPSQL driver reports the package suffix "psql"; other drivers report
    // their own driver name.
    if (!QSqlDatabase::isDriverAvailable(qtDriver))
        return failOpen(QStringLiteral("The database driver %1 is not available (install libqt6sql6-%2)")
                            .arg(qtDriver, AliasEntry::driverName(e.driver) == QLatin1String("postgresql")
                                               ? QStringLiteral("psql")
                                               : AliasEntry::driverName(e.driver)));
    QString options = e.options;
    if (e.driver == AliasEntry::SQLite) {
        if (e.database.isEmpty())
            return failOpen(QStringLiteral("No database file is given for the alias %1").arg(m_databaseName));
        const QFileInfo fi(e.database);
        // QSQLITE would create a missing file silently: an empty database is
        // never what the host meant.
        if (!fi.exists())
            return failOpen(QStringLiteral("Database file not found: %1").arg(fi.absoluteFilePath()));
        if (!fi.isFile())
            return failOpen(QStringLiteral("Not a database file: %1").arg(fi.absoluteFilePath()));
        // Each default is added only when the alias gives no such option, so an option written in
        // the entry is never overridden; here SQLite waits up to 5000 ms on a locked file.
        if (!options.contains(QLatin1String("QSQLITE_BUSY_TIMEOUT")))
            options = joinOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"), options);
    } else if (e.driver == AliasEntry::MySQL) {
        if (!options.contains(QLatin1String("CONNECT_TIMEOUT"), Qt::CaseInsensitive))
            options = joinOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"), options);
    } else if (e.driver == AliasEntry::PostgreSQL) {
        if (!options.contains(QLatin1String("connect_timeout"), Qt::CaseInsensitive))
            options = joinOptions(QStringLiteral("connect_timeout=10"), options);
        // libpq prints NOTICEs on the host's stderr; a library keeps quiet.
        if (!options.contains(QLatin1String("options="), Qt::CaseInsensitive))
            options = joinOptions(options, QStringLiteral("options=-cclient_min_messages=warning"));
    }

    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, m_connectionName);
        // SQLite gets an absolute path, so the file opened does not depend on the working
        // directory at open time.
        db.setDatabaseName(e.driver == AliasEntry::SQLite ? QFileInfo(e.database).absoluteFilePath()
                                                          : e.database);
        if (!e.host.isEmpty())
            db.setHostName(e.host);
        if (e.port > 0)
            db.setPort(e.port);
        db.setUserName(e.user);
        db.setPassword(e.password);
        db.setConnectOptions(options);
        if (!db.open()) {
            error = qtSqlErrorText(db.lastError());
            if (error.isEmpty())
                error = QStringLiteral("Unable to connect to %1").arg(m_databaseName);
        } else if (e.driver == AliasEntry::SQLite) {
            const QVariant h = db.driver()->handle();
            // The handle is read only when its type is the sqlite3 pointer; otherwise d->sqlite
            // stays null and the branch below reports it.
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                d->sqlite = *static_cast<sqlite3 *const *>(h.constData());
            if (!d->sqlite) {
                error = QStringLiteral("The SQLite driver gives no connection handle");
            } else {
                // The file exists; make sure it is a database before calling it open.
                char *msg = nullptr;
                // Opening succeeds even on a file that is not a database, so this read of
                // sqlite_master is what shows whether it is one; on failure the handle is dropped
                // and the message is freed.
                if (sqlite3_exec(d->sqlite, "select count(*) from sqlite_master", nullptr, nullptr, &msg)
                    != SQLITE_OK) {
                    error = QStringLiteral("%1: %2").arg(QFileInfo(e.database).absoluteFilePath(),
                                                         QString::fromUtf8(msg ? msg : "cannot be read"));
                    sqlite3_free(msg);
                    d->sqlite = nullptr;
                }
            }
        } else if (e.driver == AliasEntry::PostgreSQL) {
            // Literals are written with only their quotes doubled: a server
            // set to read backslashes as escapes would let one end a literal.
            QSqlQuery set(db);
            if (!set.exec(QStringLiteral("SET standard_conforming_strings = on")))
                error = qtSqlErrorText(set.lastError());
        }
        // db.close() undoes the open after any failure; the Qt connection itself is removed below,
        // once db has gone out of scope, because Qt's removeDatabase expects no QSqlDatabase copy
        // to be alive.
        if (!error.isEmpty())
            db.close();
    }
    if (!error.isEmpty()) {
        QSqlDatabase::removeDatabase(m_connectionName);
        return failOpen(error);
    }
    // opened is set only here, so a failed open leaves isOpen() false.
    d->opened = true;
    m_errorString.clear();
    return {};
}

bool DSN::isConnected()
{
    if (!d->isOpen())
        return false;
    // A local SQLite file cannot drop the connection, so no round trip is made.
    if (d->sqlite)
        return true;
    // A server may have dropped the connection since it was opened.
    QSqlQuery q(d->database());
    // Each call costs one round trip; a failure only reports, and d->opened stays true.
    if (!q.exec(QStringLiteral("SELECT 1"))) {
        m_errorString = qtSqlErrorText(q.lastError());
        m_session.logs().errorLog(QStringLiteral("DSN:IsConnected()"), m_errorString);
        return false;
    }
    return true;
}

void DSN::close()
{
    // Backends are detached first so none keeps using the connection removed below; close() also
    // works when nothing was ever opened.
    d->detachBackends();
    d->sqlite = nullptr;
    d->opened = false;
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            // The false argument fetches the connection without opening it; the inner scope ends
            // that copy before removeDatabase().
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool DSN::backslashEscapes() const
{
    // Example: an ODBC alias with code 3 and a MySQL driver with code 6 both answer true.
    return Dialect::backslashEscapes(m_dbType) || m_entry.driver == AliasEntry::MySQL;
}

SqlParamScanner::Syntax DSN::sqlSyntax() const
{
    // A known server driver takes precedence over the type code, and a MySQL driver always uses
    // backslash escapes; ODBC, and any value the switch does not return for, falls back to the
    // code's syntax.
    switch (m_entry.driver) {
    case AliasEntry::MySQL:
        return SqlParamScanner::syntaxFor(DbType::MySQL, true);
    case AliasEntry::PostgreSQL:
        return SqlParamScanner::syntaxFor(DbType::PostgreSQL, backslashEscapes());
    case AliasEntry::SQLite:
        return SqlParamScanner::syntaxFor(DbType::SQLite, backslashEscapes());
    case AliasEntry::ODBC:
        break;
    }
    return SqlParamScanner::syntaxFor(m_dbType, backslashEscapes());
}

// Only the side effect of the call matters; the returned list is thrown away.
void DSN::initializeConnectionRegistry()
{
    (void)QSqlDatabase::connectionNames();
}

} // namespace Zemv
