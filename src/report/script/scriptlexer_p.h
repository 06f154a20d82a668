#pragma once

// Tokens of layout scripts (the Pascal dialect of the designer). Internal to
// the engine.

#include <QString>

namespace Zemv {

struct ScriptToken {
    enum Type : quint8 { End, Ident, Integer, Float, String, Symbol, LayoutRef, Error };
    Type type = End;
    QString text;  // identifier as written, symbol, string value, layout reference without <>
    QString upper; // identifiers: upper case (keywords and names compare without case)
    qint64 integer = 0;
    double real = 0;
    int line = 1, column = 1;
};

// Splits a script into identifiers, numbers (12, 1.5, 1e3, $FF), strings
// ('it''s' joined with #13#10 character codes), symbols (:= <= .. and the
// single characters) and layout references (<DS."Field">, <Variable>);
// skips // { } (* *) comments. An Error token carries its reason in text.
class ScriptLexer
{
public:
    explicit ScriptLexer(const QString &source) : m_s(source) {}
    ScriptToken next();

private:
    QChar at(int p) const { return p < m_s.size() ? m_s.at(p) : QChar(); }
    void advance(int n = 1);
    // False with the reason when a comment is not closed.
    bool skipSpaceAndComments(QString *error);
    bool layoutRefAhead(int *end) const;
    ScriptToken number(ScriptToken t);
    ScriptToken string(ScriptToken t);

    const QString &m_s;
    int m_p = 0;
    int m_line = 1, m_column = 1;
};

} // namespace Zemv
