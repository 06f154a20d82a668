#include "sqlparamscanner.h"

#include "dialect.h"

namespace Zemv {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
// Words as the servers read them: "$" and any character outside ASCII may
// continue a name (PostgreSQL, MySQL), so none of them opens a quote there.
bool isWordStart(QChar c) { return isNameStart(c) || c.unicode() >= 0x80; }
bool isWordChar(QChar c) { return isNameChar(c) || c == QLatin1Char('$') || c.unicode() >= 0x80; }

// Index just past a quoted text that starts at `i` (the opening quote).
int skipQuoted(const QString &s, int i, QChar quote, bool backslash)
{
    const int n = int(s.size());
    ++i;
    while (i < n) {
        const QChar c = s.at(i);
        if (backslash && c == QLatin1Char('\\')) {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < n && s.at(i + 1) == quote) { // doubled quote stays inside
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n; // unterminated: the rest is quoted text
}

// A dollar-quote tag as PostgreSQL reads it: a letter, "_" or any character
// outside ASCII first, then those or digits (ASCII digits only: "$1" is a
// parameter, not a quote).
bool isTagStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}
bool isTagChar(QChar c) { return isTagStart(c) || (c.unicode() >= '0' && c.unicode() <= '9'); }

// PostgreSQL dollar quoting: $tag$ ... $tag$ (tag may be empty). Returns the
// index past the closing tag, or -1 when `i` does not open a dollar quote.
int skipDollarQuoted(const QString &s, int i)
{
    const int n = int(s.size());
    int j = i + 1;
    if (j < n && isTagStart(s.at(j))) {
        ++j;
        while (j < n && isTagChar(s.at(j)))
            ++j;
    }
    if (j >= n || s.at(j) != QLatin1Char('$'))
        return -1;
    const QString tag = s.mid(i, j - i + 1);
    const int end = int(s.indexOf(tag, j + 1));
    return end < 0 ? n : end + int(tag.size());
}

// Index past a /* comment */ starting at `i`. PostgreSQL counts the /* and
// */ inside it (a comment ends where its nesting does); the others end it at
// the first */. Unterminated: the rest is comment.
int skipBlockComment(const QString &s, int i, bool nested)
{
    const int n = int(s.size());
    int depth = 1;
    i += 2;
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (nested && c == QLatin1Char('/') && next == QLatin1Char('*')) {
            ++depth;
            i += 2;
        } else if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return n;
}

// Whether "--" at `i` starts a comment. MySQL and MariaDB read "--" as a
// comment only before a blank or a control character (the end of the text
// counts): "1 --1" is one minus minus one there.
bool isDashComment(const QString &s, int i, bool needsBlank)
{
    if (!needsBlank)
        return true;
    if (i + 2 >= s.size())
        return true;
    const char16_t after = s.at(i + 2).unicode();
    return after <= 0x20 || after == 0x7f;
}

// Index past a line comment starting at `i`: its line break included.
// PostgreSQL ends one at a carriage return too.
int skipLineComment(const QString &s, int i, bool carriageReturnEnds)
{
    const int n = int(s.size());
    for (int j = i; j < n; ++j) {
        const QChar c = s.at(j);
        if (c == QLatin1Char('\n') || (carriageReturnEnds && c == QLatin1Char('\r')))
            return j + 1;
    }
    return n;
}

} // namespace

SqlParamScanner::Syntax SqlParamScanner::syntaxFor(int dbType, bool backslashEscapes)
{
    Syntax syntax = backslashEscapes ? BackslashEscapes : Standard;
    switch (dbType) {
    case DbType::MySQL:
        return syntax | MySqlComments | Backticks;
    case DbType::PostgreSQL:
        return syntax | PostgreSqlStrings | PostgreSqlComments;
    case DbType::SQLite:
        return syntax | Backticks | Brackets;
    case DbType::Microsoft:
    case DbType::Access:
    case DbType::Sybase:
        return syntax | Brackets;
    default:
        return syntax;
    }
}

QString SqlParamScanner::codeOnly(const QString &sql, Syntax syntax)
{
    const bool backslashEscapes = syntax.testFlag(BackslashEscapes);
    QString out = sql;
    const int n = int(sql.size());
    auto blank = [&out](int from, int to) {
        for (int k = from; k < to; ++k)
            if (out.at(k) != QLatin1Char('\n'))
                out[k] = QLatin1Char(' ');
    };
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        int end = -1;
        if (isWordStart(c)) {
            // A whole word at once: S$$ is one name, not S and the start of
            // a dollar quote.
            int j = i + 1;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            if (j == i + 1 && (c == QLatin1Char('E') || c == QLatin1Char('e')) && j < n
                && sql.at(j) == QLatin1Char('\'') && syntax.testFlag(PostgreSqlStrings)) {
                // E'...': a PostgreSQL string whose backslashes escape
                end = skipQuoted(sql, j, sql.at(j), true);
                blank(j, end);
                i = end;
                continue;
            }
            i = j;
            continue;
        }
        if (c.isDigit()) {
            // a number, or a word starting with digits (MySQL names may): never
            // a quote start. PostgreSQL ends a number before "$": "1$a$" is 1
            // followed by a dollar quote there.
            const bool dollarQuotes = syntax.testFlag(PostgreSqlStrings);
            int j = i + 1;
            while (j < n && (isWordChar(sql.at(j)) || sql.at(j) == QLatin1Char('.'))
                   && !(dollarQuotes && sql.at(j) == QLatin1Char('$')))
                ++j;
            i = j;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            end = skipQuoted(sql, i, c, backslashEscapes);
        } else if (c == QLatin1Char('`') && syntax.testFlag(Backticks)) {
            end = skipQuoted(sql, i, c, false);
        } else if (c == QLatin1Char('[') && syntax.testFlag(Brackets)) {
            const int close = sql.indexOf(QLatin1Char(']'), i + 1);
            end = close < 0 ? n : close + 1;
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')
                    && isDashComment(sql, i, syntax.testFlag(MySqlComments)))
                   || (syntax.testFlag(MySqlComments) && c == QLatin1Char('#'))) {
            end = skipLineComment(sql, i, syntax.testFlag(PostgreSqlComments));
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // MySQL runs the text of /*! ... */ and /*M! ... */: it is code there.
            if (syntax.testFlag(MySqlComments) && executableCommentAt(sql, i) > 0) {
                blank(i, i + 2);
                i += 2;
                continue;
            }
            end = skipBlockComment(sql, i, syntax.testFlag(PostgreSqlComments));
        } else if (c == QLatin1Char('$') && syntax.testFlag(PostgreSqlStrings)) {
            end = skipDollarQuoted(sql, i);
        }
        if (end < 0) {
            ++i;
            continue;
        }
        blank(i, end);
        i = end;
    }
    return out;
}

int SqlParamScanner::executableCommentAt(const QString &sql, int i)
{
    if (QStringView(sql).mid(i, 3) == QLatin1String("/*!"))
        return 3;
    if (QStringView(sql).mid(i, 4) == QLatin1String("/*M!"))
        return 4;
    return 0;
}

QList<SqlParamScanner::Param> SqlParamScanner::scan(const QString &sql, Syntax syntax)
{
    QList<Param> out;
    const QString code = codeOnly(sql, syntax);
    const int n = int(code.size());
    int i = 0;
    while (i < n) {
        const QChar c = code.at(i);
        const QChar next = i + 1 < n ? code.at(i + 1) : QChar();
        const QChar prev = i > 0 ? code.at(i - 1) : QChar();
        if (c != QLatin1Char(':')) {
            ++i;
        } else if (next == QLatin1Char(':')) { // PostgreSQL cast ::type
            i += 2;
            while (i < n && code.at(i) == QLatin1Char(':'))
                ++i;
        } else if (isNameStart(next) && !isNameChar(prev)) {
            int j = i + 1;
            while (j < n && isNameChar(code.at(j)))
                ++j;
            out.append({sql.mid(i + 1, j - i - 1), i, j - i});
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

QStringList SqlParamScanner::names(const QString &sql, Syntax syntax)
{
    QStringList out;
    for (const Param &p : scan(sql, syntax)) {
        bool seen = false;
        for (const QString &s : out)
            if (s.compare(p.name, Qt::CaseInsensitive) == 0) {
                seen = true;
                break;
            }
        if (!seen)
            out.append(p.name);
    }
    return out;
}

} // namespace Zemv
