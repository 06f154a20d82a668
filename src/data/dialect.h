#pragma once

#include <QDateTime>
#include <QString>

namespace Zemv {

// Database type codes. Codes 0-5 are the ones stored in existing definition
// files and passed by hosts; 6 (SQLite) and 7 (PostgreSQL) are added.
namespace DbType {
enum Code : quint8 {
    Microsoft = 0,
    Advantage = 1,
    Pervasive = 2,
    MySQL = 3,
    Access = 4,
    Sybase = 5,
    SQLite = 6,     // the embedded default
    PostgreSQL = 7,
    Count = 8       // codes 0 .. Count-1 are known
};
inline bool isKnown(int code) { return code >= 0 && code < Count; }
QString name(int code); // "Microsoft", ..., "SQLite", "PostgreSQL"; "Unknown" otherwise
} // namespace DbType

// Every per-database-type rule of the data layer and of the condition
// translation, one table row per code. Stateless; a code
// outside 0..7 gets the "any other value" behaviour.
namespace Dialect {

// --- column types, name case, owner prefix ---------------------------------

// Column type translation for CREATE TABLE: the neutral type texts AutoInc,
// Date, DateTime, Double, Memo are compared exactly (case-sensitively), in the
// per-type order, each comparison seeing the previous result;
// every other text passes unchanged.
//   6 SQLite:     AutoInc -> "integer primary key autoincrement", Memo -> "Text"
//   7 PostgreSQL: AutoInc -> "serial primary key", DateTime -> "timestamp",
//                 Double -> "double precision", Memo -> "Text"
QString columnType(int dbType, const QString &neutralType);

// Table name in the letter case used for the existence check: 0, 5, 6 as
// given; 2 upper case; 1, 3, 4, 7 lower case.
QString existsName(int dbType, const QString &tableName);

// Owner prefix of table listings: true for 0 and 5 only.
bool dropsOwnerPrefix(int dbType);
// The listing rule: for 0 and 5 a name whose lower-case form contains "dbo."
// loses its first four characters; other codes return the name unchanged.
QString stripOwnerPrefix(int dbType, const QString &listedName);

// --- condition translation ------------------------------------------------

// "LOWER", or "LCase" for 4 (Access).
QString lowerFunction(int dbType);

// The expressions that replace the value keywords "@TODAY" and "@TOMORROW".
// A null QString for a code outside 0..7 (the value is then left as it is).
//   6 SQLite:     date('now','localtime')      date('now','localtime','+1 day')
//   7 PostgreSQL: CURRENT_DATE                 (CURRENT_DATE + 1)
QString todayExpression(int dbType);
QString tomorrowExpression(int dbType);

// How a value of a date (field type 9) or date-time (11) condition is written.
enum class DateForm {
    Unquoted,      // any other code: the value as typed, no quotes
    AsTypedQuoted, // 0, 1: the value as typed, in single quotes
    IsoQuoted,     // 2, 3, 5, 6, 7: converted; 'YYYY-MM-DD' or 'YYYY-MM-DD hh:nn:ss'
    AsTypedHash,   // 4, dates: the value as typed between "#" and "#"
    OdbcTimestamp  // 4, date-times: converted, between "{ ts '" and "'}"
};
DateForm dateForm(int dbType, int fieldType);
// Opening and closing text of a form ("'" and "'", "#" and "#", "{ ts '" and "'}").
QString dateOpen(DateForm form);
QString dateClose(DateForm form);
// A converted value as the converted forms write it (four-digit years, two-digit
// fields): "yyyy-MM-dd" for a date field, "yyyy-MM-dd hh:mm:ss" for a date-time.
QString isoDateText(const QDateTime &value, int fieldType);

// True when backslashes inside string literals must be doubled: code 3 (MySQL).
// A connection whose driver is MySQL/MariaDB needs it whatever its code is:
// ask DSN::backslashEscapes() for the connection's answer.
bool backslashEscapes(int dbType);

// Inside-the-quotes form of a text value: single quotes doubled, and
// backslashes doubled when backslashEscapes.
QString escapeString(const QString &value, bool backslashEscapes);
// "'" + escapeString(value) + "'".
QString quoteString(const QString &value, bool backslashEscapes);

// Names that reach SQL text from files or hosts must be plain identifiers,
// never pasted as they come. A plain identifier is one or more
// parts separated by "." where each part is letters, digits, "_" and "$"
// (not starting with a digit), or a part quoted the way the dialect allows
// ("..." everywhere, `...` for 3 and 6, [...] for 0, 4, 5 and 6) that holds
// no quote character of its own kind, no control character and no NUL.
bool isPlainIdentifier(int dbType, const QString &text);

} // namespace Dialect
} // namespace Zemv
