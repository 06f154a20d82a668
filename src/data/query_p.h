#pragma once

// Private to src/data: how a Query runs on a connection.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

#include "core/result.h"

namespace Zemv {

class DSN;
class DSNPrivate;
class RowSet;

class QueryBackend
{
public:
    // How the backend wants its placeholders: numbered ("?1", "$1": one value
    // per distinct name) or positional ("?": one value per occurrence).
    enum class Placeholders { NumberedQuestion, NumberedDollar, Positional };

    explicit QueryBackend(DSN *dsn);
    virtual ~QueryBackend();

    // SQLite through libsqlite3 on the connection's handle; others through QSqlQuery.
    static std::unique_ptr<QueryBackend> create(DSN *dsn);

    virtual Placeholders placeholders() const = 0;
    // sql already carries the backend's placeholders; paramCount values follow.
    virtual Status prepare(const QString &sql, int paramCount) = 0;
    // Runs the prepared statement. With rows: the result's columns and every
    // row are put into it (replacing its content).
    virtual Status run(const QList<QVariant> &values, RowSet *rows, qint64 *affected) = 0;
    // Drops the prepared statement (the connection is closing or the statement changes).
    virtual void release() = 0;

    // A result read in parts, so that a window can show the first rows of a
    // long one while the rest are still on their way. start() puts the
    // columns and up to maxRows rows (-1: all) into rows; *more tells whether
    // rows remain, which fetch() then appends, again up to maxRows. stop()
    // ends the statement early; the rows read so far stay. A backend that
    // cannot hold a statement open between calls reads everything in start().
    virtual Status start(const QList<QVariant> &values, RowSet *rows, int maxRows, bool *more)
    {
        Q_UNUSED(maxRows);
        *more = false;
        return run(values, rows, nullptr);
    }
    virtual Status fetch(RowSet *rows, int maxRows, bool *more)
    {
        Q_UNUSED(rows);
        Q_UNUSED(maxRows);
        *more = false;
        return {};
    }
    virtual void stop() {}
    // Another statement needs the connection: the rest of a result read in
    // parts goes into its rows now, and the reading ends (fetch() then
    // reports what went wrong, if anything did).
    virtual void readToEnd() {}

    bool isDetached() const { return m_dsn == nullptr; }
    void detach()
    {
        release();
        m_dsn = nullptr;
    }

    // A read-only statement: refused unless it only reads, and run inside a
    // read-only transaction where the server has one.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

protected:
    DSNPrivate *dsnPrivate() const;
    DSN *m_dsn;
    bool m_readOnly = false;
};

} // namespace Zemv

namespace Zemv {
std::unique_ptr<QueryBackend> createSqliteBackend(DSN *dsn);
std::unique_ptr<QueryBackend> createQtSqlBackend(DSN *dsn);
} // namespace Zemv
