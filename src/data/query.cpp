/*
 * Query runs one SQL text with named parameters against a DSN through a QueryBackend, and keeps
 * the result in m_rows with m_row as the current row. prepare() checks the connection and, for a
 * read-only query, the text. It then creates the backend the DSN calls for and rewrites the names
 * into that backend's placeholders, and begin() binds the values by name. run, open, openPartly
 * and exec execute the statement, while fetchMore and stopFetching continue or end a result read
 * in parts. append, setFieldValue and post insert one row through a separate backend and add it to
 * m_rows.
 */
#include "query.h"

#include "dsn.h"
#include "dsn_p.h"
#include "query_p.h"
#include "readonlysql.h"
#include "sqlparamscanner.h"

namespace Zemv {

// --- QueryBackend -------------------------------------------------------------

QueryBackend::QueryBackend(DSN *dsn) : m_dsn(dsn)
{
    // Each backend of a DSN is entered in its private set here and removed in the destructor, so
    // the set holds only live backends.
    if (m_dsn)
        m_dsn->d->backends.insert(this);
}

QueryBackend::~QueryBackend()
{
    if (m_dsn)
        m_dsn->d->backends.remove(this);
}

DSNPrivate *QueryBackend::dsnPrivate() const
{
    return m_dsn ? m_dsn->d.get() : nullptr;
}

std::unique_ptr<QueryBackend> QueryBackend::create(DSN *dsn)
{
    // A DSN marked sqlite gets the SQLite backend; every other DSN, a null one included, gets the
    // Qt SQL backend.
    if (dsn && dsn->d->sqlite)
        return createSqliteBackend(dsn);
    return createQtSqlBackend(dsn);
}

// --- Query -------------------------------------------------------------------

Query::Query(DSN *dsn) : m_dsn(dsn) {}

Query::~Query() = default;

bool Query::fail(const QString &error)
{
    m_errorString = error;
    return false;
}

void Query::setStatement(const QString &sql)
{
    // close() and unprepare() come first, so the open result and the backend prepared for the old
    // text do not outlive it.
    close();
    unprepare();
    m_sql = sql;
}

QStringList Query::parameterNames() const
{
    return SqlParamScanner::names(m_sql, m_dsn ? m_dsn->sqlSyntax() : SqlParamScanner::Standard);
}

void Query::bindValue(const QString &name, const QVariant &value, quint8 fieldType)
{
    m_params.set(name, value, fieldType);
}

void Query::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    close();
    unprepare();
    m_readOnly = readOnly;
}

void Query::unprepare()
{
    m_fetching = false;
    m_backend.reset();
    m_prepared = false;
}

bool Query::prepare()
{
    // A prepared backend is reused only while it is not detached; otherwise everything below runs
    // again.
    if (m_prepared && m_backend && !m_backend->isDetached())
        return true;
    // Cleared first, so any failure below leaves the query unprepared.
    m_prepared = false;
    if (!m_dsn || !m_dsn->d->isOpen())
        return fail(QStringLiteral("Not connected to the database"));
    if (m_readOnly) {
        const Status readOnly = ReadOnlySql::check(m_sql, m_dsn->sqlSyntax());
        if (!readOnly)
            return fail(readOnly.errorString());
    }
    m_backend = QueryBackend::create(m_dsn);
    // Set before the backend's prepare(), which may check the text for read-only use.
    m_backend->setReadOnly(m_readOnly);
    const QList<SqlParamScanner::Param> found = SqlParamScanner::scan(m_sql, m_dsn->sqlSyntax());
    QString sql = m_sql;
    int count = 0;
    // Numbered styles take one value per distinct name, the positional style one per occurrence.
    // For a text naming x, x, y, count is 2 or 3, and bindAll supplies x,y or x,x,y to match.
    switch (m_backend->placeholders()) {
    case QueryBackend::Placeholders::NumberedQuestion:
        sql = SqlParamScanner::substitute(m_sql, found, [](int i) { return QStringLiteral("?%1").arg(i + 1); });
        count = int(SqlParamScanner::names(m_sql, m_dsn->sqlSyntax()).size());
        break;
    case QueryBackend::Placeholders::NumberedDollar:
        sql = SqlParamScanner::substitute(m_sql, found, [](int i) { return QStringLiteral("$%1").arg(i + 1); });
        count = int(SqlParamScanner::names(m_sql, m_dsn->sqlSyntax()).size());
        break;
    case QueryBackend::Placeholders::Positional:
        sql = SqlParamScanner::substitute(m_sql, found, [](int) { return QStringLiteral("?"); });
        count = int(found.size());
        break;
    }
    if (const Status prepared = m_backend->prepare(sql, count); !prepared) {
        // The failed backend is dropped, so the next prepare() starts afresh.
        m_backend.reset();
        return fail(prepared.errorString());
    }
    m_prepared = true;
    return true;
}

// The values in the backend's order: per distinct name, or per occurrence.
bool Query::bindAll(QList<QVariant> *values)
{
    values->clear();
    const SqlParamScanner::Syntax syntax = m_dsn ? m_dsn->sqlSyntax() : SqlParamScanner::Standard;
    QStringList order;
    if (m_backend->placeholders() == QueryBackend::Placeholders::Positional) {
        for (const SqlParamScanner::Param &p : SqlParamScanner::scan(m_sql, syntax))
            order.append(p.name);
    } else {
        order = SqlParamScanner::names(m_sql, syntax);
    }
    for (const QString &name : order) {
        const QueryParam *p = m_params.find(name);
        // Every name in the text must have been bound; the first missing one fails the whole call.
        if (!p)
            return fail(QStringLiteral("Parameter '%1' has no value").arg(name));
        const Result<QVariant> v = p->boundValue();
        if (!v)
            return fail(v.errorString());
        values->append(v.value());
    }
    return true;
}

bool Query::begin(QList<QVariant> *values)
{
    // close() ends any partial read and discards the old rows before the new statement runs.
    close();
    m_errorString.clear();
    return prepare() && bindAll(values);
}

bool Query::run(RowSet *rows)
{
    QList<QVariant> values;
    if (!begin(&values))
        return false;
    if (const Status ran = m_backend->run(values, rows, &m_rowsAffected); !ran) {
        // Rows copied before the failure are cleared, so a failed run leaves no partial result.
        if (rows)
            rows->clearRows();
        return fail(ran.errorString());
    }
    return true;
}

bool Query::open()
{
    if (!run(&m_rows))
        return false;
    // The rows stay as long as the query: they need not keep room to grow.
    m_rows.squeeze();
    m_active = true;
    m_row = 0;
    return true;
}

bool Query::openPartly(int firstRows)
{
    QList<QVariant> values;
    if (!begin(&values))
        return false;
    bool more = false;
    // A firstRows of 0 or less asks for one row.
    if (const Status started = m_backend->start(values, &m_rows, qMax(1, firstRows), &more); !started) {
        m_rows.clearRows();
        return fail(started.errorString());
    }
    // Everything was read in the first part, so the result is complete and can give back its spare
    // room.
    if (!more)
        m_rows.squeeze();
    m_fetching = more;
    m_active = true;
    m_row = 0;
    return true;
}

int Query::fetchMore(int maxRows)
{
    // Returns 0 when no partial read is under way, -1 on failure with the error set, and otherwise
    // the number of rows added.
    if (!m_fetching)
        return 0;
    if (!m_backend || m_backend->isDetached()) {
        // The connection closed under the reading: the rows read stay.
        m_fetching = false;
        m_rows.squeeze();
        fail(QStringLiteral("Not connected to the database"));
        return -1;
    }
    const int before = m_rows.rowCount();
    bool more = false;
    const Status fetched = m_backend->fetch(&m_rows, maxRows, &more);
    // Reading goes on only while the fetch succeeded and rows may remain; once it ends, the rows
    // are squeezed.
    m_fetching = fetched && more;
    if (!m_fetching)
        m_rows.squeeze();
    if (!fetched) {
        fail(fetched.errorString());
        return -1;
    }
    return m_rows.rowCount() - before;
}

void Query::stopFetching()
{
    if (!m_fetching)
        return;
    m_fetching = false;
    if (m_backend)
        m_backend->stop();
    m_rows.squeeze();
}

bool Query::exec()
{
    return run(nullptr);
}

void Query::close()
{
    // stopFetching() comes first, so the backend stops reading into m_rows before they are
    // cleared.
    stopFetching();
    m_active = false;
    m_inserting = false;
    m_newRow.clear();
    m_rows.clear();
    m_row = 0;
}

bool Query::seek(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    m_row = row;
    return true;
}

QVariant Query::value(int column) const
{
    return m_rows.value(m_row, column);
}

QVariant Query::value(const QString &name) const
{
    return m_rows.value(m_row, m_rows.columnIndex(name));
}

QString Query::text(int column) const
{
    return m_rows.text(m_row, column);
}

QString Query::text(const QString &name) const
{
    return m_rows.text(m_row, m_rows.columnIndex(name));
}

// --- updatable result --------------------------------------------------------

bool Query::append()
{
    if (!m_active)
        return fail(QStringLiteral("The query is not open"));
    if (!m_requestLive || m_updateTable.isEmpty())
        return fail(QStringLiteral("Cannot modify a read-only result"));
    m_newRow.clear();
    m_inserting = true;
    return true;
}

bool Query::setFieldValue(const QString &name, const QVariant &value)
{
    if (!m_inserting)
        return fail(QStringLiteral("The query is not in insert mode"));
    const int c = m_rows.columnIndex(name);
    if (c < 0)
        return fail(QStringLiteral("Field '%1' not found").arg(name));
    // Values are kept by column index; setting a field again replaces its value.
    m_newRow.insert(c, value);
    return true;
}

void Query::cancel()
{
    m_inserting = false;
    m_newRow.clear();
}

bool Query::post()
{
    if (!m_inserting)
        return fail(QStringLiteral("The query is not in insert mode"));
    for (int c = 0; c < m_rows.columnCount(); ++c) {
        const QVariant v = m_newRow.value(c);
        // A required column that was never set reads as an invalid QVariant and fails here too.
        if (m_rows.column(c).required && (!v.isValid() || v.isNull()))
            return fail(QStringLiteral("Field '%1' must have a value").arg(m_rows.column(c).name));
    }
    QList<int> cols = m_newRow.keys();
    // Sorted so that the names, placeholders and values follow column order.
    std::sort(cols.begin(), cols.end());
    // A fresh backend, not the query's own, so the open result and any partial read stay
    // untouched.
    auto backend = QueryBackend::create(m_dsn);
    QString names, marks;
    QList<QVariant> values;
    for (int i = 0; i < cols.size(); ++i) {
        if (i) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += m_rows.column(cols.at(i)).name;
        switch (backend->placeholders()) {
        case QueryBackend::Placeholders::NumberedQuestion: marks += QStringLiteral("?%1").arg(i + 1); break;
        case QueryBackend::Placeholders::NumberedDollar: marks += QStringLiteral("$%1").arg(i + 1); break;
        case QueryBackend::Placeholders::Positional: marks += QLatin1Char('?'); break;
        }
        values.append(m_newRow.value(cols.at(i)));
    }
    // For columns 0 "id" and 2 "name" on a numbered-dollar backend this gives INSERT INTO t (id,
    // name) VALUES ($1, $2); with no column set it gives DEFAULT VALUES.
    const QString sql = cols.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_updateTable)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_updateTable, names, marks);
    Status inserted = backend->prepare(sql, int(values.size()));
    if (inserted)
        inserted = backend->run(values, nullptr, nullptr);
    if (!inserted)
        return fail(inserted.errorString());
    // After a successful insert the row is added locally with the set values, unset columns as
    // invalid QVariants, and it becomes the current row.
    m_rows.beginRow();
    for (int c = 0; c < m_rows.columnCount(); ++c)
        m_rows.appendVariant(m_newRow.value(c));
    m_rows.endRow();
    m_row = m_rows.rowCount() - 1;
    m_inserting = false;
    m_newRow.clear();
    return true;
}

} // namespace Zemv
