/*
 * Turns script source into tokens, one per call to next(): it skips blanks and the three comment
 * forms, then tries, in order, an identifier, a number, a quoted string with #codes, a layout
 * reference in angle brackets, a two-character symbol and a one-character symbol. In the code
 * shown, the lexer's position moves only through advance(), which keeps the line and column that
 * each token records at its first character. Faults come back as a token of type Error whose text
 * names the problem.
 */
#include "scriptlexer_p.h"

namespace Zemv {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

void ScriptLexer::advance(int n)
{
    for (; n > 0 && m_p < m_s.size(); --n, ++m_p) {
        if (m_s.at(m_p) == QLatin1Char('\n')) {
            ++m_line;
            m_column = 1;
        } else {
            ++m_column;
        }
    }
}

// A // comment stops before its newline, which the next turn of the loop skips as space. An
// unclosed { or (* comment returns false with the error text set.
bool ScriptLexer::skipSpaceAndComments(QString *error)
{
    for (;;) {
        const QChar c = at(m_p);
        if (c.isSpace()) {
            advance();
        } else if (c == QLatin1Char('/') && at(m_p + 1) == QLatin1Char('/')) {
            while (m_p < m_s.size() && at(m_p) != QLatin1Char('\n'))
                advance();
        } else if (c == QLatin1Char('{')) {
            // Braces do not nest: in "{ a { b } c }" the comment ends at the first '}', and " c }"
            // is lexed as code.
            const int end = int(m_s.indexOf(QLatin1Char('}'), m_p));
            if (end < 0) {
                *error = QStringLiteral("comment { not closed");
                return false;
            }
            advance(end + 1 - m_p);
        } else if (c == QLatin1Char('(') && at(m_p + 1) == QLatin1Char('*')) {
            // Searching from m_p + 2 keeps "(*)" from closing itself on its own star.
            const int end = int(m_s.indexOf(QLatin1String("*)"), m_p + 2));
            if (end < 0) {
                *error = QStringLiteral("comment (* not closed");
                return false;
            }
            advance(end + 2 - m_p);
        } else {
            return true;
        }
    }
}

// "<Name>", "<DS."Field">", "<DS.Field>": a name right after '<' and a '>'
// before any blank outside quotes. "a<b" never qualifies (no closing '>'
// before the next blank or operator), so comparisons stay comparisons.
bool ScriptLexer::layoutRefAhead(int *end) const
{
    // The character right after '<' must be able to start a name, so "<>" and "< 5" fail here and
    // are lexed as symbols.
    int p = m_p + 1;
    if (!isIdentStart(at(p)))
        return false;
    bool quoted = false;
    for (; p < m_s.size(); ++p) {
        const QChar c = m_s.at(p);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            // A quoted field name may not run past its line; the '<' is then lexed as a symbol.
            if (c == QLatin1Char('\n'))
                return false;
            continue;
        }
        if (c == QLatin1Char('>')) {
            *end = p;
            return true;
        }
        // Outside quotes, only name characters, '.' and '#' may come before the '>'. A blank or an
        // operator ends the search without a match.
        if (!isIdentPart(c) && c != QLatin1Char('.') && c != QLatin1Char('#'))
            return false;
    }
    return false;
}

ScriptToken ScriptLexer::number(ScriptToken t)
{
    const int start = m_p;
    if (at(m_p) == QLatin1Char('$')) {
        advance();
        const int digits = m_p;
        // Letters are taken too, so "$1G" reaches toLongLong, fails there and gives an Error token
        // rather than splitting into two tokens.
        while (at(m_p).isLetterOrNumber())
            advance();
        bool ok = false;
        t.integer = m_s.mid(digits, m_p - digits).toLongLong(&ok, 16);
        if (!ok) {
            t.type = ScriptToken::Error;
            t.text = QStringLiteral("bad hexadecimal number");
            return t;
        }
        t.type = ScriptToken::Integer;
        return t;
    }
    while (at(m_p).isDigit())
        advance();
    bool real = false;
    // "1..5" is a range, not the number "1."
    if (at(m_p) == QLatin1Char('.') && at(m_p + 1).isDigit()) {
        real = true;
        advance();
        while (at(m_p).isDigit())
            advance();
    }
    // An exponent counts only when a digit follows, directly or after a sign. "2e" stays the
    // Integer 2, and 'e' starts the next token.
    if ((at(m_p) == QLatin1Char('e') || at(m_p) == QLatin1Char('E'))
        && (at(m_p + 1).isDigit() || ((at(m_p + 1) == QLatin1Char('+') || at(m_p + 1) == QLatin1Char('-')) && at(m_p + 2).isDigit()))) {
        real = true;
        advance(2);
        while (at(m_p).isDigit())
            advance();
    }
    const QString text = m_s.mid(start, m_p - start);
    bool ok = false;
    // A decimal integer too large for qint64, such as "99999999999999999999", fails here and falls
    // through to become a Float.
    if (!real) {
        t.integer = text.toLongLong(&ok);
        if (ok) {
            t.type = ScriptToken::Integer;
            return t;
        }
    }
    t.real = text.toDouble(&ok);
    t.type = ok ? ScriptToken::Float : ScriptToken::Error;
    if (!ok)
        t.text = QStringLiteral("bad number %1").arg(text);
    return t;
}

// Adjacent quoted parts and #codes join into one String token: 'it''s'#9 gives "it's" followed by
// the character with code 9.
ScriptToken ScriptLexer::string(ScriptToken t)
{
    t.type = ScriptToken::String;
    for (;;) {
        if (at(m_p) == QLatin1Char('\'')) {
            advance();
            for (;;) {
                // Strings end on their own line; a newline or the end of the text inside the
                // quotes is an error.
                if (m_p >= m_s.size() || at(m_p) == QLatin1Char('\n')) {
                    t.type = ScriptToken::Error;
                    t.text = QStringLiteral("string not closed");
                    return t;
                }
                if (at(m_p) == QLatin1Char('\'')) {
                    if (at(m_p + 1) == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        advance(2);
                        continue;
                    }
                    advance();
                    break;
                }
                t.text += at(m_p);
                advance();
            }
        } else if (at(m_p) == QLatin1Char('#')) {
            advance();
            int start = m_p;
            int base = 10;
            if (at(m_p) == QLatin1Char('$')) {
                base = 16;
                advance();
                start = m_p;
            }
            while (base == 16 ? at(m_p).isLetterOrNumber() : at(m_p).isDigit())
                advance();
            bool ok = false;
            const uint code = m_s.mid(start, m_p - start).toUInt(&ok, base);
            // A bare '#' with no digits fails to convert. A code above 0xFFFF does not fit in one
            // UTF-16 unit.
            if (!ok || code > 0xFFFF) {
                t.type = ScriptToken::Error;
                t.text = QStringLiteral("bad character code");
                return t;
            }
            t.text += QChar(char16_t(code));
        } else {
            return t;
        }
    }
}

ScriptToken ScriptLexer::next()
{
    ScriptToken t;
    QString error;
    // The line and column are taken after the skip, so they point at the token itself, not at the
    // blanks before it.
    const bool clean = skipSpaceAndComments(&error);
    t.line = m_line;
    t.column = m_column;
    if (!clean) {
        t.type = ScriptToken::Error;
        t.text = error;
        return t;
    }
    // At the end of the text, the token keeps its default type.
    if (m_p >= m_s.size())
        return t;
    const QChar c = at(m_p);
    if (isIdentStart(c)) {
        const int start = m_p;
        while (isIdentPart(at(m_p)))
            advance();
        t.type = ScriptToken::Ident;
        t.text = m_s.mid(start, m_p - start);
        t.upper = t.text.toUpper();
        return t;
    }
    // A '$' with no letter or digit after it falls through to the unexpected-character error.
    if (c.isDigit() || (c == QLatin1Char('$') && at(m_p + 1).isLetterOrNumber()))
        return number(t);
    if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
        return string(t);
    int end = 0;
    // The layout reference is tried before "<=" and "<>", so "<Name>" is one token while "a<b"
    // still lexes as a comparison.
    if (c == QLatin1Char('<') && layoutRefAhead(&end)) {
        t.type = ScriptToken::LayoutRef;
        t.text = m_s.mid(m_p + 1, end - m_p - 1);
        advance(end + 1 - m_p);
        return t;
    }
    // The pairs are checked before single symbols, so ":=" does not lex as ':' then '='.
    static const char *const pairs[] = {":=", "<=", ">=", "<>", ".."};
    for (const char *p : pairs)
        if (c == QLatin1Char(p[0]) && at(m_p + 1) == QLatin1Char(p[1])) {
            t.type = ScriptToken::Symbol;
            t.text = QLatin1String(p);
            advance(2);
            return t;
        }
    if (QStringLiteral("+-*/=<>()[],;:.^@").contains(c)) {
        t.type = ScriptToken::Symbol;
        t.text = c;
        advance();
        return t;
    }
    t.type = ScriptToken::Error;
    t.text = QStringLiteral("unexpected character '%1'").arg(c);
    return t;
}

} // namespace Zemv
