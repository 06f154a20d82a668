/*
 * Compiles expression text into a node tree and evaluates it against an ExprEnv. compile keeps the
 * parser's tree, or clears it and returns the failure. evaluate walks the tree through
 * evaluateNode, taking leaf values from the environment and combining them through logic,
 * comparisons, arithmetic and function calls; uses searches the tree for a system variable. A
 * thread-local counter, shared by every evaluateNode call, limits nesting, including trees that
 * the environment evaluates from inside another tree.
 */
#include "expression_p.h"

#include "exprfunctions_p.h"
#include "exprparser_p.h"

#include <limits>

namespace Zemv {

ExprScope::~ExprScope() = default;
ExprEnv::~ExprEnv() = default;

// The default formatting locale is the C locale, created once and shared by every environment that
// does not override it.
const QLocale &ExprEnv::formatLocale() const
{
    static const QLocale c = QLocale::c();
    return c;
}

namespace {

// Each tree is bounded in height when compiled, but variables evaluate other
// trees from inside a tree: the depth over all of them is bounded here, so
// that no chain of variables and aggregates can exhaust the stack. Beyond it
// a node is Null.
constexpr int MaxEvaluationDepth = 3000;
// Kept per thread, so evaluations on different threads count their depths separately.
thread_local int evaluationDepth = 0;

// Counts one level for as long as an evaluateNode call runs; the destructor undoes it on every
// return path.
struct EvaluationLevel {
    EvaluationLevel() { ++evaluationDepth; }
    ~EvaluationLevel() { --evaluationDepth; }
};

} // namespace

Value Expression::evaluateNode(const ExprNode *n, ExprEnv &env)
{
    const EvaluationLevel level;
    // Past the limit, such as at the 3001st nested call, the node gives a null Value without
    // evaluating its children.
    if (evaluationDepth > MaxEvaluationDepth)
        return Value();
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
        // The minimum qint64 has no positive counterpart, so it is negated as a double and gives
        // 9223372036854775808.0; other integers stay integers.
        if (a.type == Value::Int && a.i != std::numeric_limits<qint64>::min())
            return Value::fromInt(-a.i);
        return Value::fromFloat(-a.toDouble());
    }
    case ExprNode::Binary: {
        const quint8 op = n->op;
        // And and Or evaluate the right side only when the left does not decide, and always give a
        // boolean.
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
        default: {
            bool cut = false;
            const Value r = arith(op, a, b, &cut);
            // arith reports through cut that a text result was cut, and the environment is told
            // so.
            if (cut)
                env.textCut();
            return r;
        }
        }
    }
    case ExprNode::Call: return callFunc(n, env);
    }
    // A node kind outside the switch gives a null Value.
    return Value();
}

bool Expression::nodeUses(const ExprNode *n, SysVar v)
{
    // Stops at the first match; a null tree uses no system variable.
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

Status Expression::compile(const QString &text, ExprScope &scope)
{
    Result<std::unique_ptr<ExprNode>> parsed = parseExpression(text, scope);
    if (!parsed) {
        // On failure the previous tree is dropped, so isValid turns false and evaluate gives a
        // null Value.
        m_root.reset();
        return Failure(parsed.errorString());
    }
    m_root = std::move(parsed).value();
    return {};
}

Value Expression::evaluate(ExprEnv &env) const { return m_root ? evaluateNode(m_root.get(), env) : Value(); }
bool Expression::uses(SysVar v) const { return nodeUses(m_root.get(), v); }

} // namespace Zemv
