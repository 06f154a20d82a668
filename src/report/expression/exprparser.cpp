/*
 * Builds an ExprNode tree by recursive descent. Precedence runs from lowest to highest: or/xor,
 * and, not, a single comparison, + -, * / div mod, unary signs, then primaries. Names are resolved
 * while parsing through ExprScope: data fields, object properties, variables, system variables,
 * constants, functions and aggregates. An unknown name stops the parse. fail() keeps only the
 * first message and turns the current token into End, so every loop stops. Two bounds, the Nesting
 * counter on recursion and the height of each inner node, cap the stack depth for both the parser
 * and the evaluator.
 */
#include "exprparser_p.h"

#include "exprfunctions_p.h"
#include "exprlexer_p.h"

namespace Zemv {

namespace {

// Report text decides how deep the parser recurses and how tall the tree the
// evaluator walks gets: both are bounded so that no layout can exhaust the
// stack. Real expressions stay far below either figure.
constexpr int MaxNesting = 200;   // parentheses, signs, "not", call arguments
constexpr int MaxHeight = 1000;   // operators in one chain included

class Parser
{
public:
    // Reads the first token at once, because every parsing method inspects m_tok before it
    // advances.
    Parser(const QString &text, ExprScope &scope) : m_lex(text), m_scope(scope) { advance(); }

    Result<std::unique_ptr<ExprNode>> parseAll()
    {
        auto n = expr();
        // Anything left after a whole expression is an error. Number and String tokens have empty
        // text, so the message shows their value instead.
        if (n && m_tok.type != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(m_tok.text.isEmpty() ? m_tok.value.toString() : m_tok.text));
        // The recorded error is checked first, so a lexer or syntax message wins over "empty
        // expression".
        if (!m_error.isEmpty())
            return Failure(m_error);
        if (!n)
            return Failure(QStringLiteral("empty expression"));
        return n;
    }

private:
    void advance()
    {
        m_tok = m_lex.next();
        if (m_tok.type == Token::Error)
            fail(m_lex.errorText);
    }
    // Only the first message is kept, with a 1-based position. Setting the token to End makes isOp
    // and isWord false everywhere, which ends all loops.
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

    // The '>' that closes <DS."F">. Written without a blank before a
    // comparison ("<DS."F">=0"), it was read as ">=": its '=' stays the
    // current token.
    bool closeAngle()
    {
        if (isOp(">=")) {
            m_tok.text = QStringLiteral("=");
            // The position moves to the '=' so that a later error points at it. relExpr then finds
            // '=' as the current token.
            m_tok.pos += 1;
            return true;
        }
        return expect(">");
    }

    // A new inner node over its arguments; null (error set) when the tree
    // grows taller than the evaluator may walk.
    std::unique_ptr<ExprNode> node(ExprNode::Kind kind, quint8 op, std::unique_ptr<ExprNode> a,
                                   std::unique_ptr<ExprNode> b = nullptr)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = kind;
        n->op = op;
        n->args.push_back(std::move(a));
        if (b)
            n->args.push_back(std::move(b));
        return grown(std::move(n));
    }
    // A node is one level taller than its tallest child. In a chain a+b+c+..., each operator wraps
    // the chain so far, so the height grows by one per operator.
    std::unique_ptr<ExprNode> grown(std::unique_ptr<ExprNode> n)
    {
        for (const auto &a : n->args)
            n->height = std::max(n->height, a->height + 1);
        if (n->height > MaxHeight) {
            fail(QStringLiteral("expression too long or nested too deeply"));
            return nullptr;
        }
        return n;
    }
    std::unique_ptr<ExprNode> binary(quint8 op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b)
    {
        return node(ExprNode::Binary, op, std::move(a), std::move(b));
    }

    // Counts one level of recursion for as long as it lives.
    class Nesting
    {
    public:
        // The destructor restores the count on every return path, early null returns included.
        explicit Nesting(Parser *p) : m_p(p) { ++m_p->m_nesting; }
        ~Nesting() { --m_p->m_nesting; }
        bool tooDeep() const
        {
            if (m_p->m_nesting <= MaxNesting)
                return false;
            m_p->fail(QStringLiteral("expression nested too deeply"));
            return true;
        }

    private:
        Parser *m_p;
    };

    std::unique_ptr<ExprNode> expr()
    {
        // Each parenthesised group, function argument and aggregate argument enters here and
        // counts one level.
        const Nesting level(this);
        if (level.tooDeep())
            return nullptr;
        return orExpr();
    }

    std::unique_ptr<ExprNode> orExpr()
    {
        auto a = andExpr();
        // The loop is left-associative: a or b xor c parses as (a or b) xor c.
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
        // Because not sits above comparison, "not a = b" parses as not (a = b). Each nested not
        // counts a level of nesting.
        if (isWord("not")) {
            const Nesting level(this);
            if (level.tooDeep())
                return nullptr;
            advance();
            auto a = notExpr();
            if (!a) return nullptr;
            return node(ExprNode::Unary, Not, std::move(a));
        }
        return relExpr();
    }
    std::unique_ptr<ExprNode> relExpr()
    {
        auto a = addExpr();
        if (!a) return nullptr;
        // Only one comparison is taken. In "a < b < c" the second '<' is left over and is reported
        // as unexpected.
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
            // div and mod are words, matched in any letter case.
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
            const Nesting level(this);
            if (level.tooDeep())
                return nullptr;
            const bool neg = isOp("-");
            advance();
            auto a = unary();
            if (!a) return nullptr;
            // A unary '+' adds no node, while "--x" gives two Neg nodes. Signs bind tighter than
            // *, so -a*b parses as (-a)*b.
            if (!neg) return a;
            return node(ExprNode::Unary, Neg, std::move(a));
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
        // A data field is tried first. If none matches, a property of a report object with that
        // name becomes a Var node that refers to the control.
        if (!m_scope.resolveField(ds, field, &binding, &index)) {
            if (const int control = m_scope.resolveObjectProperty(ds, field); control >= 0) {
                auto n = std::make_unique<ExprNode>();
                n->kind = ExprNode::Var;
                n->ref = control;
                return n;
            }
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
        // The lookup order settles shadowing. A variable from the first lookup hides system
        // variables and True/False/Null. A name from the second lookup (flag true) is reached only
        // when none of those match.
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
        // The field name is either a double-quoted name or a plain identifier; a '...' literal is
        // refused.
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
            // A double-quoted name that is not followed by a dot here stands for its own text as a
            // string constant.
            if (m_tok.type == Token::String && m_tok.text == QLatin1String("\""))
                n->constant = Value::fromString(m_tok.value.s);
            advance();
            return n;
        }
        case Token::Ident: {
            const QString name = m_tok.text;
            advance();
            // The token after the identifier decides the meaning: '(' makes a call, '.' makes a
            // field of the data set named by the identifier, and anything else makes a plain name.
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
            // A '<' in primary position can only open this form, because a comparison's '<' always
            // follows a complete operand and is consumed by relExpr.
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
                if (!n || !closeAngle()) return nullptr;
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
        // Upper-casing makes function and aggregate names case-insensitive. Aggregates are checked
        // before the function table.
        const QString upper = name.toUpper();
        static const std::pair<const char *, AggregateKind> aggs[] = {
            {"SUM", AggregateKind::Sum}, {"COUNT", AggregateKind::Count}, {"AVG", AggregateKind::Avg},
            {"MIN", AggregateKind::Min}, {"MAX", AggregateKind::Max}};
        for (const auto &a : aggs)
            if (upper == QLatin1String(a.first))
                return aggregate(a.second);
        const FuncDef *def = findFunction(upper);
        if (!def) {
            fail(QStringLiteral("unknown function %1").arg(name));
            return nullptr;
        }
        advance(); // '('
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Call;
        n->op = def->id;
        // Empty parentheses give zero arguments. A trailing comma, as in F(a,), fails because
        // expr() meets ')'.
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
        // The count is checked only after the closing parenthesis has been parsed. The message
        // shows minArgs only.
        if (argc < def->minArgs || argc > def->maxArgs) {
            fail(QStringLiteral("%1 takes %2 argument(s)").arg(name).arg(def->minArgs));
            return nullptr;
        }
        return grown(std::move(n));
    }

    // Parses SUM/AVG/MIN/MAX(expr [, band] [, flags]) and COUNT([band] [, flags]). The flags must
    // be a number literal, so a leading '-' is refused.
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
        // The argument subtree is handed to the scope. The node made here is a leaf that holds
        // only the returned index.
        const Result<int> idx = m_scope.resolveAggregate(kind, std::move(arg), band, flags);
        if (!idx) {
            fail(idx.errorString().isEmpty() ? QStringLiteral("bad aggregate") : idx.errorString());
            return nullptr;
        }
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Aggregate;
        n->ref = idx.value();
        return n;
    }

    // The Lexer keeps a reference to the text passed to the constructor, so that text must outlive
    // the Parser.
    Lexer m_lex;
    ExprScope &m_scope;
    Token m_tok;
    QString m_error;
    int m_nesting = 0;
};

} // namespace

// Returns the tree, or a failure message that carries the 1-based position of the first error.
Result<std::unique_ptr<ExprNode>> parseExpression(const QString &text, ExprScope &scope)
{
    Parser p(text, scope);
    return p.parseAll();
}

} // namespace Zemv
