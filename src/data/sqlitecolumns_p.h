#pragma once

// Private to src/data: how a column of an SQLite statement is typed and how
// its cells become values. The data source's queries and SqliteReader both
// read SQLite through these rules, so a column prints the same whichever
// way it was read.

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace Zemv {

struct SqliteColumn {
    // How a text cell of the column is read.
    enum class Kind : uchar { Raw, Date, DateTime, Time, Bool };

    QString name;
    QString declaredType; // empty for an expression column
    int fieldType = 0;    // FieldType code from the declared type
    int size = 0;
    Kind kind = Kind::Raw;
};

namespace SqliteColumns {

// The column's name, declared type and field type (FieldType::fromDeclaredType;
// an INTEGER column that is the table's AUTOINCREMENT key is AutoInc).
SqliteColumn describe(sqlite3 *db, sqlite3_stmt *stmt, int column);

// The field type of an expression column, from the storage class of its
// first value that is not NULL; Unknown (0) for NULL.
int typeOfFirstValue(int storageClass);

// The current row's cell as a value of the report data contract: NULL as a
// null QVariant, integers as qlonglong (bool for a Boolean column), reals as
// double, blobs as QByteArray; text as QDate, QDateTime (local), QTime or
// bool when the column's kind reads it so, else QString.
QVariant value(sqlite3_stmt *stmt, int column, SqliteColumn::Kind kind);

} // namespace SqliteColumns
} // namespace Zemv
