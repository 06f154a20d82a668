/*
 * Opens an SQLite file read-only and steps one query forward a row at a time. SqliteFile owns the
 * connection. SqliteReader borrows it through a raw pointer and reads through handle(), so the
 * file has to outlive every reader made from it. The order of calls is prepare(), then next()
 * repeatedly, with restart() to rewind. next() converts each cell into m_values, which value()
 * then serves.
 */
#include "sqlitereader.h"

#include "sqlitecolumns_p.h"

#include <sqlite3.h>

namespace Zemv {

SqliteFile::~SqliteFile()
{
    if (m_db)
        sqlite3_close(m_db);
}

Status SqliteFile::open(const QString &path)
{
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    // sqlite3_open_v2 usually hands back a handle even when it fails, so the message is read from
    // that handle before it is closed and cleared.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = QStringLiteral("cannot open database %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_close(m_db);
        m_db = nullptr;
        return Failure(reason);
    }
    // Refuse files that are not databases now rather than at the first query.
    sqlite3_stmt *st = nullptr;
    // sqlite_master exists in every database, so reading it forces SQLite to parse the file;
    // sqlite3_finalize accepts a null statement, so the failure path below can finalize st
    // whichever step failed.
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK
        || sqlite3_step(st) != SQLITE_ROW) {
        const QString reason =
            QStringLiteral("%1 is not an SQLite database: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_finalize(st);
        sqlite3_close(m_db);
        m_db = nullptr;
        return Failure(reason);
    }
    sqlite3_finalize(st);
    return {};
}

Result<QStringList> SqliteFile::tables() const
{
    if (!m_db)
        return Failure(QStringLiteral("No database is open"));
    QStringList out;
    sqlite3_stmt *st = nullptr;
    // The ESCAPE makes "_" literal, so only names beginning with "sqlite_" are dropped; unescaped,
    // "_" would match any character and also hide names like "sqliteXlog".
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name", -1, &st, nullptr)
        != SQLITE_OK)
        return Failure(QString::fromUtf8(sqlite3_errmsg(m_db)));
    while (sqlite3_step(st) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return out;
}

SqliteReader::SqliteReader(SqliteFile *file) : m_file(file) {}

SqliteReader::~SqliteReader()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Status SqliteReader::prepare(const QString &sql)
{
    // Every call starts from scratch: the previous statement is finalized and each per-statement
    // list is emptied before anything can fail.
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_columns.clear();
    m_kinds.clear();
    m_values.clear();
    m_error.clear();
    sqlite3 *db = m_file ? m_file->handle() : nullptr;
    if (!db)
        return Failure(QStringLiteral("No database is open"));
    const QByteArray s = sql.toUtf8();
    const char *tail = nullptr;
    // sqlite3_prepare_v2 compiles only the first statement of the text; tail would point just past
    // it.
    if (sqlite3_prepare_v2(db, s.constData(), int(s.size()), &m_stmt, &tail) != SQLITE_OK)
        return Failure(QString::fromUtf8(sqlite3_errmsg(db)));
    // A text holding only whitespace or comments prepares to a null statement. Column count 0
    // rejects statements that return no rows, and sqlite3_stmt_readonly rejects any statement that
    // would write.
    if (!m_stmt || sqlite3_column_count(m_stmt) == 0 || !sqlite3_stmt_readonly(m_stmt))
        return Failure(QStringLiteral("not a SELECT statement"));
    const int n = sqlite3_column_count(m_stmt);
    QList<int> untyped;
    for (int c = 0; c < n; ++c) {
        const SqliteColumn described = SqliteColumns::describe(db, m_stmt, c);
        // The declared type is not kept in the public Column; here it serves only to mark the
        // untyped columns.
        m_columns.append({described.name, described.fieldType, described.size});
        m_kinds.append(uchar(described.kind));
        if (described.declaredType.isEmpty())
            untyped.append(c);
    }
    // An expression column takes the type of its first value that is not
    // NULL, as a query of the data source gives it; looking costs a pass
    // only when there is such a column.
    if (!untyped.isEmpty()) {
        // This runs the query ahead of time. untyped is walked backwards so that removeAt() does
        // not shift entries still to visit. Example: columns 1 and 3 are untyped, and the first
        // row has text in column 1 and NULL in column 3. Column 1 becomes Memo, and only column 3
        // is carried on to the next row. A column that is NULL in every row stays 0.
        while (!untyped.isEmpty() && sqlite3_step(m_stmt) == SQLITE_ROW) {
            for (qsizetype i = untyped.size() - 1; i >= 0; --i) {
                const int c = untyped.at(i);
                const int type = SqliteColumns::typeOfFirstValue(sqlite3_column_type(m_stmt, c));
                if (type != 0) {
                    m_columns[c].fieldType = type;
                    untyped.removeAt(i);
                }
            }
        }
        // Rewinding matters: without it the first next() would continue after the rows consumed by
        // the typing pass.
        sqlite3_reset(m_stmt);
    }
    // m_values is sized only on success, and next() uses its size as the number of cells to
    // convert.
    m_values.resize(n);
    return {};
}

void SqliteReader::restart()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_error.clear();
    // Nulling the values makes value() read null until next() succeeds again.
    for (QVariant &v : m_values)
        v = QVariant();
}

bool SqliteReader::next()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW) {
        // SQLITE_DONE is the normal end and leaves m_error empty; any other code keeps SQLite's
        // message until the next prepare() or restart().
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_file->handle()));
        for (QVariant &v : m_values)
            v = QVariant();
        return false;
    }
    const int n = int(m_values.size());
    for (int c = 0; c < n; ++c)
        m_values[c] = SqliteColumns::value(m_stmt, c, SqliteColumn::Kind(m_kinds.at(c)));
    return true;
}

} // namespace Zemv
