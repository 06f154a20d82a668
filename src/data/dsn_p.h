#pragma once

// Private to src/data: the Qt SQL side of a DSN. Nothing outside data/
// includes this header: data/ is the only place that includes QtSql.

#include <QSet>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace Zemv {

class DSN;
class QueryBackend;

class DSNPrivate
{
public:
    explicit DSNPrivate(const QString &session) : session(session) {}

    // The connection for a statement. A result still being read in parts on
    // it is read to its end first: MariaDB and PostgreSQL run one statement
    // at a time on a connection (PostgreSQL drops the unread rest of a result
    // when the next statement starts), so the reading cannot go on beside it.
    QSqlDatabase database() const
    {
        if (partialReader)
            settlePartialRead();
        return connection();
    }
    // The connection as it is, for the reader of a result in parts itself.
    QSqlDatabase connection() const { return QSqlDatabase::database(session, false); }
    bool isOpen() const { return opened && connection().isOpen(); }
    // Finalizes every statement of the connection's queries (before closing).
    void detachBackends();
    void settlePartialRead() const;

    QString session;
    sqlite3 *sqlite = nullptr;     // the QSQLITE connection's own handle
    bool opened = false;
    QSet<QueryBackend *> backends; // live backends, detached when the connection closes
    // The backend whose result is being read in parts and holds the
    // connection meanwhile (servers only; SQLite reads beside other statements).
    QueryBackend *partialReader = nullptr;
};

} // namespace Zemv
