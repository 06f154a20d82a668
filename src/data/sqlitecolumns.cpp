/*
 * Turns SQLite column metadata and cell storage classes into the report's field types and values.
 * describe() runs once per column of a prepared statement and picks a Kind from the declared type.
 * value() then uses that Kind to read each text cell of every row. typeOfFirstValue() gives a
 * field type from a storage class for columns that have no declared type. The functions share no
 * state: the caller keeps the Kind that describe() returns and passes it back to value() for each
 * row.
 */
#include "sqlitecolumns_p.h"

#include "fieldtype.h"
#include "rowset.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

namespace Zemv::SqliteColumns {

SqliteColumn describe(sqlite3 *db, sqlite3_stmt *stmt, int c)
{
    SqliteColumn col;
    col.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
    // sqlite3_column_decltype gives null for an expression or computed column, so such a column
    // keeps an empty declaredType, field type 0 and Kind::Raw; the caller uses the empty
    // declaredType to find it.
    if (const char *decl = sqlite3_column_decltype(stmt, c)) {
        col.declaredType = QString::fromUtf8(decl);
        col.fieldType = FieldType::fromDeclaredType(col.declaredType, &col.size);
        const char *table = sqlite3_column_table_name(stmt, c);
        const char *origin = sqlite3_column_origin_name(stmt, c);
        // Only an INTEGER column that traces back to a real table column is checked; if the
        // metadata lookup fails, the type stays Integer.
        if (db && table && origin && col.fieldType == FieldType::Integer) {
            int notNull = 0, primaryKey = 0, autoInc = 0;
            if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(stmt, c), table, origin, nullptr,
                                              nullptr, &notNull, &primaryKey, &autoInc)
                    == SQLITE_OK
                && autoInc)
                col.fieldType = FieldType::AutoInc;
        }
    }
    // The Kind follows the field type alone, and value() consults it only for text and integer
    // cells, so an integer stored in a Date column still comes back as an integer.
    switch (col.fieldType) {
    case FieldType::Date: col.kind = SqliteColumn::Kind::Date; break;
    case FieldType::DateTime: col.kind = SqliteColumn::Kind::DateTime; break;
    case FieldType::Time: col.kind = SqliteColumn::Kind::Time; break;
    case FieldType::Boolean: col.kind = SqliteColumn::Kind::Bool; break;
    default: break;
    }
    return col;
}

int typeOfFirstValue(int storageClass)
{
    switch (storageClass) {
    case SQLITE_INTEGER: return FieldType::Largeint;
    case SQLITE_FLOAT: return FieldType::Float;
    case SQLITE_TEXT: return FieldType::Memo;
    case SQLITE_BLOB: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

QVariant value(sqlite3_stmt *stmt, int c, SqliteColumn::Kind kind)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        // Any nonzero integer in a Boolean column reads as true, and only 0 reads as false.
        if (kind == SqliteColumn::Kind::Bool)
            return sqlite3_column_int64(stmt, c) != 0;
        return qlonglong(sqlite3_column_int64(stmt, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c));
    case SQLITE_TEXT: {
        const char *s = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
        const int len = sqlite3_column_bytes(stmt, c);
        qint64 jd;
        int ms;
        switch (kind) {
        case SqliteColumn::Kind::Date:
            // A Date column also accepts a full date-time text and keeps only its day; the plain
            // date form is tried first.
            if (RowSet::parseIsoDate(s, len, &jd) || RowSet::parseIsoDateTime(s, len, &jd, &ms))
                return QDate::fromJulianDay(jd);
            break;
        case SqliteColumn::Kind::DateTime:
            if (RowSet::parseIsoDateTime(s, len, &jd, &ms))
                return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms));
            break;
        case SqliteColumn::Kind::Time:
            if (RowSet::parseIsoTime(s, len, &ms))
                return QTime::fromMSecsSinceStartOfDay(ms);
            break;
        case SqliteColumn::Kind::Bool:
            if (len == 4 && qstrnicmp(s, "true", 4) == 0)
                return true;
            if (len == 5 && qstrnicmp(s, "false", 5) == 0)
                return false;
            break;
        case SqliteColumn::Kind::Raw:
            break;
        }
        // Text that the Kind cannot parse falls through to here, so a malformed date or a word
        // like "yes" in a Boolean column comes back as its raw string, not as null.
        return QString::fromUtf8(s, len);
    }
    default:
        // SQLITE_NULL lands here as a null QVariant.
        return QVariant();
    }
}

} // namespace Zemv::SqliteColumns
