#include "dsn.h"

#include "dsn_p.h"
#include "query.h"
#include "query_p.h"

#include "core/commatext.h"
#include "core/logs.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace Zemv {

QString qtSqlErrorText(const QSqlError &e); // qtsqlbackend.cpp

void DSNPrivate::detachBackends()
{
    const QSet<QueryBackend *> live = backends;
    backends.clear();
    for (QueryBackend *b : live)
        b->detach();
}

namespace {

int nextSessionNumber()
{
    static int counter = 0;
    return ++counter;
}

QString qtDriverName(AliasEntry::Driver driver)
{
    switch (driver) {
    case AliasEntry::SQLite: return QStringLiteral("QSQLITE");
    case AliasEntry::MySQL: return QStringLiteral("QMYSQL");
    case AliasEntry::PostgreSQL: return QStringLiteral("QPSQL");
    default: return QStringLiteral("QODBC");
    }
}

QString joinOptions(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(';') + b;
}

// Splits "schema.table" at the last "." (schema empty when there is none).
void splitQualified(const QString &name, QString *schema, QString *table)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    *schema = dot < 0 ? QString() : name.left(dot);
    *table = dot < 0 ? name : name.mid(dot + 1);
}

QString unquote(const QString &part)
{
    if (part.size() >= 2
        && ((part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"')))
            || (part.startsWith(QLatin1Char('`')) && part.endsWith(QLatin1Char('`')))
            || (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']')))))
        return part.mid(1, part.size() - 2);
    return part;
}

} // namespace

DSN::DSN(const QString &name, int dbType)
    : m_name(name), m_dbType(dbType), m_databaseName(name),
      m_session(QStringLiteral("zemv-session-%1").arg(nextSessionNumber()))
{
    d = std::make_unique<DSNPrivate>(m_session);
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

bool DSN::failOpen(const QString &error)
{
    m_lastError = error;
    Logs::errorLog(QStringLiteral("DSN:Open()"), error);
    return false;
}

bool DSN::open()
{
    if (d->isOpen())
        return true;
    AliasEntry entry;
    QString error;
    if (!AliasRegistry::lookup(m_databaseName, Logs::baseFolder(), &entry, &error))
        return failOpen(error);
    return open(entry);
}

bool DSN::open(const AliasEntry &registryEntry)
{
    if (d->isOpen())
        return true;
    close();
    AliasEntry e = registryEntry;
    // The init record's login overrides the registry's.
    if (!m_userName.isEmpty())
        e.user = m_userName;
    if (!m_password.isEmpty())
        e.password = m_password;
    if (!m_serverName.isEmpty() && e.driver != AliasEntry::SQLite)
        e.host = m_serverName;
    if (!m_serverDatabase.isEmpty() && (e.driver == AliasEntry::MySQL || e.driver == AliasEntry::PostgreSQL))
        e.database = m_serverDatabase;
    m_entry = e;

    const QString qtDriver = qtDriverName(e.driver);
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
        QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, m_session);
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
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                d->sqlite = *static_cast<sqlite3 *const *>(h.constData());
            if (!d->sqlite) {
                error = QStringLiteral("The SQLite driver gives no connection handle");
            } else {
                // The file exists; make sure it is a database before calling it open.
                char *msg = nullptr;
                if (sqlite3_exec(d->sqlite, "select count(*) from sqlite_master", nullptr, nullptr, &msg)
                    != SQLITE_OK) {
                    error = QStringLiteral("%1: %2").arg(QFileInfo(e.database).absoluteFilePath(),
                                                         QString::fromUtf8(msg ? msg : "cannot be read"));
                    sqlite3_free(msg);
                    d->sqlite = nullptr;
                }
            }
        }
        if (!error.isEmpty())
            db.close();
    }
    if (!error.isEmpty()) {
        QSqlDatabase::removeDatabase(m_session);
        return failOpen(error);
    }
    d->opened = true;
    m_lastError.clear();
    return true;
}

bool DSN::isConnected()
{
    if (!d->isOpen())
        return false;
    if (d->sqlite)
        return true;
    // A server may have dropped the connection since it was opened.
    QSqlQuery q(d->database());
    if (!q.exec(QStringLiteral("SELECT 1"))) {
        m_lastError = qtSqlErrorText(q.lastError());
        Logs::errorLog(QStringLiteral("DSN:IsConnected()"), m_lastError);
        return false;
    }
    return true;
}

void DSN::close()
{
    d->detachBackends();
    d->sqlite = nullptr;
    d->opened = false;
    if (QSqlDatabase::contains(m_session)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_session, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_session);
    }
}

bool DSN::backslashEscapes() const
{
    return Dialect::backslashEscapes(m_dbType) || m_entry.driver == AliasEntry::MySQL;
}

QString DSN::reportsFolder() const
{
    return Logs::reportsFolder();
}

bool DSN::tableNames(QStringList *list)
{
    list->clear();
    if (!d->isOpen())
        return false;
    QString sql;
    switch (m_entry.driver) {
    case AliasEntry::SQLite:
        sql = QStringLiteral("select name from sqlite_master where type in ('table','view') "
                             "and name not like 'sqlite\\_%' escape '\\' order by name");
        break;
    case AliasEntry::MySQL:
        sql = QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                             "where TABLE_SCHEMA = database() order by TABLE_NAME");
        break;
    case AliasEntry::PostgreSQL:
        sql = QStringLiteral("select table_name from information_schema.tables "
                             "where table_schema = current_schema() order by table_name");
        break;
    default: {
        const QStringList names = d->database().tables(QSql::Tables) + d->database().tables(QSql::Views);
        for (const QString &n : names)
            list->append(Dialect::stripOwnerPrefix(m_dbType, n));
        return true;
    }
    }
    Query q(this);
    q.setStatement(sql);
    if (!q.open()) {
        m_lastError = q.lastError();
        return false;
    }
    for (int r = 0; r < q.recordCount(); ++r)
        list->append(Dialect::stripOwnerPrefix(m_dbType, q.rowSet().text(r, 0)));
    return true;
}

bool DSN::tableExists(const QString &name, bool *exists, QString *error)
{
    *exists = false;
    if (!d->isOpen()) {
        *error = QStringLiteral("Not connected to the database");
        return false;
    }
    QString schema, table;
    splitQualified(name, &schema, &table);
    schema = unquote(schema);
    table = unquote(table);
    Query q(this);
    switch (m_entry.driver) {
    case AliasEntry::SQLite:
        q.setStatement(QStringLiteral("select name from sqlite_master where type in ('table','view') "
                                      "and name = :name collate nocase"));
        break;
    case AliasEntry::MySQL:
        q.setStatement(schema.isEmpty()
                           ? QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                                            "where TABLE_SCHEMA = database() and lower(TABLE_NAME) = lower(:name)")
                           : QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                                            "where TABLE_SCHEMA = :schema and lower(TABLE_NAME) = lower(:name)"));
        break;
    case AliasEntry::PostgreSQL:
        q.setStatement(schema.isEmpty()
                           ? QStringLiteral("select table_name from information_schema.tables "
                                            "where table_schema = current_schema() and lower(table_name) = lower(:name)")
                           : QStringLiteral("select table_name from information_schema.tables "
                                            "where lower(table_schema) = lower(:schema) and lower(table_name) = lower(:name)"));
        break;
    default: {
        const QStringList names = d->database().tables(QSql::Tables) + d->database().tables(QSql::Views);
        if (d->database().lastError().isValid()) {
            *error = qtSqlErrorText(d->database().lastError());
            return false;
        }
        for (const QString &n : names)
            if (n.compare(name, Qt::CaseInsensitive) == 0 || n.compare(table, Qt::CaseInsensitive) == 0)
                *exists = true;
        return true;
    }
    }
    q.bindValue(QStringLiteral("name"), table);
    if (!schema.isEmpty())
        q.bindValue(QStringLiteral("schema"), schema);
    if (!q.open()) {
        *error = q.lastError();
        return false;
    }
    *exists = q.recordCount() > 0;
    return true;
}

// --- descriptions ------------------------------------------------------------

TableInfo *DSN::tableInfo(const QString &name, QString *error)
{
    const QString upper = name.toUpper();
    for (const auto &info : std::as_const(m_tableInfos))
        if (info->tableName().toUpper() == upper)
            return info.get();
    int n = m_tables.tableNumber(name);
    auto info = std::make_shared<TableInfo>(name, n == TableList::NoTable ? QString() : m_tables.keyFields(n));
    m_tableInfos.prepend(info);
    QString err;
    if (!loadFields(info.get(), &err)) {
        if (error)
            *error = err;
        return nullptr;
    }
    return info.get();
}

QList<TableInfo *> DSN::cachedTableInfos() const
{
    QList<TableInfo *> out;
    for (const auto &info : m_tableInfos)
        out.append(info.get());
    return out;
}

// Table names compare without regard to case (Overview, Conventions), but
// MariaDB on Linux keeps them case-sensitive: a description asked for "task"
// reads the table the server spells "Task".
QString DSN::spelledTableName(const QString &name)
{
    if (m_entry.driver != AliasEntry::MySQL || name.contains(QLatin1Char('.')) || name.startsWith(QLatin1Char('`')))
        return name;
    Query q(this);
    q.setStatement(QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                                  "where TABLE_SCHEMA = database() and lower(TABLE_NAME) = lower(:name)"));
    q.bindValue(QStringLiteral("name"), name);
    if (!q.open() || q.recordCount() == 0)
        return name;
    for (int r = 0; r < q.recordCount(); ++r)
        if (q.rowSet().text(r, 0) == name)
            return name;
    return q.rowSet().text(0, 0);
}

bool DSN::loadFields(TableInfo *info, QString *error)
{
    const QString name = info->tableName();
    if (!Dialect::isPlainIdentifier(m_dbType, name)) {
        *error = QStringLiteral("Invalid table name: \"%1\"").arg(name);
        return false;
    }
    Query q(this);
    q.setStatement(QStringLiteral("Select * from ") + spelledTableName(name) + QStringLiteral("\nwhere 1 = 2"));
    if (!q.open()) {
        *error = q.lastError();
        return false;
    }
    QList<RowSet::Column> cols = q.rowSet().columns();

    // Declared types and auto-increment flags from the server's catalogue
    // (SQLite's come with the statement itself).
    struct Declared {
        QString type;
        bool autoInc = false;
    };
    QHash<QString, Declared> declared; // by upper-case column name
    if (m_entry.driver == AliasEntry::MySQL || m_entry.driver == AliasEntry::PostgreSQL) {
        QString schema, table;
        splitQualified(name, &schema, &table);
        schema = unquote(schema);
        table = unquote(table);
        Query meta(this);
        if (m_entry.driver == AliasEntry::MySQL) {
            meta.setStatement(QStringLiteral("select TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, EXTRA "
                                             "from information_schema.COLUMNS where TABLE_SCHEMA = %1 "
                                             "and lower(TABLE_NAME) = lower(:name) order by ORDINAL_POSITION")
                                  .arg(schema.isEmpty() ? QStringLiteral("database()") : QStringLiteral(":schema")));
        } else {
            meta.setStatement(QStringLiteral(
                "select c.relname, a.attname, format_type(a.atttypid, a.atttypmod), "
                "coalesce(pg_get_expr(ad.adbin, ad.adrelid), ''), a.attidentity::text "
                "from pg_attribute a join pg_class c on c.oid = a.attrelid "
                "left join pg_attrdef ad on ad.adrelid = a.attrelid and ad.adnum = a.attnum "
                "where a.attrelid = to_regclass(:name)::oid and a.attnum > 0 and not a.attisdropped "
                "order by a.attnum"));
        }
        meta.bindValue(QStringLiteral("name"), m_entry.driver == AliasEntry::PostgreSQL ? name : table);
        if (!schema.isEmpty() && m_entry.driver == AliasEntry::MySQL)
            meta.bindValue(QStringLiteral("schema"), schema);
        if (meta.open()) {
            const RowSet &r = meta.rowSet();
            // On a case-sensitive server two tables may differ in case only:
            // the exact spelling wins.
            bool exact = false;
            for (int i = 0; i < r.rowCount(); ++i)
                if (r.text(i, 0) == table)
                    exact = true;
            for (int i = 0; i < r.rowCount(); ++i) {
                if (exact && r.text(i, 0) != table && m_entry.driver == AliasEntry::MySQL)
                    continue;
                Declared dcl;
                dcl.type = r.text(i, 2);
                if (m_entry.driver == AliasEntry::MySQL) {
                    dcl.autoInc = r.text(i, 3).contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
                } else {
                    const QString identity = r.text(i, 4).trimmed();
                    dcl.autoInc = r.text(i, 3).startsWith(QLatin1String("nextval("))
                                  || identity == QLatin1String("a") || identity == QLatin1String("d");
                }
                declared.insert(r.text(i, 1).toUpper(), dcl);
            }
        }
    }

    for (const RowSet::Column &c : cols) {
        FieldInfo f;
        f.tableName = name;
        f.columnName = c.name;
        f.fieldName = c.name.toUpper();
        f.dataType = c.fieldType;
        f.size = c.size;
        f.declaredType = c.declaredType;
        const auto it = declared.constFind(f.fieldName);
        if (it != declared.constEnd()) {
            f.declaredType = it->type;
            f.dataType = FieldType::fromDeclaredType(it->type, &f.size);
            if (it->autoInc && (FieldType::isNumeric(f.dataType) || f.dataType == FieldType::Unknown)) {
                f.dataType = FieldType::AutoInc;
                f.size = 0;
            }
        }
        info->appendField(f);
    }
    return true;
}

QString DSN::tablePart(const QString &reference) const
{
    const int dot = int(reference.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return reference;
    return m_tables.spelling(reference.left(dot));
}

QString DSN::fieldPart(const QString &reference)
{
    const int dot = int(reference.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? reference : reference.mid(dot + 1);
}

QString DSN::columnName(int, const QString &reference)
{
    const int dot = int(reference.indexOf(QLatin1Char('.')));
    return dot < 0 ? reference : reference.mid(dot + 1);
}

const FieldInfo *DSN::findFieldInfo(const QString &reference, QString *error)
{
    if (!reference.contains(QLatin1Char('.')))
        return nullptr;
    TableInfo *info = tableInfo(tablePart(reference), error);
    return info ? info->findField(fieldPart(reference)) : nullptr;
}

bool DSN::fieldNames(int tableNumber, QStringList *list, bool clearFirst, QString *error)
{
    if (clearFirst)
        list->clear();
    const QString table = tableName(tableNumber);
    TableInfo *info = tableInfo(table, error);
    if (!info)
        return false;
    for (int i = 0; i < info->fieldCount(); ++i)
        list->append(table + QLatin1Char('.') + info->field(i)->fieldName);
    return true;
}

const FieldInfo *DSN::findTableField(int tableNumber, const QString &reference, QString *error)
{
    const int dot = int(reference.indexOf(QLatin1Char('.')));
    QString table, field;
    if (dot < 0) {
        table = tableName(tableNumber);
        field = reference;
    } else {
        const QString prefix = reference.left(dot);
        table = prefix.compare(QLatin1String("tb"), Qt::CaseInsensitive) == 0 ? tableName(tableNumber)
                                                                               : m_tables.spelling(prefix);
        field = reference.mid(dot + 1);
    }
    TableInfo *info = tableInfo(table, error);
    return info ? info->findField(field) : nullptr;
}

// --- key strings -------------------------------------------------------------

QString DSN::encodeKeyValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case ' ': case '"': case '%': case '&': case '\'': case '+': case '-': case ':': case '<': case '>':
        case '?': case '\n': case '\r':
            // "%" + the code in upper-case hex, right-aligned in two places, blank-filled
            out += QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char(' ')).toUpper();
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString DSN::keyString(const RowSet &rows, int row, const QString &tableName, QString *error)
{
    TableInfo *info = this->tableInfo(tableName, error);
    if (!info || info->keyFields().isEmpty())
        return QString();
    QStringList items;
    for (const QString &key : CommaText::split(info->keyFields())) {
        const int c = rows.columnIndex(key);
        const QString v = c < 0 ? QString() : rows.text(row, c);
        items.append(key + QLatin1Char('=') + encodeKeyValue(v));
    }
    return CommaText::join(items);
}

QString DSN::keyString(const Query &dataSet, const QString &tableName, QString *error)
{
    return keyString(dataSet.rowSet(), dataSet.at(), tableName.isEmpty() ? dataSet.objectName() : tableName,
                     error);
}

void DSN::initializeConnectionRegistry()
{
    (void)QSqlDatabase::connectionNames();
}

} // namespace Zemv
