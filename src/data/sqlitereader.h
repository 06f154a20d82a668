#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Zemv {

// An SQLite database file opened read-only, without a data source or alias
// (the command line's render --sqlite). Refuses a file that is not a
// database at open(), and never creates one.
class SqliteFile
{
public:
    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    Status open(const QString &path);
    // The tables and views, system tables left out, sorted by name.
    Result<QStringList> tables() const;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// One SELECT read forward, a row at a time, with the columns typed and the
// cells converted exactly as the data source's queries do (declared types
// through FieldType::fromDeclaredType, dates read back as dates, an
// expression column typed by its first value). The fast path for data that
// is read once: nothing is kept but the current row.
class SqliteReader
{
public:
    struct Column {
        QString name;
        int fieldType = 0;
        int size = 0;
    };

    explicit SqliteReader(SqliteFile *file);
    ~SqliteReader();
    SqliteReader(const SqliteReader &) = delete;
    SqliteReader &operator=(const SqliteReader &) = delete;

    // Prepares a statement that only reads, or says why SQLite refuses it.
    Status prepare(const QString &sql);
    const QList<Column> &columns() const { return m_columns; }

    // Runs the statement from its first row again.
    void restart();
    // Moves to the next row; false after the last one or on an error
    // (errorString() then says which).
    bool next();
    // The current row's value of a column; null outside a row.
    QVariant value(int column) const { return m_values.value(column); }
    QString errorString() const { return m_error; }

private:
    SqliteFile *m_file;
    sqlite3_stmt *m_stmt = nullptr;
    QList<Column> m_columns;
    QList<uchar> m_kinds;
    QVariantList m_values;
    QString m_error;
};

} // namespace Zemv
