/*
 * Answers catalogue questions about the open data source: which tables and views exist, whether
 * one exists, and the field descriptions of a table, kept in a cache. For SQLite, MySQL and
 * PostgreSQL the answers come from statements on the system catalogue run through Query. Other
 * drivers fall back to the Qt driver's own table lists. tableInfo is the entry point to the cache:
 * on a miss it builds a TableInfo and fills it through loadFields. loadFields reads the columns of
 * an empty result, then corrects their types from the server's declared column types. Names
 * compare without regard to case throughout, and spelledTableName bridges to servers that keep
 * case.
 */
#include "dsn.h"

#include "dsn_p.h"
#include "query.h"
#include "query_p.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

// The catalogue side of a data source: which tables exist, and the field
// descriptions read from the server (cached per table).

namespace Zemv {

QString qtSqlErrorText(const QSqlError &e); // qtsqlbackend.cpp

namespace {


// Splits "schema.table" at the last "." (schema empty when there is none).
void splitQualified(const QString &name, QString *schema, QString *table)
{
    // Example: "sales.orders" gives schema "sales" and table "orders", while "a.b.c" gives "a.b"
    // and "c", because the split is at the last dot.
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    *schema = dot < 0 ? QString() : name.left(dot);
    *table = dot < 0 ? name : name.mid(dot + 1);
}

// Strips one pair of matching double quotes, backticks or square brackets, so "`Task`" becomes
// Task; a part shorter than two characters, or with unmatched ends, comes back unchanged.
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

// Lists tables and views, sorted by name for the three catalogue drivers. Fails without running
// anything when the connection is not open. A failed catalogue query also leaves its text in
// m_errorString.
Result<QStringList> DSN::tableNames()
{
    if (!d->isOpen())
        return Failure(QStringLiteral("Not connected to the database"));
    QStringList list;
    QString sql;
    switch (m_entry.driver) {
    case AliasEntry::SQLite:
        // The underscore is escaped because it is a LIKE wildcard; unescaped, 'sqlite_%' would
        // also hide a user table such as "sqliteXdata".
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
    // Other drivers use Qt's own lists of tables and views, in the driver's order; database()
    // first reads to its end any result still being read in parts on this connection.
    default: {
        const QStringList names = d->database().tables(QSql::Tables) + d->database().tables(QSql::Views);
        for (const QString &n : names)
            list.append(Dialect::stripOwnerPrefix(m_dbType, n));
        return list;
    }
    }
    Query q(this);
    q.setStatement(sql);
    if (!q.open()) {
        m_errorString = q.errorString();
        return Failure(m_errorString);
    }
    // Every name, from the catalogue queries as from the driver lists, passes through
    // Dialect::stripOwnerPrefix for this database type.
    for (int r = 0; r < q.recordCount(); ++r)
        list.append(Dialect::stripOwnerPrefix(m_dbType, q.rowSet().text(r, 0)));
    return list;
}

// Case-insensitive existence check for a table or view, with an optional schema part; yields true
// when the catalogue query returns at least one row.
Result<bool> DSN::tableExists(const QString &name)
{
    if (!d->isOpen())
        return Failure(QStringLiteral("Not connected to the database"));
    QString schema, table;
    // Quoting is removed after the split, so "\"public\".\"Task\"" is looked up as schema public
    // and table Task.
    splitQualified(name, &schema, &table);
    schema = unquote(schema);
    table = unquote(table);
    Query q(this);
    switch (m_entry.driver) {
    case AliasEntry::SQLite:
        // SQLite ignores any schema part and matches the table part with nocase.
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
    // Both the whole reference and its table part are tried here, so "dbo.Task" matches a listed
    // "Task" as well as a listed "dbo.Task".
    default: {
        const QStringList names = d->database().tables(QSql::Tables) + d->database().tables(QSql::Views);
        if (d->database().lastError().isValid())
            return Failure(qtSqlErrorText(d->database().lastError()));
        for (const QString &n : names)
            if (n.compare(name, Qt::CaseInsensitive) == 0 || n.compare(table, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    }
    // For MySQL and PostgreSQL the chosen statement contains :schema exactly when a schema part
    // was given.
    q.bindValue(QStringLiteral("name"), table);
    if (!schema.isEmpty())
        q.bindValue(QStringLiteral("schema"), schema);
    if (!q.open())
        return Failure(q.errorString());
    return q.recordCount() > 0;
}

// Looks the table up in the cache by its upper-cased name. On a miss it creates a description
// carrying the key fields TableList knows for the table, empty when the table is not listed, puts
// it at the front of the cache and reads its fields. Returns null with m_errorString set when
// loading fails.
TableInfo *DSN::tableInfo(const QString &name)
{
    const QString upper = name.toUpper();
    for (const auto &info : std::as_const(m_tableInfos))
        if (info->tableName().toUpper() == upper)
            return info.get();
    int n = m_tables.tableNumber(name);
    auto info = std::make_shared<TableInfo>(name, n == TableList::NoTable ? QString() : m_tables.keyFields(n));
    m_tableInfos.prepend(info);
    if (const Status loaded = loadFields(info.get()); !loaded) {
        m_errorString = loaded.errorString();
        return nullptr;
    }
    return info.get();
}

// Raw pointers into the cache, most recently created first because new entries are prepended; they
// stay valid only while m_tableInfos holds their shared pointers.
QList<TableInfo *> DSN::cachedTableInfos() const
{
    QList<TableInfo *> out;
    for (const auto &info : m_tableInfos)
        out.append(info.get());
    return out;
}

// Table names compare without regard to case, but
// MariaDB on Linux keeps them case-sensitive: a description asked for "task"
// reads the table the server spells "Task".
QString DSN::spelledTableName(const QString &name)
{
    // Qualified or backtick-quoted names, and every driver other than MySQL, are used as given.
    if (m_entry.driver != AliasEntry::MySQL || name.contains(QLatin1Char('.')) || name.startsWith(QLatin1Char('`')))
        return name;
    Query q(this);
    q.setStatement(QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                                  "where TABLE_SCHEMA = database() and lower(TABLE_NAME) = lower(:name)"));
    q.bindValue(QStringLiteral("name"), name);
    if (!q.open() || q.recordCount() == 0)
        return name;
    // Example: asked for "task" on a server that holds only "Task", no row equals "task", so
    // "Task" is returned; if both "task" and "Task" exist, "task" is kept. A failed query or an
    // empty result leaves the name unchanged.
    for (int r = 0; r < q.recordCount(); ++r)
        if (q.rowSet().text(r, 0) == name)
            return name;
    return q.rowSet().text(0, 0);
}

// The name must pass Dialect::isPlainIdentifier because it is pasted into the statement text
// rather than bound as a value.
Status DSN::loadFields(TableInfo *info)
{
    const QString name = info->tableName();
    if (!Dialect::isPlainIdentifier(m_dbType, name))
        return Failure(QStringLiteral("Invalid table name: \"%1\"").arg(name));
    Query q(this);
    // "where 1 = 2" returns no rows, yet the result still carries the column list with the
    // driver's types and sizes.
    q.setStatement(QStringLiteral("Select * from ") + spelledTableName(name) + QStringLiteral("\nwhere 1 = 2"));
    if (!q.open())
        return Failure(q.errorString());
    QList<RowSet::Column> cols = q.rowSet().columns();

    // Declared types and auto-increment flags from the server's catalogue
    // (SQLite's come with the statement itself).
    struct Declared {
        QString type;
        bool autoInc = false;
    };
    QHash<QString, Declared> declared; // by upper-case column name
    // Only MySQL and PostgreSQL are asked; for every other driver the types read from the result
    // stand.
    if (m_entry.driver == AliasEntry::MySQL || m_entry.driver == AliasEntry::PostgreSQL) {
        QString schema, table;
        splitQualified(name, &schema, &table);
        schema = unquote(schema);
        table = unquote(table);
        Query meta(this);
        if (m_entry.driver == AliasEntry::MySQL) {
            // MySQL's COLUMN_TYPE holds the full declaration such as "int(10) unsigned", and EXTRA
            // carries "auto_increment" for counter columns. TABLE_SCHEMA is database() unless a
            // schema part was given.
            meta.setStatement(QStringLiteral("select TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, EXTRA "
                                             "from information_schema.COLUMNS where TABLE_SCHEMA = %1 "
                                             "and lower(TABLE_NAME) = lower(:name) order by ORDINAL_POSITION")
                                  .arg(schema.isEmpty() ? QStringLiteral("database()") : QStringLiteral(":schema")));
        } else {
            // PostgreSQL resolves the whole, possibly qualified, name with to_regclass and returns
            // each column's default expression and identity kind. attnum > 0 skips system columns,
            // and attisdropped hides dropped ones.
            meta.setStatement(QStringLiteral(
                "select c.relname, a.attname, format_type(a.atttypid, a.atttypmod), "
                "coalesce(pg_get_expr(ad.adbin, ad.adrelid), ''), a.attidentity::text "
                "from pg_attribute a join pg_class c on c.oid = a.attrelid "
                "left join pg_attrdef ad on ad.adrelid = a.attrelid and ad.adnum = a.attnum "
                "where a.attrelid = to_regclass(:name)::oid and a.attnum > 0 and not a.attisdropped "
                "order by a.attnum"));
        }
        // to_regclass takes the full name; MySQL's lower() match takes only the bare table part.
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
                // The exact-spelling filter applies to MySQL only, whose lower() match can return
                // the columns of two tables at once.
                if (exact && r.text(i, 0) != table && m_entry.driver == AliasEntry::MySQL)
                    continue;
                Declared dcl;
                dcl.type = r.text(i, 2);
                if (m_entry.driver == AliasEntry::MySQL) {
                    dcl.autoInc = r.text(i, 3).contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
                } else {
                    // A default of nextval(...) marks a serial column, and attidentity 'a' or 'd'
                    // marks a GENERATED ALWAYS or BY DEFAULT identity column.
                    const QString identity = r.text(i, 4).trimmed();
                    dcl.autoInc = r.text(i, 3).startsWith(QLatin1String("nextval("))
                                  || identity == QLatin1String("a") || identity == QLatin1String("d");
                }
                // Keyed by upper-case column name to match FieldInfo::fieldName below; a later row
                // with the same name replaces an earlier one.
                declared.insert(r.text(i, 1).toUpper(), dcl);
            }
        }
    }

    // Columns keep the result's order. A column found in the catalogue takes the declared type,
    // and the type code and size parsed from it, in place of the driver's.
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
            // The auto-increment flag turns the field into AutoInc with size 0 only when the
            // parsed type is numeric or unknown, so a text column keeps its text type.
            if (it->autoInc && (FieldType::isNumeric(f.dataType) || f.dataType == FieldType::Unknown)) {
                f.dataType = FieldType::AutoInc;
                f.size = 0;
            }
        }
        info->appendField(f);
    }
    return {};
}

} // namespace Zemv
