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

    QSqlDatabase database() const { return QSqlDatabase::database(session, false); }
    bool isOpen() const { return opened && database().isOpen(); }
    // Finalizes every statement of the connection's queries (before closing).
    void detachBackends();

    QString session;
    sqlite3 *sqlite = nullptr;     // the QSQLITE connection's own handle
    bool opened = false;
    QSet<QueryBackend *> backends; // live backends, detached when the connection closes
};

} // namespace Zemv
