/*
 * Splits an expression into tokens, one per call to next(), moving m_p through m_s. m_s is held by
 * reference, so the text must outlive the Lexer. Each call skips blanks and {comments} first, then
 * chooses the token kind from the first character: a number, $hex, a quoted literal with #codes, a
 * double-quoted name, an identifier, or an operator, with two-character operators tried before
 * single ones. A failure returns an Error token and sets errorText. The end of input gives an End
 * token positioned at the text's length.
 */
#include "exprlexer_p.h"

namespace Zemv {

bool Lexer::isHex(QChar c) { return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')); }

Token Lexer::next()
{
    skipSpace();
    Token t;
    t.pos = m_p;
    // A default Token is End, so every call after the last token keeps returning End.
    if (m_p >= m_s.size())
        return t;
    const QChar c = m_s.at(m_p);
    // A leading '.' starts a number only when a digit follows it, so ".5" is a number while a lone
    // '.' stays an operator.
    if (c.isDigit() || (c == QLatin1Char('.') && m_p + 1 < m_s.size() && m_s.at(m_p + 1).isDigit()))
        return number(t);
    if (c == QLatin1Char('$')) {
        int e = m_p + 1;
        while (e < m_s.size() && isHex(m_s.at(e)))
            ++e;
        bool ok = false;
        const qint64 v = m_s.mid(m_p + 1, e - m_p - 1).toLongLong(&ok, 16);
        // A bare '$', or a value too large for qint64, fails the conversion and becomes an error.
        if (!ok)
            return error(t, QStringLiteral("bad hexadecimal number"));
        t.type = Token::Number;
        t.value = Value::fromInt(v);
        m_p = e;
        return t;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
        return stringLit(t);
    // A quoted name is a String token whose text is a double quote. The parser uses that mark to
    // tell it from a '...' literal, whose text is empty. There is no escape, and the name ends at
    // the next '"'.
    if (c == QLatin1Char('"')) {
        const int e = int(m_s.indexOf(QLatin1Char('"'), m_p + 1));
        if (e < 0)
            return error(t, QStringLiteral("unterminated quoted name"));
        t.type = Token::String;
        t.text = QStringLiteral("\"");
        t.value = Value::fromString(m_s.mid(m_p + 1, e - m_p - 1));
        m_p = e + 1;
        return t;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
        int e = m_p;
        while (e < m_s.size() && (m_s.at(e).isLetterOrNumber() || m_s.at(e) == QLatin1Char('_')))
            ++e;
        // A trailing '#' is kept as part of the identifier, which makes PAGE# and LINE# single
        // names.
        if (e < m_s.size() && m_s.at(e) == QLatin1Char('#'))
            ++e;
        t.type = Token::Ident;
        t.text = m_s.mid(m_p, e - m_p);
        m_p = e;
        return t;
    }
    // These are checked before the one-character set so that "<=" is not split into '<' and '='.
    static const char *two[] = {"<>", "<=", ">="};
    for (const char *op : two)
        if (m_s.mid(m_p, 2) == QLatin1String(op)) {
            t.type = Token::Op;
            t.text = QLatin1String(op);
            m_p += 2;
            return t;
        }
    if (QStringLiteral("+-*/()<>=,.;").contains(c)) {
        t.type = Token::Op;
        t.text = c;
        ++m_p;
        return t;
    }
    return error(t, QStringLiteral("unexpected character '%1'").arg(c));
}

Token Lexer::error(Token t, const QString &msg)
{
    t.type = Token::Error;
    errorText = msg;
    return t;
}

void Lexer::skipSpace()
{
    while (m_p < m_s.size()) {
        const QChar c = m_s.at(m_p);
        if (c.isSpace()) {
            ++m_p;
        } else if (c == QLatin1Char('{')) {
            // A comment with no closing '}' swallows the rest of the text.
            const int e = int(m_s.indexOf(QLatin1Char('}'), m_p));
            m_p = e < 0 ? int(m_s.size()) : e + 1;
        } else
            break;
    }
}

Token Lexer::number(Token t)
{
    int e = m_p;
    bool isFloat = false;
    while (e < m_s.size() && m_s.at(e).isDigit())
        ++e;
    // The dot counts as a decimal point only when a digit follows it, so "1." gives the number 1
    // and leaves '.' for the next token.
    if (e < m_s.size() && m_s.at(e) == QLatin1Char('.') && e + 1 < m_s.size() && m_s.at(e + 1).isDigit()) {
        isFloat = true;
        ++e;
        while (e < m_s.size() && m_s.at(e).isDigit())
            ++e;
    }
    // An exponent is taken only when a digit follows it, so in "2e" the 'e' is left to become an
    // identifier.
    if (e < m_s.size() && (m_s.at(e) == QLatin1Char('e') || m_s.at(e) == QLatin1Char('E'))) {
        int k = e + 1;
        if (k < m_s.size() && (m_s.at(k) == QLatin1Char('+') || m_s.at(k) == QLatin1Char('-')))
            ++k;
        if (k < m_s.size() && m_s.at(k).isDigit()) {
            isFloat = true;
            e = k;
            while (e < m_s.size() && m_s.at(e).isDigit())
                ++e;
        }
    }
    const QString txt = m_s.mid(m_p, e - m_p);
    t.type = Token::Number;
    bool ok = false;
    if (!isFloat) {
        const qint64 v = txt.toLongLong(&ok);
        // An integer literal too large for qint64 becomes a float.
        t.value = ok ? Value::fromInt(v) : Value::fromFloat(txt.toDouble());
    } else
        t.value = Value::fromFloat(txt.toDouble());
    m_p = e;
    return t;
}

// Adjacent pieces are joined into one string: 'ab'#13'cd' is a single token. Inside quotes, ''
// stands for one quote, so 'it''s' gives it's. A #code adds the UTF-16 unit with that decimal
// number.
Token Lexer::stringLit(Token t)
{
    QString out;
    while (m_p < m_s.size()) {
        const QChar c = m_s.at(m_p);
        if (c == QLatin1Char('\'')) {
            ++m_p;
            for (;;) {
                if (m_p >= m_s.size())
                    return error(t, QStringLiteral("unterminated string"));
                const QChar d = m_s.at(m_p++);
                if (d == QLatin1Char('\'')) {
                    if (m_p < m_s.size() && m_s.at(m_p) == QLatin1Char('\'')) {
                        out += d;
                        ++m_p;
                        continue;
                    }
                    break;
                }
                out += d;
            }
        } else if (c == QLatin1Char('#')) {
            int e = m_p + 1;
            while (e < m_s.size() && m_s.at(e).isDigit())
                ++e;
            if (e == m_p + 1)
                return error(t, QStringLiteral("character code expected after #"));
            out += QChar(char16_t(m_s.mid(m_p + 1, e - m_p - 1).toUInt()));
            m_p = e;
        } else
            break;
    }
    t.type = Token::String;
    t.value = Value::fromString(out);
    return t;
}

} // namespace Zemv
