#pragma once

// Tokens of the layout's expression language. Internal to the engine.

#include "exprvalue_p.h"

#include <QString>

namespace Zemv {

struct Token {
    enum Type { End, Number, String, Ident, Op, Error } type = End;
    QString text;
    Value value;
    int pos = 0;
};

// Splits an expression into numbers ($hex too), strings ('it''s', #13),
// quoted names ("Field"), identifiers (PAGE# included) and operators;
// {comments} are skipped. An error token leaves its reason in errorText.
class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    Token next();

    QString errorText;

private:
    static bool isHex(QChar c);
    Token error(Token t, const QString &msg);
    void skipSpace();
    Token number(Token t);
    Token stringLit(Token t);

    const QString &m_s;
    int m_p = 0;
};

} // namespace Zemv
