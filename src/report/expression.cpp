/*
 * Evaluates and inspects compiled expression trees. compile stores the tree the parser builds from
 * the text and the scope. evaluate walks that tree through evaluateNode, which takes leaf values
 * from the ExprEnv and combines them through logic, comparisons, arithmetic and function calls.
 * uses searches the tree for a system variable.
 */
#include "expression_p.h"

#include "exprfunctions_p.h"
#include "exprparser_p.h"

namespace Zemv {

ExprScope::~ExprScope() = default;
ExprEnv::~ExprEnv() = default;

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
        // And and Or evaluate the right operand only when the left one does not decide, and both
        // give a boolean rather than an operand.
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
        // All comparisons go by the sign from compareValues; operators not listed go to arith.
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
    // Reached only for a node kind the switch does not list, giving a null Value.
    return Value();
}

bool Expression::nodeUses(const ExprNode *n, SysVar v)
{
    // A depth-first search that stops at the first match; a null tree uses nothing.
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
    QString err;
    // m_root is replaced even on failure, so a failed compile leaves the expression invalid. A
    // failure with no message from the parser is reported as empty expression.
    m_root = parseExpression(text, scope, &err);
    if (!m_root && error)
        *error = err.isEmpty() ? QStringLiteral("empty expression") : err;
    return bool(m_root);
}

Value Expression::evaluate(ExprEnv &env) const { return m_root ? evaluateNode(m_root.get(), env) : Value(); }
bool Expression::uses(SysVar v) const { return nodeUses(m_root.get(), v); }

} // namespace Zemv
