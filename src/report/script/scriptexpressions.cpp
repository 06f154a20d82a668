/*
 * Evaluates parsed expression trees for ScriptInterpreter. eval() returns a fresh value, while
 * value() and evaluated() return references: constants, variables and cached names are read where
 * they lie, and computed results are built in a Scratch the caller owns. Each operand charges one
 * step to m_budget, and a node's quiet flag decides whether an operand may be read in place or
 * must be copied before a later operand could change it. Faults are thrown through
 * ScriptContext::fail and located by exec().
 */
#include "scriptinterpreter_p.h"

// Evaluating expressions: operands read where they lie, names, members,
// indexes and the operators. Statements, calls and assignments are in
// scriptinterpreter.cpp.

#include "exprfunctions_p.h"
#include "scriptbuiltins_p.h"
#include "scriptcontext_p.h"
#include "scriptlimits_p.h"

namespace Zemv {

namespace {

[[noreturn]] void fail(const QString &m, bool fatal = false) { ScriptContext::fail(m, fatal); }

// Division guard: a Float divisor is zero only when it is exactly 0; any other type counts as zero
// when both its integer and its double readings are zero.
bool isZero(const Value &v) { return v.type == Value::Float ? v.f == 0 : v.toInt() == 0 && v.toDouble() == 0; }

} // namespace

SValue ScriptInterpreter::eval(const ScriptExpr *e)
{
    // Every operand is a step, so one statement with a long expression
    // counts for its length; the statement around it checks the budget.
    m_budget.charge(1);
    switch (e->kind) {
    case ScriptExpr::Const: return e->constant;
    case ScriptExpr::Local: return local(e->slot);
    case ScriptExpr::Global: return m_globals[size_t(e->slot)];
    case ScriptExpr::Name: return evalName(e);
    case ScriptExpr::Member: return evalMember(e);
    case ScriptExpr::Index: return evalIndex(e);
    case ScriptExpr::Call: return evalCall(e);
    case ScriptExpr::Unary: return evalUnary(e);
    case ScriptExpr::Binary: return evalBinary(e);
    case ScriptExpr::LayoutRef: return m_context.layoutValue(e->name);
    case ScriptExpr::SetLit: return evalSet(e);
    }
    return {};
}

// The reference stays valid while scratch lives and the variable it points at is unchanged; calls,
// members, indexes, set literals and unresolved names go through evaluated(), while the direct
// paths charge the one step eval() would.
const SValue &ScriptInterpreter::value(const ScriptExpr *e, Scratch &scratch)
{
    switch (e->kind) {
    case ScriptExpr::Const: m_budget.charge(1); return e->constant;
    case ScriptExpr::Local: m_budget.charge(1); return local(e->slot);
    case ScriptExpr::Global: m_budget.charge(1); return m_globals[size_t(e->slot)];
    case ScriptExpr::Name:
        // Inside a with statement the name has to be asked of the with objects each time, so the
        // cached layout object is used only outside one.
        if (!e->inWith && e->cached.obj) {
            m_budget.charge(1);
            return e->cached;
        }
        break;
    // Plain values: written into the scratch value where they are made.
    case ScriptExpr::Binary: m_budget.charge(1); return scratch.emplace(evalBinary(e));
    case ScriptExpr::Unary: m_budget.charge(1); return scratch.emplace(evalUnary(e));
    case ScriptExpr::LayoutRef: m_budget.charge(1); return scratch.emplace(m_context.layoutValue(e->name));
    default: break;
    }
    return evaluated(e, scratch);
}

// A name goes through value() so its cached object is reused; any other base is evaluated into
// scratch.
const SValue &ScriptInterpreter::objectBase(const ScriptExpr *e, Scratch &scratch)
{
    if (e->kind == ScriptExpr::Name)
        return value(e, scratch);
    return evaluated(e, scratch);
}

ScriptObject *ScriptInterpreter::objectOf(const SValue &v, const ScriptExpr *where)
{
    if (!v.obj)
        fail(QStringLiteral("%1 is not an object").arg(describe(where)));
    return v.obj.get();
}

// With objects are asked innermost first and the first that has the property wins. Otherwise the
// layout object is looked up once and cached on the node for every later evaluation; a name the
// layout lacks fails, with the refusal reason when the name is refused.
SValue ScriptInterpreter::evalName(const ScriptExpr *e)
{
    if (e->inWith)
        for (auto it = m_with.rbegin(); it != m_with.rend(); ++it) {
            SValue out;
            if (it->obj->get(e->upper, &out, m_context))
                return out;
        }
    if (!e->cached.obj) {
        e->cached = SValue::object(m_context.lookup(e->upper));
        if (!e->cached.obj) {
            QString reason;
            if (ScriptBuiltins::refused(e->upper, &reason))
                fail(QStringLiteral("%1 is not available: %2").arg(e->name, reason));
            fail(QStringLiteral("unknown identifier %1").arg(e->name));
        }
    }
    return e->cached;
}

SValue ScriptInterpreter::evalMember(const ScriptExpr *e)
{
    Scratch scratch;
    const SValue &base = objectBase(e->args[0].get(), scratch);
    // Properties of plain values scripts use as if they were objects.
    if (!base.obj) {
        // Reading Message or Value of a plain value returns that value itself, e.g. `X.Value` of
        // an integer gives the integer.
        if (e->upper == QLatin1String("MESSAGE") || e->upper == QLatin1String("VALUE"))
            return base;
        fail(QStringLiteral("%1 is not an object (reading %2)").arg(describe(e->args[0].get()), e->name));
    }
    if (e->refused) {
        QString reason;
        ScriptBuiltins::refused(e->upper, &reason);
        fail(QStringLiteral("%1.%2 is not available: %3").arg(describe(e->args[0].get()), e->name, reason));
    }
    m_budget.charge(ScriptLimits::PropertySteps);
    SValue out;
    if (!base.obj->get(e->upper, &out, m_context))
        fail(QStringLiteral("unknown property %1 of %2 (%3)").arg(e->name, describe(e->args[0].get()), base.obj->typeName()));
    return out;
}

// Several indexes apply in turn, `a[1, 2]` as `a[1][2]`. An array item is found at index minus
// low: with low 1, index 3 reads items[2].
SValue ScriptInterpreter::evalIndex(const ScriptExpr *e)
{
    bool quiet = true;
    for (size_t i = 1; i < e->args.size(); ++i)
        quiet = quiet && e->args[i]->quiet;
    // With indexes that change nothing an array is read where it lies and
    // only the element is copied; otherwise every step is a copy of its
    // own, as an index's call may change or shrink the array.
    Scratch held;
    const SValue *base = quiet ? &value(e->args[0].get(), held) : &evaluated(e->args[0].get(), held);
    for (size_t i = 1; i < e->args.size(); ++i) {
        Scratch indexScratch;
        const SValue &index = quiet ? value(e->args[i].get(), indexScratch) : evaluated(e->args[i].get(), indexScratch);
        if (base->array) {
            const qint64 k = index.v.toInt() - base->array->low;
            if (k < 0 || k >= qint64(base->array->items.size()))
                fail(QStringLiteral("index %1 out of the bounds of %2").arg(index.v.toInt()).arg(describe(e->args[0].get())));
            const SValue &item = base->array->items[size_t(k)];
            if (quiet) {
                base = &item;
            } else {
                // Copied before held is replaced, because item may belong to the array that held
                // keeps alive.
                SValue copy = item;
                held = std::move(copy);
                base = &*held;
            }
        } else if (base->obj) {
            SValue out;
            if (!base->obj->getIndexed(index, &out, m_context))
                fail(QStringLiteral("%1 cannot be indexed").arg(describe(e->args[0].get())));
            held = std::move(out);
            base = &*held;
        } else if (base->v.type == Value::String) {
            const qint64 k = index.v.toInt();
            if (k < 1 || k > base->v.s.size())
                fail(QStringLiteral("character index %1 out of range 1..%2").arg(k).arg(base->v.s.size()));
            held = SValue(Value::fromString(base->v.s.mid(k - 1, 1)));
            base = &*held;
        } else {
            fail(QStringLiteral("%1 cannot be indexed").arg(describe(e->args[0].get())));
        }
    }
    return *base;
}

// NOT of an integer is bitwise (`not 5` is -6), of anything else logical. Negating the lowest
// qint64 gives a Float because the integer negation would overflow. Plus returns the operand
// unchanged.
Value ScriptInterpreter::evalUnary(const ScriptExpr *e)
{
    Scratch scratch;
    const Value &v = value(e->args[0].get(), scratch).v;
    switch (e->op) {
    case ScriptExpr::Not:
        if (v.type == Value::Int)
            return Value::fromInt(~v.i);
        return Value::fromBool(!v.toBool());
    case ScriptExpr::Neg:
        if (v.type == Value::Int)
            return v.i == std::numeric_limits<qint64>::min() ? Value::fromFloat(-double(v.i)) : Value::fromInt(-v.i);
        if (v.type == Value::String)
            fail(QStringLiteral("a text cannot be negated"));
        return Value::fromFloat(-v.toDouble());
    default: return v;
    }
}

// The loop condition reduces to i < size, stepping over pairs. Bits outside 0..63 are dropped and
// a range whose upper bound is below its lower bound sets nothing: [1, 3..4] gives 2 + 8 + 16 =
// 26.
Value ScriptInterpreter::evalSet(const ScriptExpr *e)
{
    // A set standing alone (Font.Style := [fsBold]) is its bit mask.
    qint64 mask = 0;
    for (size_t i = 0; i + 1 < e->args.size() + 1 && i < e->args.size(); i += 2) {
        const qint64 lo = eval(e->args[i].get()).v.toInt();
        const qint64 hi = e->args[i + 1] ? eval(e->args[i + 1].get()).v.toInt() : lo;
        for (qint64 b = std::max<qint64>(lo, 0); b <= std::min<qint64>(hi, 63); ++b)
            mask |= qint64(1) << b;
    }
    return Value::fromInt(mask);
}

// Used for `x in [...]`: items are compared with compareValues instead of as bits, so texts and
// numbers above 63 can match, and items after the first match are not evaluated.
bool ScriptInterpreter::inSet(const Value &v, const ScriptExpr *set)
{
    for (size_t i = 0; i < set->args.size(); i += 2) {
        const Value lo = eval(set->args[i].get()).v;
        if (set->args[i + 1]) {
            const Value hi = eval(set->args[i + 1].get()).v;
            if (compareValues(v, lo) >= 0 && compareValues(v, hi) <= 0)
                return true;
        } else if (compareValues(v, lo) == 0) {
            return true;
        }
    }
    return false;
}

// Works in two phases: AND, OR and IN may skip the right operand or read it specially, then every
// other operator reads both operands.
Value ScriptInterpreter::evalBinary(const ScriptExpr *e)
{
    const ScriptExpr *rightExpr = e->args[1].get();
    // The left operand is read in place unless the right one could change
    // it (a call that assigns the variable read on the left).
    Scratch leftScratch, rightScratch;
    const SValue &left = rightExpr->quiet || e->args[0]->kind == ScriptExpr::Const
        ? value(e->args[0].get(), leftScratch)
        : evaluated(e->args[0].get(), leftScratch);
    const Value &a = left.v;
    switch (e->op) {
    case ScriptExpr::And:
        // A Bool or null left side makes AND logical and short-circuited; any other left side
        // makes it bitwise on integers, `6 and 3` giving 2.
        if (a.type == Value::Bool || a.isNull()) {
            if (!a.toBool())
                return Value::fromBool(false);
            return Value::fromBool(value(rightExpr, rightScratch).v.toBool());
        }
        return Value::fromInt(a.toInt() & value(rightExpr, rightScratch).v.toInt());
    case ScriptExpr::Or:
        if (a.type == Value::Bool || a.isNull()) {
            if (a.toBool())
                return Value::fromBool(true);
            return Value::fromBool(value(rightExpr, rightScratch).v.toBool());
        }
        return Value::fromInt(a.toInt() | value(rightExpr, rightScratch).v.toInt());
    case ScriptExpr::In: {
        const ScriptExpr *set = rightExpr;
        if (set->kind == ScriptExpr::SetLit)
            return Value::fromBool(inSet(a, set));
        const SValue &right = value(set, rightScratch);
        if (right.array) {
            for (const SValue &item : right.array->items)
                if (compareValues(a, item.v) == 0)
                    return Value::fromBool(true);
            return Value::fromBool(false);
        }
        // Otherwise the right side is a bit mask: `3 in 26` tests (26 >> 3) & 1, which is 1;
        // numbers outside 0..63 are never members.
        const qint64 bit = a.toInt();
        return Value::fromBool(bit >= 0 && bit < 64 && (right.v.toInt() >> bit) & 1);
    }
    default: break;
    }
    const SValue &right = value(rightExpr, rightScratch);
    const Value &b = right.v;
    switch (e->op) {
    case ScriptExpr::Eq:
    case ScriptExpr::Ne: {
        bool equal;
        // Objects are equal only when they are the same object. Plain values must compare equal
        // and agree on being null, unless one side is text, where a null may equal a text that
        // compareValues finds equal.
        if (left.obj || right.obj)
            equal = left.obj == right.obj;
        else
            equal = compareValues(a, b) == 0 && (a.isNull() == b.isNull() || a.type == Value::String || b.type == Value::String);
        return Value::fromBool(e->op == ScriptExpr::Eq ? equal : !equal);
    }
    case ScriptExpr::Lt: return Value::fromBool(compareValues(a, b) < 0);
    case ScriptExpr::Gt: return Value::fromBool(compareValues(a, b) > 0);
    case ScriptExpr::Le: return Value::fromBool(compareValues(a, b) <= 0);
    case ScriptExpr::Ge: return Value::fromBool(compareValues(a, b) >= 0);
    case ScriptExpr::Xor:
        if (a.type == Value::Bool && b.type == Value::Bool)
            return Value::fromBool(a.b != b.b);
        return Value::fromInt(a.toInt() ^ b.toInt());
    case ScriptExpr::Shl:
    case ScriptExpr::Shr: {
        // Counts outside 0..63 give 0; the shift is done unsigned, so `-1 shr 60` is 15.
        const qint64 n = b.toInt();
        if (n < 0 || n > 63)
            return Value::fromInt(0);
        return Value::fromInt(e->op == ScriptExpr::Shl ? qint64(quint64(a.toInt()) << n) : qint64(quint64(a.toInt()) >> n));
    }
    case ScriptExpr::Div:
    case ScriptExpr::IntDiv:
    case ScriptExpr::Mod:
        // Checked before arith() runs, with isZero's reading of the divisor.
        if (isZero(b))
            fail(QStringLiteral("division by zero"));
        break;
    default: break;
    }
    if (left.obj || right.obj || left.array || right.array)
        fail(QStringLiteral("an object or array cannot be used in arithmetic"));
    // Indexed by e->op for the operators up to Mod, so ScriptExpr::Op's Add through Mod must keep
    // the order of these entries.
    static const quint8 ops[] = {Zemv::Add, Zemv::Sub, Zemv::Mul, Zemv::Div, Zemv::IntDiv, Zemv::Mod};
    if (e->op == ScriptExpr::Add && a.type == Value::String && b.type == Value::String
        && a.s.size() + b.s.size() < ScriptLimits::MaxText) {
        // Two texts joined, as arith() would, into one text of the right
        // size rather than a copy of the left one grown.
        Value r;
        r.type = Value::String;
        r.s.reserve(a.s.size() + b.s.size());
        r.s.append(a.s).append(b.s);
        m_budget.chargeText(r.s.size());
        return r;
    }
    // Only + accepts texts, so `'1' * 2` fails. A text from arith() of MaxText or longer is a
    // fatal fault, which execTry's except part does not catch.
    if (e->op <= ScriptExpr::Mod) {
        if (e->op != ScriptExpr::Add && (a.type == Value::String || b.type == Value::String))
            fail(QStringLiteral("a text cannot be used in arithmetic"));
        Value r = arith(ops[e->op], a, b);
        if (e->op == ScriptExpr::Add && r.type == Value::String) {
            if (r.s.size() >= ScriptLimits::MaxText)
                fail(QStringLiteral("text longer than scripts may make"), true);
            m_budget.chargeText(r.s.size());
        }
        return r;
    }
    fail(QStringLiteral("operator not supported here"));
}

} // namespace Zemv
