/*
 * Builds and runs the SQL for one listed table of a data source. For reading, it assembles a
 * SELECT from fields, conditions and a checked ORDER BY. It opens the SELECT as a read-only Query
 * whose named parameters are bound from m_params. For creating, it produces CREATE TABLE and
 * CREATE INDEX statements from name=type lines. Failures go through fail(), which records
 * errorString and, when a data source exists, writes the session's error log. The query that
 * openQuery() returns is kept in m_dataSet, and the destructor deletes it only when m_ownsDataSet
 * is set.
 */
#include "tbldesc.h"

#include "dialect.h"
#include "dsn.h"
#include "query.h"
#include "queryparams.h"


namespace Zemv {

// Without a data source the table name is empty, and selectStatement() then writes no FROM
// keyword.
TblDesc::TblDesc(DSN *dataSource, int tableNumber)
    : m_dsn(dataSource), m_tableNumber(tableNumber),
      m_tableName(dataSource ? dataSource->tableName(tableNumber) : QString())
{
}

TblDesc::~TblDesc()
{
    if (m_ownsDataSet)
        delete m_dataSet;
}

QString TblDesc::listName() const
{
    return m_dsn ? m_dsn->tableName(m_tableNumber) : QString();
}

// It always returns false, so bool methods can end with return fail(...).
bool TblDesc::fail(const char *location, const QString &error, const QString &details)
{
    m_errorString = error;
    // Without a data source there is no session, so no log to write to.
    if (m_dsn)
        m_dsn->session().logs().errorLog(QLatin1String(location), error, details);
    return false;
}

bool TblDesc::tableExists()
{
    if (!m_dsn)
        return fail("TblDesc:TableExists()", QStringLiteral("No data source"), QString());
    // The name is first reshaped for the server by Dialect::existsName; a failed lookup is logged
    // and reads as false, the same as a missing table.
    const Result<bool> exists = m_dsn->tableExists(Dialect::existsName(m_dsn->dbType(), m_tableName));
    if (!exists)
        return fail("TblDesc:TableExists()", exists.errorString(), QString());
    return exists.value();
}

QString TblDesc::selectStatement(const QString &selectFields, const QString &where, const QString &orderBy) const
{
    const QString alias = listName();
    QString sql = QStringLiteral("Select ");
    // The list name serves as the alias. Example: table T, list name T, no fields, where "x=1" and
    // order "Order By T.x" give "Select T.* from T T\n\nwhere x=1\nOrder By T.x". Fields beginning
    // with "select" in any case replace the whole head, and FROM and the rest are still appended
    // after them.
    if (selectFields.isEmpty())
        sql += alias.isEmpty() ? QStringLiteral("*") : alias + QStringLiteral(".*");
    else if (selectFields.left(6).toLower() == QLatin1String("select"))
        sql = selectFields;
    else
        sql += selectFields;
    if (!m_tableName.isEmpty())
        sql += QStringLiteral(" from ");
    // Table, alias and line break are appended even for an empty name, and m_extraFrom follows
    // right after the alias, so it can add joins there.
    sql += m_tableName + QLatin1Char(' ') + alias + QLatin1Char('\n');
    sql += m_extraFrom;
    if (!where.isEmpty())
        sql += QStringLiteral("\nwhere ") + where;
    sql += QLatin1Char('\n') + orderBy;
    return sql;
}

Query *TblDesc::openQuery(const QString &selectFields, const QString &where, const QString &orderBy)
{
    const QString sql = selectStatement(selectFields, where, orderBy);
    if (!m_dsn) {
        fail("TblDesc:OpenQuery()", QStringLiteral("No data source"), sql);
        return nullptr;
    }
    auto query = std::make_unique<Query>(m_dsn);
    query->setObjectName(m_tableName);
    query->setStatement(sql);
    // Report data only reads: a definition file's statement can never change data.
    query->setReadOnly(true);
    // The statement's parameters take their values from params by name.
    const QStringList names = query->parameterNames();
    // Binding happens only when the statement names parameters and m_params holds values. Then
    // every named parameter must be found in m_params by name, and a single missing one fails the
    // whole open.
    if (!names.isEmpty() && m_params && !m_params->isEmpty()) {
        for (const QString &name : names) {
            const QueryParam *p = m_params->find(name);
            if (!p) {
                fail("TblDesc:OpenQuery()", QStringLiteral("Parameter '%1' has no value").arg(name), sql);
                return nullptr;
            }
            query->params().set(p->name, p->value, p->fieldType);
        }
        // Preparing after the values are set means a prepare error is reported here, with the SQL
        // as its detail.
        if (!query->isPrepared() && !query->prepare()) {
            fail("TblDesc:OpenQuery()", query->errorString(), sql);
            return nullptr;
        }
    }
    if (m_requestLive) {
        query->setRequestLive(true);
        query->setUpdateTable(m_tableName);
    }
    // The SQL is logged before the name check and the open, so a rejected or failing statement
    // still appears in the log.
    m_dsn->session().logs().logSQL(sql);
    if (m_activate) {
        // Only an activated query checks the name. An empty name passes, and a name that is not a
        // plain identifier for the server is refused before any SQL is run.
        if (!m_tableName.isEmpty() && !Dialect::isPlainIdentifier(m_dsn->dbType(), m_tableName)) {
            fail("TblDesc:OpenQuery()", QStringLiteral("Invalid table name: \"%1\"").arg(m_tableName), sql);
            return nullptr;
        }
        // A positive m_firstRows opens just that many rows through openPartly(); zero or less
        // opens the whole result.
        if (!(m_firstRows > 0 ? query->openPartly(m_firstRows) : query->open())) {
            fail("TblDesc:OpenQuery()", query->errorString(), sql);
            return nullptr;
        }
        // Rows can be added without an ItemID.
        const int item = query->rowSet().columnIndex(QStringLiteral("ItemID"));
        // The name is compared exactly, so only a column spelled ItemID loses its required flag.
        if (item >= 0 && query->field(item).name == QLatin1String("ItemID"))
            query->rowSet().setRequired(item, false);
    }
    // When m_activate is false, the query comes back with its statement and parameters set but not
    // opened.
    m_dataSet = query.release();
    return m_dataSet;
}

// Commas and line breaks both separate items, and blank items are skipped. Each item is one field
// reference, optionally followed by ASC or DESC in any case, and anything else fails. Example: for
// table Orders, "id desc, name" becomes "Order By Orders.id desc,Orders.name".
Result<QString> TblDesc::orderClause(const QString &orderBy) const
{
    if (orderBy.isEmpty())
        return QString();
    const int dbType = m_dsn ? m_dsn->dbType() : -1;
    QString text = orderBy;
    text.replace(QLatin1Char(','), QLatin1Char('\n'));
    QStringList qualified;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString item = line.trimmed();
        if (item.isEmpty())
            continue;
        // The item is a field reference, optionally followed by ASC or DESC.
        const QStringList words = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool direction = words.size() == 2
                               && (words.at(1).compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0
                                   || words.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
        if (words.isEmpty() || words.size() > 2 || (words.size() == 2 && !direction)
            || !Dialect::isPlainIdentifier(dbType, words.first())) {
            return Failure(QStringLiteral("Invalid sort item: \"%1\"").arg(item));
        }
        // The dot is searched backwards from the last character of the first word, so it is always
        // taken from the field reference and never from the direction. The part before it is the
        // table, rewritten to the list's spelling.
        const int dot = int(item.lastIndexOf(QLatin1Char('.'), words.first().size() - 1));
        QString q;
        if (dot >= 0) {
            const QString table = item.left(dot);
            q = (m_dsn ? m_dsn->tableList().spelling(table) : table) + item.mid(dot);
        } else {
            q = m_tableName + QLatin1Char('.') + item;
        }
        qualified.append(q);
    }
    const QString joined = qualified.join(QLatin1Char(','));
    if (joined.isEmpty())
        return QString();
    return QStringLiteral("Order By ") + joined;
}

Query *TblDesc::openQuery(const QString &orderBy, WhereSource *conditions, const QString &selectFields,
                          const QString &extraWhere)
{
    QString where;
    // The conditions render their own WHERE text against this table; an error there sets
    // errorString without writing the error log.
    if (conditions && conditions->hasConditions()) {
        const Result<QString> text = conditions->whereText(*this);
        if (!text) {
            m_errorString = text.errorString();
            return nullptr;
        }
        where = text.value();
    }
    const Result<QString> order = orderClause(orderBy);
    if (!order) {
        fail("TblDesc:OpenQuery()", order.errorString(), orderBy);
        return nullptr;
    }
    // extraWhere is wrapped in parentheses so that an OR inside it cannot escape the AND joining
    // it to the conditions.
    if (!extraWhere.isEmpty()) {
        if (!where.isEmpty())
            where += QStringLiteral("\r\n AND ");
        where += QLatin1Char('(') + extraWhere + QLatin1Char(')');
    }
    return openQuery(selectFields, where, order.value());
}

Status TblDesc::execSQL(const QString &statement, Query *query)
{
    if (!m_dsn) {
        fail("TblDesc:ExecSQL()", QStringLiteral("No data source"), statement);
        return Failure(m_errorString);
    }
    // A caller's query is reused and stays the caller's; otherwise a temporary one is made and
    // freed on return.
    std::unique_ptr<Query> own;
    if (!query) {
        own = std::make_unique<Query>(m_dsn);
        query = own.get();
    }
    query->setStatement(statement);
    m_dsn->session().logs().logSQL(statement);
    if (!query->exec()) {
        fail("TblDesc:ExecSQL()", query->errorString(), statement);
        return Failure(m_errorString);
    }
    return {};
}

QStringList TblDesc::createTableStatements(int dbType, const QString &tableName, const QStringList &fields,
                                           const QStringList *indexes)
{
    QStringList out;
    QString identityField;
    QString sql = QStringLiteral("Create Table ") + tableName + QStringLiteral(" (");
    // Each field line is name=type with the type translated by Dialect::columnType; a line without
    // "=" is the name alone with an empty type passed on.
    for (int i = 0; i < fields.size(); ++i) {
        const QString &line = fields.at(i);
        const int eq = int(line.indexOf(QLatin1Char('=')));
        const QString name = eq < 0 ? line : line.left(eq);
        const QString type = Dialect::columnType(dbType, eq < 0 ? QString() : line.mid(eq + 1));
        if (type == QLatin1String("identity"))
            identityField = name;
        if (i != 0)
            sql += QStringLiteral(",\n");
        sql += QStringLiteral("  ") + name + QLatin1Char(' ') + type;
    }
    sql += QStringLiteral("\n )");
    out.append(sql);
    if (!indexes)
        return out;
    for (const QString &line : *indexes) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        QString indexName = eq < 0 ? line : line.left(eq);
        const QString columns = eq < 0 ? QString() : line.mid(eq + 1);
        // Only the index whose column list is exactly the identity field is skipped. With no
        // identity field, identityField is empty, so an index line without "=" or with an empty
        // column list is skipped instead.
        if (columns == identityField)
            continue;
        bool unique = false;
        // A leading "@" marks a unique index, and the name after it is cut to 255 characters.
        // Example: "@IX_Name=Name" on table T gives "Create Unique Index IX_Name ON T(Name)".
        if (indexName.startsWith(QLatin1Char('@'))) {
            unique = true;
            indexName = indexName.mid(1, 255);
        }
        out.append(QStringLiteral("Create ") + (unique ? QStringLiteral("Unique") : QString())
                   + QStringLiteral(" Index ") + indexName + QStringLiteral(" ON ") + tableName
                   + QLatin1Char('(') + columns + QLatin1Char(')'));
    }
    return out;
}

Status TblDesc::createTable(const QStringList &fields, const QStringList *indexes)
{
    const QStringList statements =
        createTableStatements(m_dsn ? m_dsn->dbType() : -1, m_tableName, fields, indexes);
    // Statements run in order and stop at the first failure, so the table can be left created
    // without its later indexes.
    for (const QString &sql : statements)
        if (const Status done = execSQL(sql); !done)
            return done;
    return {};
}

} // namespace Zemv
