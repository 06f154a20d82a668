#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "core/result.h"
#include "core/session.h"
#include "data/aliasregistry.h"
#include "data/dialect.h"
#include "data/tableinfo.h"
#include "data/tablelist.h"
#include "data/sqlparamscanner.h"

namespace Zemv {

class Query;
class RowSet;
class DSNPrivate;

// The one data-source connection of a session: a Qt SQL connection under a
// connection name unique to this object, the database type code, the login
// texts, the table list of Zemvora.ini, the cache of table descriptions
// (newest first) and errorString(). Never throws; failures are logged to the
// session's error log under the fixed locations.
class DSN
{
public:
    // Unconnected; name and databaseName start as the given alias. The
    // session gives the folder aliases are looked up in, the reports folder
    // and the logs; a data source made without one finds aliases only in the
    // environment's and the system's registries and logs nothing.
    DSN(const QString &name, DbType::Code dbType, const Session &session = Session());
    ~DSN(); // disconnects, removes the Qt connection, frees the cache
    DSN(const DSN &) = delete;
    DSN &operator=(const DSN &) = delete;

    // Stores the five login texts. serverName overrides the registry's
    // Host; serverDatabase the registry's Database (servers only); user and
    // password override the registry's.
    void setLogin(const QString &userName, const QString &password, const QString &databaseName,
                  const QString &serverName, const QString &serverDatabase);

    // Resolves databaseName in the alias registry (searching the session's
    // base folder) and connects. An SQLite database file that does not exist
    // (or is not a database) fails; it is never created. On failure: the
    // reason (also in errorString()) and an Errors.log entry "DSN:Open()".
    Status open();
    // Opens with an explicit registry entry instead of the lookup (tools, tests).
    Status open(const AliasEntry &entry);
    // Whether the connection is open and (for a server) still answers; a
    // server that stopped answering is logged, with the reason in errorString().
    bool isConnected();
    void close();

    QString name() const { return m_name; }
    DbType::Code dbType() const { return m_dbType; }
    QString databaseName() const { return m_databaseName; }
    QString userName() const { return m_userName; }
    QString errorString() const { return m_errorString; }
    // The alias entry used by the last open() (driver, file, host...).
    const AliasEntry &connection() const { return m_entry; }
    AliasEntry::Driver driver() const { return m_entry.driver; }
    // The Qt connection name of this data source, unique in the process.
    QString sessionName() const { return m_connectionName; }
    // The session this data source was made in, referring to this data source.
    const Session &session() const { return m_session; }
    // True when string literals need backslashes doubled on this connection:
    // Dialect::backslashEscapes(dbType) or a MySQL/MariaDB driver.
    bool backslashEscapes() const;
    // The quoting and comment rules of the server behind this connection.
    SqlParamScanner::Syntax sqlSyntax() const;

    // The reports folder of the session this data source belongs to.
    QString reportsFolder() const { return m_session.reportsFolder(); }

    // --- table list ----------------------------------------------------------
    void setTableList(const TableList &list) { m_tables = list; }
    const TableList &tableList() const { return m_tables; }
    QString tableName(int n) const { return m_tables.tableName(n); }
    QString keyFields(int n) const { return m_tables.keyFields(n); }
    int tableNumber(const QString &name) const { return m_tables.tableNumber(name); }

    // The tables (and views) of the connected database, system tables
    // excluded; for types 0 and 5 an owner prefix "dbo." is dropped. Fails
    // when not connected or when the catalogue cannot be read.
    Result<QStringList> tableNames();
    // Whether a table or view of that name exists (compared without regard to
    // case; "schema.table" looks in that schema), or why that could not be
    // found out; TblDesc::tableExists logs it.
    Result<bool> tableExists(const QString &name);

    // --- descriptions --------------------------------------------------------
    // The cached description (compared in upper case), else a
    // new one put at the head of the cache and loaded. A load error (missing
    // table) returns null with the reason in errorString(); the entry stays
    // in the cache with the fields loaded so far and is returned by later calls.
    // The lookups below that go through it report the same way.
    TableInfo *tableInfo(const QString &name);
    // The cache, newest first.
    QList<TableInfo *> cachedTableInfos() const;

    // "table.field" -> field, null without "." or when unknown.
    const FieldInfo *findFieldInfo(const QString &reference);
    // TableName.FieldName for every field of the table's description, or why
    // the table has no description.
    Result<QStringList> fieldNames(int tableNumber);
    const FieldInfo *findTableField(int tableNumber, const QString &reference);
    QString tablePart(const QString &reference) const;
    static QString fieldPart(const QString &reference);
    static QString columnName(int tableNumber, const QString &reference);

    // The key string of the query's current row (or of `row`
    // of a row set). An empty table name means the query's objectName().
    QString keyString(const Query &dataSet, const QString &tableName);
    QString keyString(const RowSet &rows, int row, const QString &tableName);
    // Makes Qt SQL create its connection registry now. An object that owns a
    // DSN for the life of the process calls this before it is itself fully
    // constructed, so that at exit it is destroyed before the registry
    // (static objects die in reverse order of construction).
    static void initializeConnectionRegistry();

    // The percent-encoding of a key value: space " % & ' + - : < > ?
    // LF CR become "%" + two upper-case hex digits right-aligned with a space.
    static QString encodeKeyValue(const QString &value);

private:
    friend class Query;        // prepares on the private connection (d)
    friend class QueryBackend; // runs statements on the private connection (d)
    friend Status checkSingleStatement(DSN *dataSource, const QString &sql); // asks the server on it
    Status failOpen(const QString &error);
    Status loadFields(TableInfo *info);
    QString spelledTableName(const QString &name);

    std::unique_ptr<DSNPrivate> d;
    QString m_name;
    DbType::Code m_dbType;
    QString m_userName;
    QString m_password;
    QString m_databaseName;
    QString m_serverName;
    QString m_serverDatabase;
    QString m_connectionName;
    Session m_session;
    QString m_errorString;
    AliasEntry m_entry;
    TableList m_tables;
    QList<std::shared_ptr<TableInfo>> m_tableInfos; // newest first
};

} // namespace Zemv
