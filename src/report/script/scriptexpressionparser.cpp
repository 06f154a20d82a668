/*
 * Parses expressions by recursive descent over Pascal's precedence levels: expression() takes at
 * most one relational operator or IN between simple expressions, simpleExpression() folds additive
 * operators over terms, term() folds multiplicative ones over factors, and factor() reads
 * literals, parentheses, signs, set literals and designators. Names are resolved while parsing to
 * a local slot, the function's result, a global or a built-in constant; any other name stays a
 * Name node queued in m_pending with the names resolved later. m_depth counts nesting through
 * expression() and factor() and is checked against MaxParseDepth.
 */
#include "scriptparser_p.h"

// The expression half of the script parser: operators by Pascal's four
// levels of precedence, factors, designators (names, members, indexes,
// calls) and the names they resolve to.

#include "scriptbuiltins_p.h"
#include "scriptlimits_p.h"

namespace Zemv {

// Only one relational operator is taken, so `a < b < c` returns after `a < b` and leaves the
// second `<` to the caller.
std::unique_ptr<ScriptExpr> ScriptParser::expression()
{
    // Every nesting through expression() (parentheses, set items, arguments, indexes) counts
    // toward MaxParseDepth, so a deeply nested script ends with this message.
    if (++m_depth > ScriptLimits::MaxParseDepth)
        fail(QStringLiteral("expression nested too deeply"));
    // The guard lowers the counter both on return and when fail() throws out of the function,
    // keeping m_depth balanced across faults.
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{m_depth};
    auto left = simpleExpression();
    static const std::pair<const char *, ScriptExpr::Op> rel[] = {
        {"=", ScriptExpr::Eq}, {"<>", ScriptExpr::Ne}, {"<", ScriptExpr::Lt},
        {">", ScriptExpr::Gt}, {"<=", ScriptExpr::Le}, {">=", ScriptExpr::Ge}};
    for (const auto &[sym, op] : rel)
        if (isSymbol(sym)) {
            auto e = node(ScriptExpr::Binary);
            e->op = op;
            advance();
            e->args.push_back(std::move(left));
            e->args.push_back(simpleExpression());
            return e;
        }
    if (isWord("IN")) {
        auto e = node(ScriptExpr::Binary);
        e->op = ScriptExpr::In;
        advance();
        e->args.push_back(std::move(left));
        e->args.push_back(simpleExpression());
        return e;
    }
    return left;
}

// Left-associative: `a - b - c` loops twice and builds Sub(Sub(a, b), c).
std::unique_ptr<ScriptExpr> ScriptParser::simpleExpression()
{
    auto left = term();
    for (;;) {
        ScriptExpr::Op op;
        if (isSymbol("+")) op = ScriptExpr::Add;
        else if (isSymbol("-")) op = ScriptExpr::Sub;
        else if (isWord("OR")) op = ScriptExpr::Or;
        else if (isWord("XOR")) op = ScriptExpr::Xor;
        else return left;
        auto e = node(ScriptExpr::Binary);
        e->op = op;
        advance();
        e->args.push_back(std::move(left));
        e->args.push_back(term());
        left = std::move(e);
    }
}

// AND binds as tightly as *, so `a = 1 and b = 2` parses as `a = (1 and b)` and leaves `= 2` to
// the caller; comparisons joined by AND or OR need parentheses, as in Pascal.
std::unique_ptr<ScriptExpr> ScriptParser::term()
{
    auto left = factor();
    for (;;) {
        ScriptExpr::Op op;
        if (isSymbol("*")) op = ScriptExpr::Mul;
        else if (isSymbol("/")) op = ScriptExpr::Div;
        else if (isWord("DIV")) op = ScriptExpr::IntDiv;
        else if (isWord("MOD")) op = ScriptExpr::Mod;
        else if (isWord("AND")) op = ScriptExpr::And;
        else if (isWord("SHL")) op = ScriptExpr::Shl;
        else if (isWord("SHR")) op = ScriptExpr::Shr;
        else return left;
        auto e = node(ScriptExpr::Binary);
        e->op = op;
        advance();
        e->args.push_back(std::move(left));
        e->args.push_back(factor());
        left = std::move(e);
    }
}

std::unique_ptr<ScriptExpr> ScriptParser::factor()
{
    // Counted here as well as in expression() because chains of signs such as `- - - x` recurse
    // through factor() alone.
    if (++m_depth > ScriptLimits::MaxParseDepth)
        fail(QStringLiteral("expression nested too deeply"));
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{m_depth};
    auto e = node(ScriptExpr::Const);
    switch (m_tok.type) {
    case ScriptToken::Integer:
        e->constant = Value::fromInt(m_tok.integer);
        advance();
        return e;
    case ScriptToken::Float:
        e->constant = Value::fromFloat(m_tok.real);
        advance();
        return e;
    case ScriptToken::String:
        e->constant = Value::fromString(m_tok.text);
        advance();
        return e;
    case ScriptToken::LayoutRef:
        e->kind = ScriptExpr::LayoutRef;
        e->name = m_tok.text;
        advance();
        return e;
    case ScriptToken::End:
        fail(QStringLiteral("expression expected but end of script found"));
    default: break;
    }
    if (acceptSymbol("(")) {
        auto inner = expression();
        expectSymbol(")");
        return inner;
    }
    // A sign or NOT takes only the next factor: `-a * b` is Mul(Neg(a), b) and `not a = b` is
    // Eq(Not(a), b).
    if (isWord("NOT") || isSymbol("-") || isSymbol("+")) {
        e->kind = ScriptExpr::Unary;
        e->op = isWord("NOT") ? ScriptExpr::Not : isSymbol("-") ? ScriptExpr::Neg : ScriptExpr::Plus;
        advance();
        e->args.push_back(factor());
        return e;
    }
    // Items are stored in pairs, lower bound then upper bound or null: `[1, 3..5]` gives args {1,
    // null, 3, 5}, and `[]` gives none.
    if (acceptSymbol("[")) {
        e->kind = ScriptExpr::SetLit;
        if (!isSymbol("]")) {
            do {
                e->args.push_back(expression());
                if (acceptSymbol(".."))
                    e->args.push_back(expression());
                else
                    e->args.push_back(nullptr);
            } while (acceptSymbol(","));
        }
        expectSymbol("]");
        return e;
    }
    if (m_tok.type == ScriptToken::Ident && !atKeyword())
        return designator();
    fail(QStringLiteral("expression expected but %1 found").arg(describe(m_tok)));
}

// Resolution order is local slot, the function's own name, global, built-in constant, so a local
// hides a global and a global hides a constant of the same name; anything else stays a Name for
// later resolution.
std::unique_ptr<ScriptExpr> ScriptParser::name(const ScriptToken &t)
{
    auto e = std::make_unique<ScriptExpr>();
    e->line = t.line;
    e->column = t.column;
    e->name = t.text;
    e->upper = t.upper;
    if (m_proc) {
        const int slot = m_localNames.value(t.upper, -1);
        if (slot >= 0) {
            e->kind = ScriptExpr::Local;
            e->slot = slot;
            return e;
        }
        // The function's own name stands for its result, except in a call
        // (recursion).
        if (m_proc->function && t.upper == m_proc->upper && !isSymbol("(")) {
            e->kind = ScriptExpr::Local;
            e->slot = m_proc->resultSlot;
            return e;
        }
    }
    const int global = m_globalNames.value(t.upper, -1);
    if (global >= 0) {
        e->kind = ScriptExpr::Global;
        e->slot = global;
        return e;
    }
    Value c;
    if (ScriptBuiltins::constant(t.upper, &c)) {
        e->kind = ScriptExpr::Const;
        e->constant = c;
        return e;
    }
    e->kind = ScriptExpr::Name;
    e->inWith = m_withDepth > 0;
    m_pending.push_back(e.get());
    return e;
}

// Shared by calls (closing ')') and indexes (closing ']'); an empty list is accepted here and
// rejected afterwards for indexes.
void ScriptParser::arguments(ScriptExpr *call, const char *close)
{
    if (!isSymbol(close)) {
        do
            call->args.push_back(expression());
        while (acceptSymbol(","));
    }
    expectSymbol(close);
}

std::unique_ptr<ScriptExpr> ScriptParser::designator()
{
    // The first token is copied before it is consumed, so name() gets its text and position while
    // already seeing the following token for its '(' test.
    const ScriptToken first = m_tok;
    expectIdentifier();
    std::unique_ptr<ScriptExpr> e = name(first);
    // Only an unresolved name becomes a call; a local, global or constant followed by '(' ends the
    // designator and leaves the '(' unparsed.
    if (e->kind == ScriptExpr::Name && isSymbol("(")) {
        // A call of a procedure or built-in: resolved with the other names.
        e->kind = ScriptExpr::Call;
        advance();
        arguments(e.get(), ")");
    }
    // Each suffix wraps what was built so far as args[0], so `A.B(1)[2]` becomes Index(Call B(A,
    // 1), 2).
    for (;;) {
        if (acceptSymbol(".")) {
            const ScriptToken member = m_tok;
            if (m_tok.type != ScriptToken::Ident)
                fail(QStringLiteral("name expected after '.' but %1 found").arg(describe(m_tok)));
            advance();
            auto m = std::make_unique<ScriptExpr>();
            m->line = member.line;
            m->column = member.column;
            m->name = member.text;
            m->upper = member.upper;
            QString reason;
            // A refused member is only marked here; the failure with its reason is raised when the
            // member is evaluated or called.
            m->refused = ScriptBuiltins::refused(m->upper, &reason);
            m->args.push_back(std::move(e));
            if (acceptSymbol("(")) {
                m->kind = ScriptExpr::Call;
                m->method = true;
                arguments(m.get(), ")");
            } else {
                m->kind = ScriptExpr::Member;
            }
            e = std::move(m);
        } else if (isSymbol("[")) {
            auto ix = node(ScriptExpr::Index);
            advance();
            ix->args.push_back(std::move(e));
            arguments(ix.get(), "]");
            // args[0] is the indexed value, so fewer than two args means empty brackets; `a[1, 2]`
            // gives three args.
            if (ix->args.size() < 2)
                fail(QStringLiteral("index expected"));
            e = std::move(ix);
        } else if (isSymbol("^")) {
            fail(QStringLiteral("pointers are not supported in layout scripts"));
        } else {
            return e;
        }
    }
}

} // namespace Zemv
