#include "sqlparamscanner.h"

namespace Zemv {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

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

// PostgreSQL dollar quoting: $tag$ ... $tag$ (tag may be empty). Returns the
// index past the closing tag, or -1 when `i` does not open a dollar quote.
int skipDollarQuoted(const QString &s, int i)
{
    const int n = int(s.size());
    int j = i + 1;
    while (j < n && isNameChar(s.at(j)) && !s.at(j).isDigit())
        ++j;
    if (j >= n || s.at(j) != QLatin1Char('$'))
        return -1;
    const QString tag = s.mid(i, j - i + 1);
    const int end = s.indexOf(tag, j + 1);
    return end < 0 ? n : end + int(tag.size());
}

} // namespace

QList<SqlParamScanner::Param> SqlParamScanner::scan(const QString &sql, bool backslashEscapes)
{
    QList<Param> out;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        const QChar prev = i > 0 ? sql.at(i - 1) : QChar();
        if (c == QLatin1Char('\'')) {
            // E'...' (PostgreSQL escape string): backslashes escape
            const bool eString = (prev == QLatin1Char('E') || prev == QLatin1Char('e'))
                                 && (i < 2 || !isNameChar(sql.at(i - 2)));
            i = skipQuoted(sql, i, c, backslashEscapes || eString);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            i = skipQuoted(sql, i, c, backslashEscapes && c == QLatin1Char('"'));
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const int eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol + 1;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('$') && !isNameChar(prev)) {
            const int end = skipDollarQuoted(sql, i);
            i = end < 0 ? i + 1 : end;
        } else if (c == QLatin1Char(':')) {
            if (next == QLatin1Char(':')) { // PostgreSQL cast ::type
                i += 2;
                while (i < n && sql.at(i) == QLatin1Char(':'))
                    ++i;
                continue;
            }
            if (isNameStart(next) && !isNameChar(prev)) {
                int j = i + 1;
                while (j < n && isNameChar(sql.at(j)))
                    ++j;
                out.append({sql.mid(i + 1, j - i - 1), i, j - i});
                i = j;
                continue;
            }
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

QStringList SqlParamScanner::names(const QString &sql, bool backslashEscapes)
{
    QStringList out;
    for (const Param &p : scan(sql, backslashEscapes)) {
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
