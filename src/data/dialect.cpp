/*
 * Turns a database type code into the SQL spellings the data layer writes: column type names, name
 * case, owner prefixes, date literals, escaped strings and checked identifiers. Every function is
 * a pure lookup or transform of its arguments, with no shared state, so they can be called in any
 * order. Most functions use a switch whose default branch covers any unknown code. columnType
 * instead indexes typeRows after DbType::isKnown, so that table must keep one row per code, in
 * code order. A date condition is written by pairing dateForm with dateOpen and dateClose, and
 * with isoDateText for the converted forms.
 */
#include "dialect.h"

#include "fieldtype.h"

namespace Zemv {

// Example: 6 gives "SQLite"; 8 or -1 falls to the default branch and gives "Unknown".
QString DbType::name(int code)
{
    switch (code) {
    case Microsoft: return QStringLiteral("Microsoft");
    case Advantage: return QStringLiteral("Advantage");
    case Pervasive: return QStringLiteral("Pervasive");
    case MySQL: return QStringLiteral("MySQL");
    case Access: return QStringLiteral("Access");
    case Sybase: return QStringLiteral("Sybase");
    case SQLite: return QStringLiteral("SQLite");
    case PostgreSQL: return QStringLiteral("PostgreSQL");
    default: return QStringLiteral("Unknown");
    }
}

namespace Dialect {

namespace {

// One exact-match replacement: a type text equal to from becomes to.
struct Rule {
    const char *from;
    const char *to;
};

// The per-type table, one row per code, in the order the comparisons run.
struct TypeRow {
    // Five slots leave room for the longest row, which uses four; count says how many slots are
    // filled, and the rest stay empty.
    Rule rules[5];
    int count;
};

// Indexed directly by the type code, so row n must describe code n and the array must hold
// DbType::Count rows. Example: columnType(4, "Date") matches the second rule of row 4 and gives
// "DateTime".
const TypeRow typeRows[DbType::Count] = {
    /* 0 */ {{{"AutoInc", "int identity NOT NULL"}, {"Date", "smalldatetime"}, {"Double", "float"}, {"Memo", "Text"}}, 4},
    /* 1 */ {{{"DateTime", "Timestamp"}}, 1},
    /* 2 */ {{{"Double", "float"}, {"Memo", "LongVarChar"}, {"AutoInc", "identity"}, {"DateTime", "TimeStamp"}}, 4},
    /* 3 */ {{{"AutoInc", "int unsigned auto_increment primary key"}, {"Memo", "Text"}}, 2},
    /* 4 */ {{{"AutoInc", "autoincrement"}, {"Date", "DateTime"}, {"Double", "float"}, {"Memo", "Text"}}, 4},
    /* 5 */ {{{"AutoInc", "int identity NOT NULL"}, {"Date", "smalldatetime"}, {"Double", "float"}, {"Memo", "Text"}}, 4},
    /* 6 */ {{{"AutoInc", "integer primary key autoincrement"}, {"Memo", "Text"}}, 2},
    /* 7 */ {{{"AutoInc", "serial primary key"}, {"DateTime", "timestamp"}, {"Double", "double precision"}, {"Memo", "Text"}}, 4},
};

} // namespace

QString columnType(int dbType, const QString &neutralType)
{
    // The check must come first because typeRows has no row for an unknown code; such a code gets
    // the neutral text back unchanged.
    if (!DbType::isKnown(dbType))
        return neutralType;
    // Each comparison sees the previous result, by design. A
    // replacement never equals a later neutral word except for type 4's
    // Date -> "DateTime", which no later comparison of type 4 tests.
    QString type = neutralType;
    const TypeRow &row = typeRows[dbType];
    for (int i = 0; i < row.count; ++i)
        if (type == QLatin1String(row.rules[i].from))
            type = QLatin1String(row.rules[i].to);
    // Text that matches no rule comes back as given, e.g. "Integer" for any code.
    return type;
}

QString existsName(int dbType, const QString &tableName)
{
    switch (dbType) {
    case DbType::Pervasive:
        return tableName.toUpper();
    case DbType::Advantage:
    case DbType::MySQL:
    case DbType::Access:
    case DbType::PostgreSQL:
        return tableName.toLower();
    default:
        return tableName;
    }
}

bool dropsOwnerPrefix(int dbType)
{
    return dbType == DbType::Microsoft || dbType == DbType::Sybase;
}

QString stripOwnerPrefix(int dbType, const QString &listedName)
{
    // The test is on a lower-cased copy, so "DBO.Orders" matches too. The returned name keeps its
    // case: "dbo.Orders" gives "Orders", with at most 500 characters kept after the first four.
    if (dropsOwnerPrefix(dbType) && listedName.toLower().contains(QLatin1String("dbo.")))
        return listedName.mid(4, 500);
    return listedName;
}

QString lowerFunction(int dbType)
{
    return dbType == DbType::Access ? QStringLiteral("LCase") : QStringLiteral("LOWER");
}

QString todayExpression(int dbType)
{
    switch (dbType) {
    case DbType::Microsoft: return QStringLiteral("CONVERT(char,GETDATE(),101)");
    case DbType::Advantage:
    case DbType::Pervasive:
    case DbType::MySQL: return QStringLiteral("CURDATE()");
    case DbType::Access: return QStringLiteral("Int(Now())");
    case DbType::Sybase: return QStringLiteral("DATE( GETDATE() )");
    case DbType::SQLite: return QStringLiteral("date('now','localtime')");
    case DbType::PostgreSQL: return QStringLiteral("CURRENT_DATE");
    default: return QString();
    }
}

QString tomorrowExpression(int dbType)
{
    // Each expression is the today expression of the same code with one day added, so the two
    // switches must list the same codes.
    switch (dbType) {
    case DbType::Microsoft: return QStringLiteral("CONVERT(char,GETDATE()+1,101)");
    case DbType::Advantage:
    case DbType::Pervasive:
    case DbType::MySQL: return QStringLiteral("CURDATE()+1");
    case DbType::Access: return QStringLiteral("Int(Now())+1");
    case DbType::Sybase: return QStringLiteral("DATE( GETDATE()+1 )");
    case DbType::SQLite: return QStringLiteral("date('now','localtime','+1 day')");
    case DbType::PostgreSQL: return QStringLiteral("(CURRENT_DATE + 1)");
    default: return QString();
    }
}

DateForm dateForm(int dbType, int fieldType)
{
    // The field type matters only for Access, which writes dates and date-times differently; every
    // other code ignores it.
    const bool dateTime = fieldType == FieldType::DateTime;
    switch (dbType) {
    case DbType::Microsoft:
    case DbType::Advantage:
        return DateForm::AsTypedQuoted;
    case DbType::Pervasive:
    case DbType::MySQL:
    case DbType::Sybase:
    case DbType::SQLite:
    case DbType::PostgreSQL:
        return DateForm::IsoQuoted;
    case DbType::Access:
        return dateTime ? DateForm::OdbcTimestamp : DateForm::AsTypedHash;
    default:
        return DateForm::Unquoted;
    }
}

QString dateOpen(DateForm form)
{
    // Unquoted gets the default null string here, as does any value outside the listed forms, so
    // nothing is written around the value.
    switch (form) {
    case DateForm::AsTypedQuoted:
    case DateForm::IsoQuoted: return QStringLiteral("'");
    case DateForm::AsTypedHash: return QStringLiteral("#");
    case DateForm::OdbcTimestamp: return QStringLiteral("{ ts '");
    default: return QString();
    }
}

QString dateClose(DateForm form)
{
    switch (form) {
    case DateForm::AsTypedQuoted:
    case DateForm::IsoQuoted: return QStringLiteral("'");
    case DateForm::AsTypedHash: return QStringLiteral("#");
    case DateForm::OdbcTimestamp: return QStringLiteral("'}");
    default: return QString();
    }
}

QString isoDateText(const QDateTime &value, int fieldType)
{
    // Any field type other than DateTime is written as a date only, dropping the time part of
    // value.
    if (fieldType == FieldType::DateTime)
        return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return value.date().toString(QStringLiteral("yyyy-MM-dd"));
}

bool backslashEscapes(int dbType)
{
    return dbType == DbType::MySQL;
}

QString escapeString(const QString &value, bool backslashEscapes)
{
    QString out;
    // The reserve is only a size hint; the output grows further for each doubled character.
    out.reserve(value.size() + 2);
    // Example: O'Brien gives O''Brien. With backslashEscapes, a\b gives a\\b; without it the
    // backslash stays single.
    for (const QChar c : value) {
        if (c == QLatin1Char('\''))
            out += QLatin1String("''");
        else if (backslashEscapes && c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else
            out += c;
    }
    return out;
}

QString quoteString(const QString &value, bool backslashEscapes)
{
    return QLatin1Char('\'') + escapeString(value, backslashEscapes) + QLatin1Char('\'');
}

bool isPlainIdentifier(int dbType, const QString &text)
{
    if (text.isEmpty())
        return false;
    // SQLite accepts all three quote styles, so it appears in both flags; double quotes are
    // accepted for every code.
    const bool backticks = dbType == DbType::MySQL || dbType == DbType::SQLite;
    const bool brackets = dbType == DbType::Microsoft || dbType == DbType::Access
                          || dbType == DbType::Sybase || dbType == DbType::SQLite;
    int i = 0;
    const int n = int(text.size());
    // Each pass reads one part, quoted or bare, then expects either the end or a "." before the
    // next part. Example on Microsoft: "dbo.[Order Items]" reads dbo, then the dot, then the
    // bracket part up to "]", and ends with i equal to n.
    while (true) {
        if (i >= n)
            return false; // empty part (trailing ".")
        const QChar c = text.at(i);
        QChar close;
        if (c == QLatin1Char('"'))
            close = QLatin1Char('"');
        else if (c == QLatin1Char('`') && backticks)
            close = QLatin1Char('`');
        else if (c == QLatin1Char('[') && brackets)
            close = QLatin1Char(']');
        if (!close.isNull()) {
            int j = i + 1;
            while (j < n && text.at(j) != close) {
                const QChar q = text.at(j);
                // Inside quotes, control characters and every quote or bracket character are
                // refused, so a quoted part can never hold its own closing character or open
                // another quote.
                if (q.unicode() < 0x20 || q == QLatin1Char('"') || q == QLatin1Char('`')
                    || q == QLatin1Char('[') || q == QLatin1Char(']') || q == QLatin1Char('\''))
                    return false;
                ++j;
            }
            // An unclosed quote (j reached the end) or an empty one such as "[]" is refused.
            if (j >= n || j == i + 1)
                return false;
            i = j + 1;
        } else {
            // A leading "$" opens a dollar quote or names a parameter
            // everywhere but on MySQL.
            if (!(c.isLetter() || c == QLatin1Char('_') || (c == QLatin1Char('$') && dbType == DbType::MySQL)))
                return false;
            // After the first character, digits and "$" are allowed for every code. So "a$1"
            // passes, while "1a", and "$a" outside MySQL, fail at the first character.
            ++i;
            while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_')
                             || text.at(i) == QLatin1Char('$')))
                ++i;
        }
        if (i == n)
            return true;
        // Any other character after a part, such as a space or "(", makes the whole text not
        // plain; a "." followed by the end fails on the next pass.
        if (text.at(i) != QLatin1Char('.'))
            return false;
        ++i;
    }
}

} // namespace Dialect
} // namespace Zemv
