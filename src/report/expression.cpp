#include "expression_p.h"

#include <QDateTime>

#include <cmath>

namespace Zemv {

ExprScope::~ExprScope() = default;
ExprEnv::~ExprEnv() = default;

namespace {

enum BinOp : quint8 { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor };
enum UnOp : quint8 { Neg, Not };

enum Func : quint8 {
    F_IIF, F_FormatFloat, F_FormatDateTime, F_Format, F_IntToStr, F_FloatToStr, F_StrToInt, F_StrToFloat,
    F_DateToStr, F_TimeToStr, F_DateTimeToStr, F_Copy, F_Pos, F_Length, F_UpperCase, F_LowerCase, F_Trim,
    F_TrimLeft, F_TrimRight, F_Round, F_Trunc, F_Int, F_Frac, F_Abs, F_Now, F_Date, F_Time, F_Chr, F_Ord,
    F_NameCase, F_StringReplace, F_Sqrt, F_Power, F_YearOf, F_MonthOf, F_DayOf, F_IncDay, F_StrToDate,
    F_IsNull, F_VarToStr, F_Str, F_ValidInt, F_ValidFloat, F_CompareText, F_DayOfWeek, F_Left, F_Right,
    F_Mid, F_Replicate, F_Max2, F_Min2, F_Rpad, F_Lpad, F_IntToHex
};

struct FuncDef {
    const char *name;
    Func id;
    int minArgs, maxArgs;
};
const FuncDef funcs[] = {
    {"IIF", F_IIF, 3, 3},           {"FORMATFLOAT", F_FormatFloat, 2, 2}, {"FORMATDATETIME", F_FormatDateTime, 2, 2},
    {"FORMAT", F_Format, 2, 2},     {"INTTOSTR", F_IntToStr, 1, 1},       {"FLOATTOSTR", F_FloatToStr, 1, 1},
    {"STRTOINT", F_StrToInt, 1, 1}, {"STRTOFLOAT", F_StrToFloat, 1, 1},   {"DATETOSTR", F_DateToStr, 1, 1},
    {"TIMETOSTR", F_TimeToStr, 1, 1}, {"DATETIMETOSTR", F_DateTimeToStr, 1, 1}, {"COPY", F_Copy, 2, 3},
    {"POS", F_Pos, 2, 2},           {"LENGTH", F_Length, 1, 1},           {"UPPERCASE", F_UpperCase, 1, 1},
    {"LOWERCASE", F_LowerCase, 1, 1}, {"TRIM", F_Trim, 1, 1},             {"TRIMLEFT", F_TrimLeft, 1, 1},
    {"TRIMRIGHT", F_TrimRight, 1, 1}, {"ROUND", F_Round, 1, 2},           {"TRUNC", F_Trunc, 1, 1},
    {"INT", F_Int, 1, 1},           {"FRAC", F_Frac, 1, 1},               {"ABS", F_Abs, 1, 1},
    {"NOW", F_Now, 0, 0},           {"DATE", F_Date, 0, 0},               {"TIME", F_Time, 0, 0},
    {"CHR", F_Chr, 1, 1},           {"ORD", F_Ord, 1, 1},                 {"NAMECASE", F_NameCase, 1, 1},
    {"STRINGREPLACE", F_StringReplace, 3, 4}, {"SQRT", F_Sqrt, 1, 1},     {"POWER", F_Power, 2, 2},
    {"YEAROF", F_YearOf, 1, 1},     {"MONTHOF", F_MonthOf, 1, 1},         {"DAYOF", F_DayOf, 1, 1},
    {"INCDAY", F_IncDay, 2, 2},     {"STRTODATE", F_StrToDate, 1, 1},     {"ISNULL", F_IsNull, 1, 1},
    {"VARTOSTR", F_VarToStr, 1, 1}, {"STR", F_Str, 1, 1},                 {"VALIDINT", F_ValidInt, 1, 1},
    {"VALIDFLOAT", F_ValidFloat, 1, 1}, {"COMPARETEXT", F_CompareText, 2, 2}, {"DAYOFWEEK", F_DayOfWeek, 1, 1},
    {"LEFTSTR", F_Left, 2, 2},      {"RIGHTSTR", F_Right, 2, 2},          {"MIDSTR", F_Mid, 3, 3},
    {"DUPESTRING", F_Replicate, 2, 2}, {"MAXVALUE", F_Max2, 2, 2},        {"MINVALUE", F_Min2, 2, 2},
    {"RPAD", F_Rpad, 2, 3},         {"LPAD", F_Lpad, 2, 3},               {"INTTOHEX", F_IntToHex, 1, 2},
};

struct SysDef {
    const char *name;
    SysVar v;
};
const SysDef sysVars[] = {{"DATE", SysVar::Date},         {"TIME", SysVar::Time},
                          {"NOW", SysVar::Now},           {"PAGE#", SysVar::Page},
                          {"PAGE", SysVar::Page},         {"TOTALPAGES#", SysVar::TotalPages},
                          {"TOTALPAGES", SysVar::TotalPages}, {"LINE#", SysVar::Line},
                          {"LINE", SysVar::Line}};

bool lookupSys(const QString &name, SysVar *v)
{
    for (const SysDef &s : sysVars)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            *v = s.v;
            return true;
        }
    return false;
}

struct Token {
    enum Type { End, Number, String, Ident, Op, Error } type = End;
    QString text;
    Value value;
    int pos = 0;
};

class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    Token next()
    {
        skipSpace();
        Token t;
        t.pos = m_p;
        if (m_p >= m_s.size())
            return t;
        const QChar c = m_s.at(m_p);
        if (c.isDigit() || (c == QLatin1Char('.') && m_p + 1 < m_s.size() && m_s.at(m_p + 1).isDigit()))
            return number(t);
        if (c == QLatin1Char('$')) {
            int e = m_p + 1;
            while (e < m_s.size() && isHex(m_s.at(e)))
                ++e;
            bool ok = false;
            const qint64 v = m_s.mid(m_p + 1, e - m_p - 1).toLongLong(&ok, 16);
            if (!ok)
                return error(t, QStringLiteral("bad hexadecimal number"));
            t.type = Token::Number;
            t.value = Value::fromInt(v);
            m_p = e;
            return t;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return stringLit(t);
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
            if (e < m_s.size() && m_s.at(e) == QLatin1Char('#'))
                ++e;
            t.type = Token::Ident;
            t.text = m_s.mid(m_p, e - m_p);
            m_p = e;
            return t;
        }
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

    QString errorText;

private:
    static bool isHex(QChar c) { return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')); }
    Token error(Token t, const QString &msg)
    {
        t.type = Token::Error;
        errorText = msg;
        return t;
    }
    void skipSpace()
    {
        while (m_p < m_s.size()) {
            const QChar c = m_s.at(m_p);
            if (c.isSpace()) {
                ++m_p;
            } else if (c == QLatin1Char('{')) {
                const int e = int(m_s.indexOf(QLatin1Char('}'), m_p));
                m_p = e < 0 ? int(m_s.size()) : e + 1;
            } else
                break;
        }
    }
    Token number(Token t)
    {
        int e = m_p;
        bool isFloat = false;
        while (e < m_s.size() && m_s.at(e).isDigit())
            ++e;
        if (e < m_s.size() && m_s.at(e) == QLatin1Char('.') && e + 1 < m_s.size() && m_s.at(e + 1).isDigit()) {
            isFloat = true;
            ++e;
            while (e < m_s.size() && m_s.at(e).isDigit())
                ++e;
        }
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
            t.value = ok ? Value::fromInt(v) : Value::fromFloat(txt.toDouble());
        } else
            t.value = Value::fromFloat(txt.toDouble());
        m_p = e;
        return t;
    }
    Token stringLit(Token t)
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

    const QString &m_s;
    int m_p = 0;
};

class Parser
{
public:
    Parser(const QString &text, ExprScope &scope) : m_lex(text), m_scope(scope) { advance(); }

    std::unique_ptr<ExprNode> parseAll(QString *error)
    {
        auto n = expr();
        if (n && m_tok.type != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(m_tok.text.isEmpty() ? m_tok.value.toString() : m_tok.text));
        if (!m_error.isEmpty()) {
            *error = m_error;
            return nullptr;
        }
        return n;
    }

private:
    void advance()
    {
        m_tok = m_lex.next();
        if (m_tok.type == Token::Error)
            fail(m_lex.errorText);
    }
    void fail(const QString &msg)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at position %2").arg(msg).arg(m_tok.pos + 1);
        m_tok.type = Token::End;
    }
    bool isOp(const char *op) const { return m_tok.type == Token::Op && m_tok.text == QLatin1String(op); }
    bool isWord(const char *w) const
    {
        return m_tok.type == Token::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool expect(const char *op)
    {
        if (!isOp(op)) {
            fail(QStringLiteral("'%1' expected").arg(QLatin1String(op)));
            return false;
        }
        advance();
        return true;
    }

    static std::unique_ptr<ExprNode> binary(quint8 op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Binary;
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<ExprNode> expr() { return orExpr(); }

    std::unique_ptr<ExprNode> orExpr()
    {
        auto a = andExpr();
        while (a && (isWord("or") || isWord("xor"))) {
            const quint8 op = isWord("or") ? Or : Xor;
            advance();
            auto b = andExpr();
            if (!b) return nullptr;
            a = binary(op, std::move(a), std::move(b));
        }
        return a;
    }
    std::unique_ptr<ExprNode> andExpr()
    {
        auto a = notExpr();
        while (a && isWord("and")) {
            advance();
            auto b = notExpr();
            if (!b) return nullptr;
            a = binary(And, std::move(a), std::move(b));
        }
        return a;
    }
    std::unique_ptr<ExprNode> notExpr()
    {
        if (isWord("not")) {
            advance();
            auto a = notExpr();
            if (!a) return nullptr;
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Unary;
            n->op = Not;
            n->args.push_back(std::move(a));
            return n;
        }
        return relExpr();
    }
    std::unique_ptr<ExprNode> relExpr()
    {
        auto a = addExpr();
        if (!a) return nullptr;
        static const std::pair<const char *, BinOp> rel[] = {{"=", Eq}, {"<>", Ne}, {"<=", Le}, {">=", Ge}, {"<", Lt}, {">", Gt}};
        for (const auto &r : rel)
            if (isOp(r.first)) {
                advance();
                auto b = addExpr();
                if (!b) return nullptr;
                return binary(r.second, std::move(a), std::move(b));
            }
        return a;
    }
    std::unique_ptr<ExprNode> addExpr()
    {
        auto a = mulExpr();
        while (a && (isOp("+") || isOp("-"))) {
            const quint8 op = isOp("+") ? Add : Sub;
            advance();
            auto b = mulExpr();
            if (!b) return nullptr;
            a = binary(op, std::move(a), std::move(b));
        }
        return a;
    }
    std::unique_ptr<ExprNode> mulExpr()
    {
        auto a = unary();
        while (a && (isOp("*") || isOp("/") || isWord("div") || isWord("mod"))) {
            const quint8 op = isOp("*") ? Mul : isOp("/") ? Div : isWord("div") ? IntDiv : Mod;
            advance();
            auto b = unary();
            if (!b) return nullptr;
            a = binary(op, std::move(a), std::move(b));
        }
        return a;
    }
    std::unique_ptr<ExprNode> unary()
    {
        if (isOp("-") || isOp("+")) {
            const bool neg = isOp("-");
            advance();
            auto a = unary();
            if (!a) return nullptr;
            if (!neg) return a;
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Unary;
            n->op = Neg;
            n->args.push_back(std::move(a));
            return n;
        }
        return primary();
    }

    std::unique_ptr<ExprNode> constant(const Value &v)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Const;
        n->constant = v;
        return n;
    }

    std::unique_ptr<ExprNode> fieldNode(const QString &ds, const QString &field)
    {
        int binding = -1, index = -1;
        if (!m_scope.resolveField(ds, field, &binding, &index)) {
            fail(QStringLiteral("unknown data field %1.\"%2\"").arg(ds, field));
            return nullptr;
        }
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Field;
        n->ref = binding;
        n->field = index;
        return n;
    }

    // A plain name: system variable, variable, or a function without arguments.
    std::unique_ptr<ExprNode> nameNode(const QString &name)
    {
        const int var = m_scope.resolveVariable(name, false);
        if (var >= 0) {
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Var;
            n->ref = var;
            return n;
        }
        SysVar sv;
        if (lookupSys(name, &sv)) {
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Sys;
            n->ref = int(sv);
            return n;
        }
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return constant(Value::fromBool(true));
        if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return constant(Value::fromBool(false));
        if (name.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
            return constant(Value());
        const int ext = m_scope.resolveVariable(name, true);
        if (ext >= 0) {
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Var;
            n->ref = ext;
            return n;
        }
        fail(QStringLiteral("unknown name %1").arg(name));
        return nullptr;
    }

    // After "Ident ." : a quoted or plain field name.
    std::unique_ptr<ExprNode> fieldAfterDot(const QString &ds)
    {
        advance(); // the '.'
        QString field;
        if (m_tok.type == Token::String && m_tok.text == QLatin1String("\""))
            field = m_tok.value.s;
        else if (m_tok.type == Token::Ident)
            field = m_tok.text;
        else {
            fail(QStringLiteral("field name expected"));
            return nullptr;
        }
        advance();
        return fieldNode(ds, field);
    }

    std::unique_ptr<ExprNode> primary()
    {
        switch (m_tok.type) {
        case Token::Number:
        case Token::String: {
            auto n = constant(m_tok.value);
            if (m_tok.type == Token::String && m_tok.text == QLatin1String("\""))
                n->constant = Value::fromString(m_tok.value.s);
            advance();
            return n;
        }
        case Token::Ident: {
            const QString name = m_tok.text;
            advance();
            if (isOp("("))
                return call(name);
            if (isOp("."))
                return fieldAfterDot(name);
            return nameNode(name);
        }
        case Token::Op:
            if (isOp("(")) {
                advance();
                auto n = expr();
                if (!n || !expect(")")) return nullptr;
                return n;
            }
            if (isOp("<")) {
                // <DS."Field">, <Variable>, <Page#>
                advance();
                if (m_tok.type != Token::Ident) {
                    fail(QStringLiteral("name expected after '<'"));
                    return nullptr;
                }
                const QString name = m_tok.text;
                advance();
                std::unique_ptr<ExprNode> n;
                if (isOp("."))
                    n = fieldAfterDot(name);
                else
                    n = nameNode(name);
                if (!n || !expect(">")) return nullptr;
                return n;
            }
            break;
        default:
            break;
        }
        fail(m_tok.type == Token::End ? QStringLiteral("unexpected end of expression")
                                      : QStringLiteral("unexpected '%1'").arg(m_tok.text));
        return nullptr;
    }

    std::unique_ptr<ExprNode> call(const QString &name)
    {
        const QString upper = name.toUpper();
        static const std::pair<const char *, AggregateKind> aggs[] = {
            {"SUM", AggregateKind::Sum}, {"COUNT", AggregateKind::Count}, {"AVG", AggregateKind::Avg},
            {"MIN", AggregateKind::Min}, {"MAX", AggregateKind::Max}};
        for (const auto &a : aggs)
            if (upper == QLatin1String(a.first))
                return aggregate(a.second);
        const FuncDef *def = nullptr;
        for (const FuncDef &f : funcs)
            if (upper == QLatin1String(f.name))
                def = &f;
        if (!def) {
            fail(QStringLiteral("unknown function %1").arg(name));
            return nullptr;
        }
        advance(); // '('
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Call;
        n->op = def->id;
        if (!isOp(")")) {
            for (;;) {
                auto a = expr();
                if (!a) return nullptr;
                n->args.push_back(std::move(a));
                if (isOp(",")) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (!expect(")")) return nullptr;
        const int argc = int(n->args.size());
        if (argc < def->minArgs || argc > def->maxArgs) {
            fail(QStringLiteral("%1 takes %2 argument(s)").arg(name).arg(def->minArgs));
            return nullptr;
        }
        return n;
    }

    std::unique_ptr<ExprNode> aggregate(AggregateKind kind)
    {
        advance(); // '('
        std::unique_ptr<ExprNode> arg;
        QString band;
        int flags = 0;
        if (kind != AggregateKind::Count) {
            arg = expr();
            if (!arg) return nullptr;
            if (isOp(",")) {
                advance();
                if (m_tok.type != Token::Ident) {
                    fail(QStringLiteral("band name expected"));
                    return nullptr;
                }
                band = m_tok.text;
                advance();
            }
        } else if (m_tok.type == Token::Ident) {
            band = m_tok.text;
            advance();
        }
        if (isOp(",")) {
            advance();
            if (m_tok.type != Token::Number) {
                fail(QStringLiteral("flags expected"));
                return nullptr;
            }
            flags = int(m_tok.value.toInt());
            advance();
        }
        if (!expect(")")) return nullptr;
        QString err;
        const int idx = m_scope.resolveAggregate(kind, std::move(arg), band, flags, &err);
        if (idx < 0) {
            fail(err.isEmpty() ? QStringLiteral("bad aggregate") : err);
            return nullptr;
        }
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Aggregate;
        n->ref = idx;
        return n;
    }

    Lexer m_lex;
    ExprScope &m_scope;
    Token m_tok;
    QString m_error;
};

int compareValues(const Value &a, const Value &b)
{
    if (a.type == Value::String || b.type == Value::String) {
        if (a.type == Value::String && b.type == Value::String)
            return a.s.compare(b.s);
        if (a.isNull() || b.isNull())
            return a.toString().compare(b.toString());
        // Number against text: compare numerically when the text is a number.
        bool ok = false;
        const QString &txt = a.type == Value::String ? a.s : b.s;
        txt.trimmed().toDouble(&ok);
        if (!ok)
            return a.toString().compare(b.toString());
    }
    if (a.isNull() && b.isNull())
        return 0;
    if (a.isNull())
        return -1;
    if (b.isNull())
        return 1;
    if (a.type == Value::Int && b.type == Value::Int)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

Value arith(quint8 op, const Value &a, const Value &b)
{
    if (op == Add && (a.type == Value::String || b.type == Value::String)) {
        QString s = a.toString();
        b.appendTo(s);
        return Value::fromString(s);
    }
    if (a.isNull() && b.isNull())
        return Value();
    if (op == IntDiv || op == Mod) {
        const qint64 y = b.toInt();
        if (y == 0)
            return Value();
        return Value::fromInt(op == IntDiv ? a.toInt() / y : a.toInt() % y);
    }
    const bool ints = (a.type == Value::Int || a.isNull() || a.type == Value::Bool)
                      && (b.type == Value::Int || b.isNull() || b.type == Value::Bool);
    if (ints && op != Div) {
        const qint64 x = a.toInt(), y = b.toInt();
        return Value::fromInt(op == Add ? x + y : op == Sub ? x - y : x * y);
    }
    const double x = a.toDouble(), y = b.toDouble();
    double r = 0;
    switch (op) {
    case Add: r = x + y; break;
    case Sub: r = x - y; break;
    case Mul: r = x * y; break;
    case Div: if (y == 0) return Value(); r = x / y; break;
    }
    // Date plus a number stays a date; date minus date is a number.
    if ((op == Add || op == Sub) && a.isDateLike() && !b.isDateLike())
        return Value::fromDays(r, a.type);
    if (op == Add && b.isDateLike() && !a.isDateLike())
        return Value::fromDays(r, b.type);
    return Value::fromFloat(r);
}

double roundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

Value callFunc(const ExprNode *n, ExprEnv &env)
{
    auto arg = [&](int i) { return Expression::evaluateNode(n->args[size_t(i)].get(), env); };
    const int argc = int(n->args.size());
    switch (Func(n->op)) {
    case F_IIF: return arg(0).toBool() ? arg(1) : arg(2);
    case F_FormatFloat: return Value::fromString(ValueFormat::formatFloat(arg(0).toString(), arg(1).toDouble()));
    case F_FormatDateTime: return Value::fromString(ValueFormat::formatDateTime(arg(0).toString(), arg(1).toDouble()));
    case F_Format: return Value::fromString(ValueFormat::formatPrintf(arg(0).toString(), arg(1)));
    case F_IntToStr: return Value::fromString(QString::number(arg(0).toInt()));
    case F_FloatToStr: return Value::fromString(Value::fromFloat(arg(0).toDouble()).toString());
    case F_StrToInt: return Value::fromInt(arg(0).toInt());
    case F_StrToFloat: return Value::fromFloat(arg(0).toDouble());
    case F_DateToStr: return Value::fromString(Value::fromDays(arg(0).toDouble(), Value::Date).toString());
    case F_TimeToStr: return Value::fromString(Value::fromDays(arg(0).toDouble(), Value::Time).toString());
    case F_DateTimeToStr: return Value::fromString(Value::fromDays(arg(0).toDouble(), Value::DateTime).toString());
    case F_Copy: {
        const QString s = arg(0).toString();
        const qint64 from = std::max<qint64>(1, arg(1).toInt());
        const qint64 cnt = argc > 2 ? arg(2).toInt() : s.size();
        return Value::fromString(cnt <= 0 ? QString() : s.mid(from - 1, cnt));
    }
    case F_Pos: return Value::fromInt(arg(1).toString().indexOf(arg(0).toString()) + 1);
    case F_Length: return Value::fromInt(arg(0).toString().size());
    case F_UpperCase: return Value::fromString(arg(0).toString().toUpper());
    case F_LowerCase: return Value::fromString(arg(0).toString().toLower());
    case F_Trim: return Value::fromString(arg(0).toString().trimmed());
    case F_TrimLeft: {
        QString s = arg(0).toString();
        int k = 0;
        while (k < s.size() && s.at(k).isSpace()) ++k;
        return Value::fromString(s.mid(k));
    }
    case F_TrimRight: {
        QString s = arg(0).toString();
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        return Value::fromString(s);
    }
    case F_Round: {
        if (argc > 1) {
            const double p = std::pow(10.0, double(arg(1).toInt()));
            return Value::fromFloat(roundHalfAway(arg(0).toDouble() * p) / p);
        }
        return Value::fromInt(qint64(roundHalfAway(arg(0).toDouble())));
    }
    case F_Trunc: return Value::fromInt(qint64(std::trunc(arg(0).toDouble())));
    case F_Int: return Value::fromFloat(std::trunc(arg(0).toDouble()));
    case F_Frac: { const double d = arg(0).toDouble(); return Value::fromFloat(d - std::trunc(d)); }
    case F_Abs: { const Value v = arg(0); return v.type == Value::Int ? Value::fromInt(std::llabs(v.i)) : Value::fromFloat(std::fabs(v.toDouble())); }
    case F_Now: return env.system(SysVar::Now);
    case F_Date: return env.system(SysVar::Date);
    case F_Time: return env.system(SysVar::Time);
    case F_Chr: return Value::fromString(QString(QChar(char16_t(arg(0).toInt()))));
    case F_Ord: { const QString s = arg(0).toString(); return Value::fromInt(s.isEmpty() ? 0 : s.at(0).unicode()); }
    case F_NameCase: {
        QString s = arg(0).toString().toLower();
        bool start = true;
        for (QChar &c : s) {
            if (start && c.isLetter()) c = c.toUpper();
            start = !c.isLetter();
        }
        return Value::fromString(s);
    }
    case F_StringReplace: {
        QString s = arg(0).toString();
        const bool ci = argc > 3 && arg(3).toInt() != 0;
        return Value::fromString(s.replace(arg(1).toString(), arg(2).toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive));
    }
    case F_Sqrt: return Value::fromFloat(std::sqrt(arg(0).toDouble()));
    case F_Power: return Value::fromFloat(std::pow(arg(0).toDouble(), arg(1).toDouble()));
    case F_YearOf: return Value::fromInt(dateTimeFromDays(arg(0).toDouble()).date().year());
    case F_MonthOf: return Value::fromInt(dateTimeFromDays(arg(0).toDouble()).date().month());
    case F_DayOf: return Value::fromInt(dateTimeFromDays(arg(0).toDouble()).date().day());
    case F_DayOfWeek: return Value::fromInt(dateTimeFromDays(arg(0).toDouble()).date().dayOfWeek() % 7 + 1);
    case F_IncDay: { const Value d = arg(0); return Value::fromDays(d.toDouble() + double(arg(1).toInt()), d.isDateLike() ? d.type : Value::Date); }
    case F_StrToDate: {
        const QString s = arg(0).toString().trimmed();
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("MM/dd/yyyy"));
        return d.isValid() ? Value::fromDays(daysFromDate(d), Value::Date) : Value();
    }
    case F_IsNull: return Value::fromBool(arg(0).isNull());
    case F_VarToStr:
    case F_Str: return Value::fromString(arg(0).toString());
    case F_ValidInt: { bool ok = false; arg(0).toString().trimmed().toLongLong(&ok); return Value::fromBool(ok); }
    case F_ValidFloat: { bool ok = false; arg(0).toString().trimmed().toDouble(&ok); return Value::fromBool(ok); }
    case F_CompareText: return Value::fromInt(arg(0).toString().compare(arg(1).toString(), Qt::CaseInsensitive));
    case F_Left: return Value::fromString(arg(0).toString().left(arg(1).toInt()));
    case F_Right: return Value::fromString(arg(0).toString().right(arg(1).toInt()));
    case F_Mid: return Value::fromString(arg(0).toString().mid(std::max<qint64>(0, arg(1).toInt() - 1), arg(2).toInt()));
    case F_Replicate: return Value::fromString(arg(0).toString().repeated(std::clamp<qint64>(arg(1).toInt(), 0, 10000)));
    case F_Max2: { const Value a = arg(0), b = arg(1); return compareValues(a, b) >= 0 ? a : b; }
    case F_Min2: { const Value a = arg(0), b = arg(1); return compareValues(a, b) <= 0 ? a : b; }
    case F_Rpad:
    case F_Lpad: {
        const QString s = arg(0).toString();
        const int w = int(std::clamp<qint64>(arg(1).toInt(), 0, 10000));
        const QString pad = argc > 2 ? arg(2).toString() : QStringLiteral(" ");
        const QChar pc = pad.isEmpty() ? QLatin1Char(' ') : pad.at(0);
        return Value::fromString(Func(n->op) == F_Rpad ? s.leftJustified(w, pc) : s.rightJustified(w, pc));
    }
    case F_IntToHex: {
        QString s = QString::number(arg(0).toInt(), 16).toUpper();
        if (argc > 1) s = s.rightJustified(int(std::clamp<qint64>(arg(1).toInt(), 0, 64)), QLatin1Char('0'));
        return Value::fromString(s);
    }
    }
    return Value();
}

} // namespace

Value Expression::evaluateNode(const ExprNode *n, ExprEnv &env)
{
    switch (n->kind) {
    case ExprNode::Const: return n->constant;
    case ExprNode::Field: return env.field(n->ref, n->field);
    case ExprNode::Var: return env.variable(n->ref);
    case ExprNode::Sys: return env.system(SysVar(n->ref));
    case ExprNode::Aggregate: return env.aggregate(n->ref);
    case ExprNode::Unary: {
        const Value a = evaluateNode(n->args[0].get(), env);
        if (n->op == Not)
            return Value::fromBool(!a.toBool());
        if (a.type == Value::Int)
            return Value::fromInt(-a.i);
        return Value::fromFloat(-a.toDouble());
    }
    case ExprNode::Binary: {
        const quint8 op = n->op;
        if (op == And) {
            if (!evaluateNode(n->args[0].get(), env).toBool()) return Value::fromBool(false);
            return Value::fromBool(evaluateNode(n->args[1].get(), env).toBool());
        }
        if (op == Or) {
            if (evaluateNode(n->args[0].get(), env).toBool()) return Value::fromBool(true);
            return Value::fromBool(evaluateNode(n->args[1].get(), env).toBool());
        }
        const Value a = evaluateNode(n->args[0].get(), env);
        const Value b = evaluateNode(n->args[1].get(), env);
        switch (op) {
        case Xor: return Value::fromBool(a.toBool() != b.toBool());
        case Eq: return Value::fromBool(compareValues(a, b) == 0);
        case Ne: return Value::fromBool(compareValues(a, b) != 0);
        case Lt: return Value::fromBool(compareValues(a, b) < 0);
        case Gt: return Value::fromBool(compareValues(a, b) > 0);
        case Le: return Value::fromBool(compareValues(a, b) <= 0);
        case Ge: return Value::fromBool(compareValues(a, b) >= 0);
        default: return arith(op, a, b);
        }
    }
    case ExprNode::Call: return callFunc(n, env);
    }
    return Value();
}

bool Expression::nodeUses(const ExprNode *n, SysVar v)
{
    if (!n)
        return false;
    if (n->kind == ExprNode::Sys && SysVar(n->ref) == v)
        return true;
    for (const auto &a : n->args)
        if (nodeUses(a.get(), v))
            return true;
    return false;
}

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

bool Expression::compile(const QString &text, ExprScope &scope, QString *error)
{
    Parser p(text, scope);
    QString err;
    m_root = p.parseAll(&err);
    if (!m_root && error)
        *error = err.isEmpty() ? QStringLiteral("empty expression") : err;
    return bool(m_root);
}

Value Expression::evaluate(ExprEnv &env) const { return m_root ? evaluateNode(m_root.get(), env) : Value(); }
bool Expression::uses(SysVar v) const { return nodeUses(m_root.get(), v); }

// --- Text templates

namespace {

// End of the expression that starts after the open delimiter at `from`, or -1.
int findClose(const QString &text, int from, QChar open, QChar close)
{
    int depth = 1;
    bool inStr = false;
    for (int k = from; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (inStr) {
            if (c == QLatin1Char('\''))
                inStr = false;
            continue;
        }
        if (c == QLatin1Char('\'') && open != QLatin1Char('\''))
            inStr = true;
        else if (c == open && open != close)
            ++depth;
        else if (c == close && --depth == 0)
            return k;
    }
    return -1;
}

void splitDelims(const QString &delimiters, QString *open, QString *close)
{
    const int comma = int(delimiters.indexOf(QLatin1Char(',')));
    *open = comma > 0 ? delimiters.left(comma) : QStringLiteral("[");
    *close = comma > 0 && comma + 1 < delimiters.size() ? delimiters.mid(comma + 1) : QStringLiteral("]");
}

} // namespace

TextTemplate::TextTemplate() = default;
TextTemplate::~TextTemplate() = default;
TextTemplate::TextTemplate(TextTemplate &&) noexcept = default;
TextTemplate &TextTemplate::operator=(TextTemplate &&) noexcept = default;

void TextTemplate::compile(const QString &text, ExprScope &scope, const QString &delimiters, QStringList *errors)
{
    m_parts.clear();
    QString open, close;
    splitDelims(delimiters, &open, &close);
    QString literal;
    int pos = 0;
    const int n = int(text.size());
    while (pos < n) {
        const int s = int(text.indexOf(open, pos));
        if (s < 0) {
            literal += QStringView(text).mid(pos);
            break;
        }
        literal += QStringView(text).mid(pos, s - pos);
        int e;
        if (open.size() == 1 && close.size() == 1)
            e = findClose(text, s + 1, open.at(0), close.at(0));
        else
            e = int(text.indexOf(close, s + open.size()));
        if (e < 0) {
            literal += QStringView(text).mid(s);
            break;
        }
        const QString src = text.mid(s + open.size(), e - s - int(open.size()));
        auto expr = std::make_unique<Expression>();
        QString err;
        if (src.trimmed().isEmpty()) {
            expr.reset();
        } else if (!expr->compile(src, scope, &err)) {
            if (errors)
                errors->append(QStringLiteral("%1%2%3: %4").arg(open, src, close, err));
            expr.reset();
        }
        if (expr) {
            m_parts.push_back({literal, std::move(expr)});
            literal.clear();
        }
        pos = e + int(close.size());
    }
    if (!literal.isEmpty())
        m_parts.push_back({literal, nullptr});
    // A leading empty literal with one expression keeps the "single expression" form.
}

bool TextTemplate::uses(SysVar v) const
{
    for (const Part &p : m_parts)
        if (p.expr && p.expr->uses(v))
            return true;
    return false;
}

void TextTemplate::evaluate(ExprEnv &env, QString &out,
                            const std::function<void(const Value &, QString &)> *format) const
{
    for (const Part &p : m_parts) {
        out += p.literal;
        if (p.expr) {
            const Value v = p.expr->evaluate(env);
            if (format && *format)
                (*format)(v, out);
            else
                v.appendTo(out);
        }
    }
}

QStringList expressionsOf(const QString &text, const QString &delimiters)
{
    QString open, close;
    splitDelims(delimiters, &open, &close);
    QStringList out;
    int pos = 0;
    while (pos < text.size()) {
        const int s = int(text.indexOf(open, pos));
        if (s < 0)
            break;
        const int e = open.size() == 1 && close.size() == 1 ? findClose(text, s + 1, open.at(0), close.at(0))
                                                            : int(text.indexOf(close, s + open.size()));
        if (e < 0)
            break;
        out.append(text.mid(s + open.size(), e - s - int(open.size())));
        pos = e + int(close.size());
    }
    return out;
}

} // namespace Zemv
