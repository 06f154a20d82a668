#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "queryparams.h"
#include "rowset.h"

namespace Zemv {

class DSN;
class QueryBackend;

// The platform's query object, replaced:
// a statement with named ":name" parameters bound by name, prepare, open
// (every row fetched forward-only into a RowSet), execute, an updatable
// insert, and a cursor over the fetched rows. Never throws: every operation
// returns false on failure and keeps the text in errorString().
//
// On SQLite the statement runs through libsqlite3 on the connection's own
// handle (declared column types, no per-value QVariant); on the other drivers
// through QSqlQuery, forward-only.
class Query
{
public:
    explicit Query(DSN *dsn);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    DSN *dataSource() const { return m_dsn; }

    // The component name of the data set (GetKeyString with an empty table
    // name looks the description up under this name).
    QString objectName() const { return m_objectName; }
    void setObjectName(const QString &name) { m_objectName = name; }

    // Setting the statement closes the query and unprepares it.
    void setStatement(const QString &sql);
    QString statement() const { return m_sql; }
    // The distinct parameter names of the statement in order of first
    // appearance (SqlParamScanner, with the connection's backslash rule).
    QStringList parameterNames() const;
    bool hasParameters() const { return !parameterNames().isEmpty(); }

    // Values for the parameters, by name (case-insensitive).
    QueryParams &params() { return m_params; }
    const QueryParams &params() const { return m_params; }
    void bindValue(const QString &name, const QVariant &value, quint8 fieldType = FieldType::String);

    // A read-only query runs only a statement that reads (one SELECT, WITH or
    // VALUES, checked before anything reaches the database), on the servers
    // inside a read-only transaction, on SQLite only when the compiled
    // statement cannot write. Report data sets are read-only.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Compiles the statement; open/exec prepare on their own when needed.
    bool prepare();
    bool isPrepared() const { return m_prepared; }
    void unprepare();

    // Runs the statement and fetches every row into rowSet(); the cursor is
    // on the first row. A parameter of the statement without a value in
    // params() fails with "Parameter 'X' has no value".
    bool open();
    // Like open(), but fetches only the first `firstRows` rows; the rest
    // follow through fetchMore() while canFetchMore(). Until then the query
    // holds its statement (on SQLite a read transaction) open.
    bool openPartly(int firstRows);
    bool canFetchMore() const { return m_fetching; }
    // Appends up to maxRows further rows (-1: all that remain) and returns
    // how many; -1 when reading failed (errorString()): the rows read before
    // stay and no more follow.
    int fetchMore(int maxRows);
    // No further rows: the statement ends, the rows read so far stay.
    void stopFetching();
    // Runs a statement that returns no rows.
    bool exec();
    void close();
    bool isActive() const { return m_active; }
    qint64 rowsAffected() const { return m_rowsAffected; }
    QString errorString() const { return m_errorString; }

    // --- result -------------------------------------------------------------
    RowSet &rowSet() { return m_rows; }
    const RowSet &rowSet() const { return m_rows; }
    int fieldCount() const { return m_rows.columnCount(); }
    const RowSet::Column &field(int i) const { return m_rows.column(i); }
    int fieldIndex(const QString &name) const { return m_rows.columnIndex(name); }
    int recordCount() const { return m_rows.rowCount(); }

    // Cursor over the fetched rows.
    int at() const { return m_row; }
    bool seek(int row);          // false (cursor unchanged) when out of range
    void first() { m_row = 0; }
    void next() { if (m_row < m_rows.rowCount()) ++m_row; }
    bool eof() const { return m_row >= m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.rowCount() == 0; }
    // Cells of the current row; NULL / empty text at eof.
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    QString text(int column) const;
    QString text(const QString &name) const;

    // --- updatable result (the message table load) --------------------------
    // requestLive: the result may take new rows with append/setFieldValue/post.
    // The update table is the statement's table (set by TblDesc::openQuery()).
    void setRequestLive(bool live) { m_requestLive = live; }
    bool requestLive() const { return m_requestLive; }
    void setUpdateTable(const QString &table) { m_updateTable = table; }
    QString updateTable() const { return m_updateTable; }

    // Starts a new row (all fields NULL). False when the query is not open or not live.
    bool append();
    bool isInserting() const { return m_inserting; }
    // Sets a field of the new row; false when there is no such column.
    bool setFieldValue(const QString &name, const QVariant &value);
    // INSERT INTO table (the fields set) VALUES (bound values); on success the
    // row is added to the row set and the cursor moves to it. A required
    // column left NULL fails with "Field 'X' must have a value". On failure
    // the new row stays pending (cancel() discards it).
    bool post();
    void cancel();

private:
    bool bindAll(QList<QVariant> *values);
    // Closes what was open, then prepares and binds the statement.
    bool begin(QList<QVariant> *values);
    // Prepares, binds and runs the statement; its rows go to rows when given.
    bool run(RowSet *rows);
    bool fail(const QString &error);

    DSN *m_dsn;
    QString m_objectName;
    QString m_sql;
    QueryParams m_params;
    RowSet m_rows;
    std::unique_ptr<QueryBackend> m_backend;
    QString m_errorString;
    QString m_updateTable;
    QHash<int, QVariant> m_newRow;
    qint64 m_rowsAffected = -1;
    int m_row = 0;
    bool m_prepared = false;
    bool m_active = false;
    bool m_requestLive = false;
    bool m_inserting = false;
    bool m_readOnly = false;
    bool m_fetching = false;
};

} // namespace Zemv
