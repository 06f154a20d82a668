/*
 * Maps a declared column type, as a database reports it, to a field type code and, where one
 * applies, a size, and gives each code a display name. parse lowers the text and splits it into
 * base words, numeric arguments in parentheses and trailing words. fromDeclaredType then tries
 * groups of known spellings in a fixed order and ends with substring rules for anything else. The
 * order settles overlapping cases, so moving a check can change results.
 */
#include "fieldtype.h"

#include <QStringList>

namespace Zemv::FieldType {

namespace {

struct Parsed {
    QString base;       // words before "(", single-spaced, lower case
    QList<int> args;    // numbers between the parentheses
    QString rest;       // text after ")", lower case
};

// Example: "int(10) unsigned" parses to base "int", args [10] and rest "unsigned"; "numeric(10,
// 2)" parses to base "numeric" and args [10, 2].
Parsed parse(const QString &declared)
{
    Parsed p;
    const QString text = declared.trimmed().toLower();
    const int open = text.indexOf(QLatin1Char('('));
    QString head = open < 0 ? text : text.left(open);
    if (open >= 0) {
        const int close = text.indexOf(QLatin1Char(')'), open);
        // Without a closing parenthesis the arguments run to the end of the text and rest stays
        // empty. Non-numeric arguments are dropped, so "enum('a','b')" yields no args.
        const QString inner = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
        for (const QString &a : inner.split(QLatin1Char(','))) {
            bool ok = false;
            const int v = a.trimmed().toInt(&ok);
            if (ok)
                p.args.append(v);
        }
        if (close >= 0)
            p.rest = text.mid(close + 1).trimmed();
    }
    // simplified() turns runs of blanks into one space, so "double   precision" compares as
    // "double precision".
    p.base = head.simplified();
    return p;
}

// True when the text is the word, or begins with it followed by a space: "int unsigned" starts
// with "int", but "integer" does not.
bool startsWithWord(const QString &text, const char *word)
{
    const QLatin1StringView w(word);
    return text == w || (text.startsWith(w) && text.at(w.size()) == QLatin1Char(' '));
}

} // namespace

Code fromDeclaredType(const QString &declared, int *size)
{
    // With no size pointer, sizes go to a local dummy, so the rules below can set sz without
    // checking.
    int dummy = 0;
    int &sz = size ? *size : dummy;
    sz = 0;
    const Parsed p = parse(declared);
    const QString &b = p.base;
    if (b.isEmpty())
        return Unknown;
    const bool isUnsigned = b.contains(QLatin1String("unsigned")) || p.rest.contains(QLatin1String("unsigned"));
    // len is the first argument, or -1 when there is none, e.g. 40 for "varchar(40)".
    const int len = p.args.isEmpty() ? -1 : p.args.first();

    // fixed and variable character types
    static const char *const charTypes[] = {
        "character varying", "national character varying", "national character", "national char",
        "varying character", "native character", "char varying", "varchar2", "nvarchar2",
        "varchar", "nvarchar", "character", "nchar", "char", "bpchar", "string"};
    for (const char *t : charTypes) {
        if (startsWithWord(b, t)) {
            if (len > 0) {
                sz = len;
                return String;
            }
            // CHAR without a length is one character; VARCHAR without one is unbounded
            const bool fixed = !b.contains(QLatin1String("var")) && b != QLatin1String("string");
            if (fixed) {
                sz = 1;
                return String;
            }
            return Memo;
        }
    }
    if (b == QLatin1String("tinytext")) {
        sz = 255;
        return String;
    }
    static const char *const memoTypes[] = {"text", "clob", "memo", "longtext", "mediumtext", "ntext",
                                            "longvarchar", "long varchar", "citext", "json", "jsonb",
                                            "xml", "long", "nclob"};
    for (const char *t : memoTypes)
        if (b == QLatin1String(t))
            return Memo;
    if (b == QLatin1String("uuid")) {
        sz = 36;
        return String;
    }

    // Checked before the integer rules so that "integer identity" or "int auto_increment" give
    // AutoInc rather than Integer.
    if (b == QLatin1String("identity") || b == QLatin1String("autoincrement") || b == QLatin1String("counter")
        || b == QLatin1String("serial") || b == QLatin1String("serial4") || b == QLatin1String("smallserial")
        || b == QLatin1String("serial2") || b == QLatin1String("bigserial") || b == QLatin1String("serial8")
        || b.contains(QLatin1String("identity")) || b.contains(QLatin1String("auto_increment"))
        || b.contains(QLatin1String("autoincrement")))
        return AutoInc;

    if (startsWithWord(b, "tinyint"))
        return len == 1 ? Boolean : Smallint;
    if (startsWithWord(b, "smallint") || startsWithWord(b, "int2") || startsWithWord(b, "year"))
        return isUnsigned ? Word : Smallint;
    if (startsWithWord(b, "bigint") || startsWithWord(b, "int8") || startsWithWord(b, "longint"))
        return Largeint;
    if (startsWithWord(b, "mediumint") || startsWithWord(b, "integer") || startsWithWord(b, "int")
        || startsWithWord(b, "int4") || startsWithWord(b, "unsigned big int"))
        return Integer;
    if (startsWithWord(b, "boolean") || startsWithWord(b, "bool") || startsWithWord(b, "logical")
        || (startsWithWord(b, "bit") && len <= 1))
        return Boolean;
    if (startsWithWord(b, "double") || startsWithWord(b, "real") || startsWithWord(b, "float")
        || startsWithWord(b, "float4") || startsWithWord(b, "float8") || b == QLatin1String("binary_float")
        || b == QLatin1String("binary_double"))
        return Float;
    if (b == QLatin1String("money") || b == QLatin1String("smallmoney") || b == QLatin1String("currency"))
        return Currency;
    if (startsWithWord(b, "decimal") || startsWithWord(b, "numeric") || startsWithWord(b, "dec")
        || startsWithWord(b, "number") || startsWithWord(b, "fixed")) {
        // The size of a decimal type is its scale, the second argument: "numeric(10,2)" gives size
        // 2, and "numeric(10)" gives size 0.
        sz = p.args.size() > 1 ? p.args.at(1) : 0;
        return BCD;
    }
    if (b == QLatin1String("date"))
        return Date;
    if (startsWithWord(b, "timestamp") || startsWithWord(b, "datetime") || b == QLatin1String("timestamptz")
        || b == QLatin1String("smalldatetime") || b == QLatin1String("datetime2")
        || b == QLatin1String("datetimeoffset"))
        return DateTime;
    if (startsWithWord(b, "time") || b == QLatin1String("timetz"))
        return Time;
    if (b == QLatin1String("binary")) {
        sz = len > 0 ? len : 1;
        return Bytes;
    }
    if (b == QLatin1String("varbinary") || b == QLatin1String("binary varying")
        || b == QLatin1String("bit varying") || b == QLatin1String("varbit")) {
        if (len > 0) {
            sz = len;
            return VarBytes;
        }
        return Blob;
    }
    static const char *const blobTypes[] = {"blob", "longblob", "mediumblob", "tinyblob", "bytea", "image",
                                            "longvarbinary", "long varbinary", "raw", "long raw"};
    for (const char *t : blobTypes)
        if (b == QLatin1String(t))
            return Blob;

    // "interval" and "point" both contain "int", so they are answered here before the substring
    // rule below would make them Integer.
    if (b == QLatin1String("interval") || b == QLatin1String("point"))
        return Unknown;
    // SQLite's type affinity rules for anything else
    if (b.contains(QLatin1String("int")))
        return Integer;
    // Example: a custom "shorttext(20)" gives String of size 20, and a plain "shorttext" gives
    // Memo.
    if (b.contains(QLatin1String("char")) || b.contains(QLatin1String("clob")) || b.contains(QLatin1String("text"))) {
        if (len > 0) {
            sz = len;
            return String;
        }
        return Memo;
    }
    if (b.contains(QLatin1String("blob")))
        return Blob;
    if (b.contains(QLatin1String("real")) || b.contains(QLatin1String("floa")) || b.contains(QLatin1String("doub")))
        return Float;
    return Unknown;
}

// AutoInc, Currency and BCD count as numeric; Boolean and the date and time codes do not.
bool isNumeric(int code)
{
    switch (code) {
    case Smallint: case Integer: case Word: case Float: case Currency: case BCD: case AutoInc: case Largeint:
        return true;
    default:
        return false;
    }
}

QString name(int code)
{
    switch (code) {
    case Unknown: return QStringLiteral("Unknown");
    case String: return QStringLiteral("String");
    case Smallint: return QStringLiteral("SmallInt");
    case Integer: return QStringLiteral("Integer");
    case Word: return QStringLiteral("Word");
    case Boolean: return QStringLiteral("Boolean");
    case Float: return QStringLiteral("Float");
    case Currency: return QStringLiteral("Currency");
    case BCD: return QStringLiteral("BCD");
    case Date: return QStringLiteral("Date");
    case Time: return QStringLiteral("Time");
    case DateTime: return QStringLiteral("DateTime");
    case Bytes: return QStringLiteral("Bytes");
    case VarBytes: return QStringLiteral("VarBytes");
    case AutoInc: return QStringLiteral("AutoInc");
    case Blob: return QStringLiteral("Blob");
    case Memo: return QStringLiteral("Memo");
    case Largeint: return QStringLiteral("LargeInt");
    // Any code outside this list gets "Type" followed by its number, e.g. "Type42".
    default: return QStringLiteral("Type%1").arg(code);
    }
}

} // namespace Zemv::FieldType
