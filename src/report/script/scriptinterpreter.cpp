/*
 * Runs a parsed ScriptProgram: start() initialises the globals and runs the main block, and
 * runHandler() calls one procedure as an event handler with its Sender. Both go through guarded(),
 * which turns a ScriptFault into a Failure naming the procedure, line and event, and puts back the
 * frame, call depth and with stack. exec() walks statements and returns a Flow that loops,
 * procedures and runs consume; each statement calls step() first, and calls, texts and list items
 * are charged to the shared budget. callProcedure() reuses one Frame per call depth and
 * ArgumentLists reuses argument vectors per nesting level, while storage() finds the SValue a
 * variable or array element lives in for assignments and var parameters.
 */
#include "scriptinterpreter_p.h"

#include "exprfunctions_p.h"
#include "scriptbuiltins_p.h"
#include "scriptcontext_p.h"
#include "scriptlimits_p.h"
#include "scriptobjects_p.h"

#include <cmath>

namespace Zemv {

namespace {

[[noreturn]] void fail(const QString &m, bool fatal = false) { ScriptContext::fail(m, fatal); }

} // namespace

// Lists are reused by nesting level: m_used counts those in use, and a new one is made only when
// every existing list is taken.
ArgumentLists::Lists &ArgumentLists::take()
{
    if (m_used == m_lists.size())
        m_lists.push_back(std::make_unique<Lists>());
    return *m_lists[m_used++];
}

ArgumentLists::Lease::Lease(ArgumentLists &lists) : m_lists(lists), m_taken(lists.take()) {}

ArgumentLists::Lease::~Lease()
{
    // Leases end in the order opposite to their start (they live on the
    // stack of nested calls), so the last list taken is the one given back.
    m_taken.values.clear();
    m_taken.refs.clear();
    // Clearing keeps each vector's capacity for the next call at this level, yet releases the
    // values so objects passed as arguments are not held after the call.
    --m_lists.m_used;
}

// Builds each procedure's slot type table once: parameters occupy slots 0..n-1, locals and the
// function result their own slots; callProcedure converts arguments with it and slotType() reads
// it through the frame.
ScriptInterpreter::ScriptInterpreter(std::shared_ptr<const ScriptProgram> program, ScriptContext &context)
    : m_program(std::move(program)), m_context(context), m_budget(context.budget())
{
    for (const auto &p : m_program->procedures) {
        std::vector<ScriptType> types(size_t(p->slotCount));
        for (size_t i = 0; i < p->parameters.size(); ++i)
            types[i] = p->parameters[i].type;
        for (const ScriptVariable &v : p->locals)
            types[size_t(v.slot)] = v.type;
        if (p->resultSlot >= 0)
            types[size_t(p->resultSlot)] = p->resultType;
        m_slotTypes.push_back(std::move(types));
    }
}

ScriptInterpreter::~ScriptInterpreter() = default;

QString ScriptInterpreter::describe(const ScriptExpr *e)
{
    if (!e)
        return QStringLiteral("value");
    if (!e->name.isEmpty())
        return e->name;
    return QStringLiteral("value");
}

template <typename Run>
Status ScriptInterpreter::guarded(const std::function<QString()> &event, Run run)
{
    // Handlers may run inside a handler (Engine.ShowBand prints a band whose
    // own handler runs): the inner run shares the outer one's step budget
    // and call depth, and leaves the outer state as it found it.
    if (m_running++ == 0)
        m_budget.startEvent();
    Frame *const frame = m_frame;
    const int depth = m_depth;
    const size_t withDepth = m_with.size();
    try {
        run();
        --m_running;
    } catch (const ScriptFault &f) {
        --m_running;
        m_frame = frame;
        m_depth = depth;
        m_with.resize(withDepth);
        const QString where = f.procedure.isEmpty() ? QStringLiteral("main block") : QStringLiteral("procedure %1").arg(f.procedure);
        return Failure(QStringLiteral("%1, line %2 (%3): %4").arg(where).arg(f.line).arg(event(), f.message));
    }
    return {};
}

// Every global first gets its type's initial value and initializers then run in declaration order,
// so an initializer that reads a later global sees that initial value; the main block runs last,
// when there is one.
Status ScriptInterpreter::start()
{
    return guarded([] { return QStringLiteral("start of the report"); }, [this] {
        m_globals.clear();
        m_globals.reserve(m_program->globals.size());
        for (const ScriptVariable &v : m_program->globals)
            m_globals.push_back(initialValue(v.type));
        for (size_t i = 0; i < m_program->globals.size(); ++i) {
            const ScriptVariable &v = m_program->globals[i];
            if (v.initial)
                m_globals[i] = convertForType(eval(v.initial.get()), v.type, &m_budget);
        }
        if (m_program->main)
            exec(m_program->main.get());
    });
}

// Deep copies, so arrays changed later by handlers leave the saved state alone; restoreGlobals()
// copies again, so the saved state can be put back any number of times.
void ScriptInterpreter::saveGlobals()
{
    m_savedGlobals.clear();
    m_savedGlobals.reserve(m_globals.size());
    for (const SValue &v : m_globals)
        m_savedGlobals.push_back(deepCopy(v));
}

void ScriptInterpreter::restoreGlobals()
{
    m_globals.clear();
    for (const SValue &v : m_savedGlobals)
        m_globals.push_back(deepCopy(v));
}

// Handlers with more than one parameter are rejected, the fault located at the procedure's own
// line. A handler without parameters ignores the sender, since callProcedure reads only as many
// entries as the procedure has parameters.
Status ScriptInterpreter::runHandler(int index, const SValue &sender, const std::function<QString()> &event)
{
    return guarded(event, [&] {
        const ScriptProcedure &p = *m_program->procedures[size_t(index)];
        SValue values[1] = {sender}; // callProcedure moves it into the parameter
        SValue *const refs[1] = {nullptr};
        if (p.parameters.size() > 1) {
            ScriptFault f{QStringLiteral("an event handler takes one parameter (Sender), %1 takes %2")
                              .arg(p.name).arg(p.parameters.size())};
            f.located = true;
            f.line = p.line;
            f.procedure = p.name;
            throw f;
        }
        callProcedure(index, refs, values);
    });
}

// A var parameter's slot holds a pointer to the caller's storage; any other slot uses the frame's
// own cell.
SValue &ScriptInterpreter::local(int slot)
{
    SValue *ref = m_frame->refs[size_t(slot)];
    return ref ? *ref : m_frame->cells[size_t(slot)];
}

// Without a frame or a type table the Variant type is used.
const ScriptType &ScriptInterpreter::slotType(const ScriptExpr *e) const
{
    if (e->kind == ScriptExpr::Global)
        return m_program->globals[size_t(e->slot)].type;
    if (e->kind == ScriptExpr::Local && m_frame && m_frame->types)
        return (*m_frame->types)[size_t(e->slot)];
    return m_variant;
}

// ---- statements

ScriptInterpreter::Flow ScriptInterpreter::execBody(const std::vector<ScriptStmtPtr> &body)
{
    // Stops at the first Break, Continue or Exit and hands it to the enclosing loop, procedure or
    // run.
    for (const ScriptStmtPtr &s : body) {
        const Flow f = exec(s.get());
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

ScriptInterpreter::Flow ScriptInterpreter::exec(const ScriptStmt *s)
{
    try {
        // The step budget is what stops a script that does not end.
        step();
        switch (s->kind) {
        case ScriptStmt::Empty: return Flow::Normal;
        case ScriptStmt::Compound: return execBody(s->body);
        case ScriptStmt::Assign: {
            // `x := y` reads y in place unless reaching x's storage (an
            // index, an object) could change y first.
            const ScriptExpr *target = s->target.get();
            Scratch scratch;
            const SValue &v = quietTarget(target) ? value(s->value.get(), scratch) : evaluated(s->value.get(), scratch);
            // When the value was built in scratch it is passed as a temporary, so assign() can
            // move it into the variable instead of copying it.
            assign(target, v, scratch && &v == &*scratch ? &*scratch : nullptr);
            return Flow::Normal;
        }
        case ScriptStmt::Call: eval(s->value.get()); return Flow::Normal;
        // body[0] is the then branch and body[1], when present, the else branch.
        case ScriptStmt::If: {
            Scratch scratch;
            if (value(s->value.get(), scratch).v.toBool())
                return exec(s->body[0].get());
            return s->body.size() > 1 ? exec(s->body[1].get()) : Flow::Normal;
        }
        case ScriptStmt::Case: return execCase(s);
        case ScriptStmt::For: return execFor(s);
        // Continue needs no case here: it falls through to the next test of the condition.
        case ScriptStmt::While:
            for (;;) {
                Scratch scratch;
                if (!value(s->value.get(), scratch).v.toBool())
                    break;
                const Flow f = exec(s->body[0].get());
                if (f == Flow::Break)
                    break;
                if (f == Flow::Exit)
                    return f;
            }
            return Flow::Normal;
        // The body runs at least once and the condition is tested after it, also after Continue;
        // each iteration calls step() itself because the body is a list, not one statement.
        case ScriptStmt::Repeat:
            for (;;) {
                step();
                const Flow f = execBody(s->body);
                if (f == Flow::Break)
                    break;
                if (f == Flow::Exit)
                    return f;
                Scratch scratch;
                if (value(s->value.get(), scratch).v.toBool())
                    break;
            }
            return Flow::Normal;
        // Each object is evaluated once and must be an object; the Pop guard trims the with stack
        // back both on return and when a fault passes through.
        case ScriptStmt::With: {
            const size_t depth = m_with.size();
            for (const auto &o : s->objects) {
                SValue v = eval(o.get());
                objectOf(v, o.get());
                m_with.push_back(std::move(v));
            }
            struct Pop {
                std::vector<SValue> &with;
                size_t depth;
                ~Pop() { with.resize(depth); }
            } pop{m_with, depth};
            return exec(s->body[0].get());
        }
        case ScriptStmt::Exit:
            // Exit(value) stores the value as the function's result, converted to the result type;
            // outside a function the value is not evaluated.
            if (s->value && m_frame && m_frame->proc && m_frame->proc->resultSlot >= 0)
                local(m_frame->proc->resultSlot) = convertForType(eval(s->value.get()), m_frame->proc->resultType, &m_budget);
            return Flow::Exit;
        case ScriptStmt::Break: return Flow::Break;
        case ScriptStmt::Continue: return Flow::Continue;
        case ScriptStmt::TryExcept:
        case ScriptStmt::TryFinally: return execTry(s);
        // An object with a Message property raises that message, a plain value raises its text,
        // and a missing or null value the default text. These faults are not fatal, so try/except
        // catches them.
        case ScriptStmt::Raise: {
            const SValue v = s->value ? eval(s->value.get()) : SValue();
            SValue message;
            if (v.obj && v.obj->get(QStringLiteral("MESSAGE"), &message, m_context))
                fail(message.v.toString());
            fail(v.v.isNull() ? QStringLiteral("exception raised") : v.v.toString());
        }
        }
    } catch (ScriptFault &f) {
        // Faults carry the line of the innermost statement: the first exec() to catch one marks it
        // located, and enclosing statements rethrow it unchanged.
        if (!f.located) {
            f.located = true;
            f.line = s->line;
            f.procedure = m_frame && m_frame->proc ? m_frame->proc->name : QString();
        }
        throw;
    }
    return Flow::Normal;
}

// Both bounds are read once before the loop, so changing them in the body does not change the
// number of passes; `for i := 1 to 0` runs none. The variable's storage is looked up again on
// every pass before it is set.
ScriptInterpreter::Flow ScriptInterpreter::execFor(const ScriptStmt *s)
{
    const qint64 from = eval(s->value.get()).v.toInt();
    const qint64 to = eval(s->limit.get()).v.toInt();
    SValue *var = storage(s->target.get());
    for (qint64 i = from; s->downto ? i >= to : i <= to; s->downto ? --i : ++i) {
        step();
        var = storage(s->target.get()); // a var parameter's storage stays; a global's too
        *var = Value::fromInt(i);
        const Flow f = exec(s->body[0].get());
        if (f == Flow::Break)
            break;
        if (f == Flow::Exit)
            return f;
    }
    return Flow::Normal;
}

// The selector is read once; branches and their labels are tried in order, so the first matching
// label wins and labels are evaluated each time. With no match the else part (handler) runs.
ScriptInterpreter::Flow ScriptInterpreter::execCase(const ScriptStmt *s)
{
    Scratch scratch;
    const Value v = value(s->value.get(), scratch).v;
    for (const ScriptCaseBranch &b : s->branches)
        for (size_t i = 0; i + 1 < b.labels.size() + 1 && i < b.labels.size(); i += 2) {
            const Value lo = eval(b.labels[i].get()).v;
            bool match;
            if (b.labels[i + 1]) {
                const Value hi = eval(b.labels[i + 1].get()).v;
                match = compareValues(v, lo) >= 0 && compareValues(v, hi) <= 0;
            } else {
                match = compareValues(v, lo) == 0;
            }
            if (match)
                return exec(b.body.get());
        }
    return execBody(s->handler);
}

ScriptInterpreter::Flow ScriptInterpreter::execTry(const ScriptStmt *s)
{
    // try/finally: the finally part runs after a fault, which is then rethrown, and after a normal
    // end, where a Break, Continue or Exit from the finally part overrides the body's own.
    if (s->kind == ScriptStmt::TryFinally) {
        Flow f;
        try {
            f = execBody(s->body);
        } catch (ScriptFault &) {
            execBody(s->handler);
            throw;
        }
        const Flow after = execBody(s->handler);
        return after != Flow::Normal ? after : f;
    }
    const size_t withDepth = m_with.size();
    Frame *frame = m_frame;
    const int depth = m_depth;
    try {
        return execBody(s->body);
    } catch (ScriptFault &f) {
        // Fatal faults (calls nested too deeply, oversized texts, too many array items) pass
        // through every except part.
        if (f.fatal)
            throw;
        // The with stack, frame and depth go back to what they were at the try; when the handler
        // names an exception variable, global or local, it receives an exception object with the
        // message.
        m_with.resize(withDepth);
        m_frame = frame;
        m_depth = depth;
        if (s->exceptionSlot >= 0) {
            SValue e = SValue::object(ScriptObjects::makeException(f.message));
            if (s->exceptionGlobal)
                m_globals[size_t(s->exceptionSlot)] = e;
            else
                local(s->exceptionSlot) = e;
        }
        return execBody(s->handler);
    }
}

SValue ScriptInterpreter::evalCall(const ScriptExpr *e)
{
    // A script procedure: var arguments pass the storage found by storage(), the others are
    // evaluated first. Arrays whose elements are passed by reference are kept and pinned for the
    // call, so SetLength cannot resize them under the pointer.
    if (e->proc >= 0) {
        const ScriptProcedure &p = *m_program->procedures[size_t(e->proc)];
        ArgumentLists::Lease lease(m_arguments);
        std::vector<SValue> &values = lease.values();
        std::vector<SValue *> &refs = lease.refs();
        values.resize(e->args.size());
        refs.resize(e->args.size(), nullptr);
        std::vector<std::shared_ptr<ScriptArray>> keep;
        for (size_t i = 0; i < e->args.size(); ++i) {
            if (p.parameters[i].byReference) {
                std::shared_ptr<ScriptArray> owner;
                refs[i] = storage(e->args[i].get(), &owner);
                if (!refs[i])
                    fail(QStringLiteral("argument %1 of %2 must be a variable (var parameter)").arg(i + 1).arg(p.name));
                if (owner)
                    keep.push_back(std::move(owner));
            } else {
                values[i] = eval(e->args[i].get());
            }
        }
        return callProcedure(e->proc, refs.data(), values.data(), std::move(keep));
    }
    // A method call: base, refusal check, arguments, then the object's call(); false from call()
    // means an unknown method or wrong arguments.
    if (e->method) {
        Scratch scratch;
        const SValue &base = objectBase(e->args[0].get(), scratch);
        if (e->refused) {
            QString reason;
            ScriptBuiltins::refused(e->upper, &reason);
            fail(QStringLiteral("%1.%2 is not available: %3").arg(describe(e->args[0].get()), e->name, reason));
        }
        ScriptObject *const o = objectOf(base, e->args[0].get());
        ArgumentLists::Lease lease(m_arguments);
        std::vector<SValue> &args = lease.values();
        for (size_t i = 1; i < e->args.size(); ++i)
            args.push_back(eval(e->args[i].get()));
        chargeCall(args);
        SValue out;
        if (!o->call(e->upper, args, &out, m_context))
            fail(QStringLiteral("unknown method %1 of %2 (%3) or wrong arguments").arg(e->name, describe(e->args[0].get()), o->typeName()));
        return out;
    }
    // Inside a with, an unresolved name with arguments is offered to each with object, innermost
    // first; when none takes it the errors below follow.
    if (e->builtin < 0 && e->inWith) {
        // A method of an object of an enclosing `with`.
        ArgumentLists::Lease lease(m_arguments);
        std::vector<SValue> &args = lease.values();
        for (const auto &a : e->args)
            args.push_back(eval(a.get()));
        chargeCall(args);
        for (auto it = m_with.rbegin(); it != m_with.rend(); ++it) {
            SValue out;
            if (it->obj->call(e->upper, args, &out, m_context))
                return out;
        }
    }
    if (e->builtin < 0) {
        QString reason;
        if (ScriptBuiltins::refused(e->upper, &reason))
            fail(QStringLiteral("%1 is not available: %2").arg(e->name, reason));
        fail(QStringLiteral("unknown procedure %1").arg(e->name));
    }
    switch (e->builtin) {
    case ScriptBuiltins::Inc:
    case ScriptBuiltins::Dec:
    case ScriptBuiltins::Insert:
    case ScriptBuiltins::Delete:
    case ScriptBuiltins::SetLength: return callBuiltinWithVariable(e);
    case F_IIF:
        // Both branches are values in Pascal; evaluating only the chosen one
        // keeps IIF(x <> 0, 1 / x, 0) from failing.
        if (e->args.size() == 3)
            return eval(e->args[eval(e->args[0].get()).v.toBool() ? 1 : 2].get());
        break;
    default: break;
    }
    ArgumentLists::Lease lease(m_arguments);
    std::vector<SValue> &args = lease.values();
    for (const auto &a : e->args)
        args.push_back(eval(a.get()));
    // In a script a text that is no number is an error, as in the designer.
    if (e->builtin == F_StrToInt && args.size() == 1 && args[0].v.type == Value::String) {
        bool ok = false;
        args[0].v.s.trimmed().toLongLong(&ok);
        if (!ok)
            fail(QStringLiteral("'%1' is not a valid integer").arg(args[0].v.s.left(40)));
    }
    chargeCall(args);
    SValue result = ScriptBuiltins::call(e->builtin, args, m_context);
    // The result text is charged too, as well as the argument texts.
    if (result.v.type == Value::String)
        m_budget.chargeText(result.v.s.size());
    return result;
}

// Charges CallSteps and the length of every text argument, then checks the budget, so a call
// handed large texts counts for their size.
void ScriptInterpreter::chargeCall(const std::vector<SValue> &args)
{
    m_budget.charge(ScriptLimits::CallSteps);
    for (const SValue &a : args)
        if (a.v.type == Value::String)
            m_budget.chargeText(a.v.s.size());
    m_budget.check();
}

// Built-ins that change their first argument: it is read in place when the other arguments are
// quiet, charged as a call, and each case writes the result back through assign() or storage().
SValue ScriptInterpreter::callBuiltinWithVariable(const ScriptExpr *e)
{
    if (e->args.empty())
        fail(QStringLiteral("%1 needs a variable").arg(e->name));
    const ScriptExpr *target = e->args[0].get();
    // The variable is read in place when the other arguments cannot change it.
    bool quiet = true;
    for (size_t i = 1; i < e->args.size(); ++i)
        quiet = quiet && e->args[i]->quiet;
    Scratch scratch;
    const SValue &current = quiet ? value(target, scratch) : evaluated(target, scratch);
    m_budget.charge(ScriptLimits::CallSteps);
    if (current.v.type == Value::String)
        m_budget.chargeText(current.v.s.size());
    m_budget.check();
    switch (e->builtin) {
    case ScriptBuiltins::Inc:
    case ScriptBuiltins::Dec: {
        if (e->args.size() > 2)
            fail(QStringLiteral("%1 takes one or two arguments").arg(e->name));
        const Value by = e->args.size() == 2 ? eval(e->args[1].get()).v : Value::fromInt(1);
        // A counter (an integer in an Integer or Variant variable) is
        // counted where it lies: what arith() and assign() would store.
        if ((target->kind == ScriptExpr::Local || target->kind == ScriptExpr::Global) && by.type == Value::Int) {
            SValue *var = storage(target);
            const ScriptType::Base base = slotType(target).base;
            qint64 r = 0;
            if (current.v.type == Value::Int && !current.obj && !current.array && var->v.type == Value::Int
                && !var->obj && !var->array && (base == ScriptType::Integer || base == ScriptType::Variant)
                && !(e->builtin == ScriptBuiltins::Inc ? __builtin_add_overflow(current.v.i, by.i, &r)
                                                       : __builtin_sub_overflow(current.v.i, by.i, &r))) {
                var->v.i = r;
                return {};
            }
        }
        SValue changed = arith(e->builtin == ScriptBuiltins::Inc ? Add : Sub, current.v, by);
        assign(target, changed, &changed);
        return {};
    }
    case ScriptBuiltins::Delete: {
        // Delete(S, Index, Count): the text without those characters.
        if (e->args.size() != 3)
            fail(QStringLiteral("Delete takes three arguments"));
        QString s = current.v.toString();
        const qint64 from = eval(e->args[1].get()).v.toInt(), count = eval(e->args[2].get()).v.toInt();
        // Counts from 1 and clips the count: with s = 'abcdef', Delete(s, 2, 3) gives 'aef' and
        // Delete(s, 5, 9) gives 'abcd'. A start outside the text or a count of zero or less leaves
        // it unchanged.
        if (from >= 1 && from <= s.size() && count > 0)
            s.remove(from - 1, std::min<qint64>(count, s.size() - from + 1));
        assign(target, Value::fromString(s));
        return {};
    }
    case ScriptBuiltins::Insert: {
        // Insert(Source, S, Index)
        if (e->args.size() != 3)
            fail(QStringLiteral("Insert takes three arguments"));
        const ScriptExpr *dest = e->args[1].get();
        QString s = eval(dest).v.toString();
        m_budget.chargeText(s.size());
        const QString what = current.v.toString();
        // Here current is Source and the second argument receives the result. The position is
        // clamped to 1..length+1, so Insert('x', s, 99) appends.
        const qint64 at = std::clamp<qint64>(eval(e->args[2].get()).v.toInt(), 1, s.size() + 1);
        if (s.size() + what.size() > ScriptLimits::MaxText)
            fail(QStringLiteral("text longer than scripts may make"), true);
        s.insert(at - 1, what);
        assign(dest, Value::fromString(s));
        return {};
    }
    case ScriptBuiltins::SetLength: {
        if (e->args.size() != 2)
            fail(QStringLiteral("SetLength takes two arguments"));
        const qint64 n = eval(e->args[1].get()).v.toInt();
        // Negative counts fail recoverably, counts above MaxArrayItems fatally.
        if (n < 0 || n > ScriptLimits::MaxArrayItems)
            fail(QStringLiteral("SetLength to %1 items").arg(n), n > 0);
        if (current.array) {
            SValue *var = storage(target);
            if (!var)
                fail(QStringLiteral("SetLength needs a variable"));
            // pinned counts calls holding a var parameter into this array; resizing the items
            // would move the elements their pointers reach.
            if (var->array->pinned > 0)
                fail(QStringLiteral("SetLength of %1 while one of its items is passed as a var parameter").arg(describe(target)));
            const ScriptType &t = slotType(target);
            // Only growth is charged to the item budget; new items get the element type's initial
            // value.
            const qint64 grow = n - qint64(var->array->items.size());
            if (grow > 0)
                m_context.useItems(grow);
            var->array->items.resize(size_t(n), t.element ? initialValue(*t.element) : SValue());
        } else {
            // A text is padded with spaces or cut: SetLength(s, 5) on 'ab' gives 'ab   '.
            QString s = current.v.toString();
            s.resize(n, QLatin1Char(' '));
            assign(target, Value::fromString(s));
        }
        return {};
    }
    default: break;
    }
    return {};
}

// Calls deeper than MaxCallDepth fail fatally. Frames are reused per depth and held by unique_ptr,
// so growing m_frames never moves a caller's frame, whose cells a var parameter may point into.
SValue ScriptInterpreter::callProcedure(int index, SValue *const *refs, SValue *values,
                                        std::vector<std::shared_ptr<ScriptArray>> keepAlive)
{
    if (m_depth >= ScriptLimits::MaxCallDepth)
        fail(QStringLiteral("calls nested deeper than %1 (endless recursion?)").arg(ScriptLimits::MaxCallDepth), true);
    const ScriptProcedure &p = *m_program->procedures[size_t(index)];
    const std::vector<ScriptType> &types = m_slotTypes[size_t(index)];
    if (m_frames.size() <= size_t(m_depth))
        m_frames.push_back(std::make_unique<Frame>());
    Frame &frame = *m_frames[size_t(m_depth)];
    frame.proc = &p;
    frame.types = &types;
    frame.cells.resize(size_t(p.slotCount));
    frame.refs.assign(size_t(p.slotCount), nullptr);
    frame.keepAlive = std::move(keepAlive);
    // By-value arguments are moved in and converted to the parameter type; var parameters only
    // record the caller's pointer.
    for (size_t i = 0; i < p.parameters.size(); ++i) {
        if (refs[i])
            frame.refs[i] = refs[i];
        else
            assignConverted(frame.cells[i], std::move(values[i]), types[i], &m_budget);
    }
    Frame *caller = m_frame;
    m_frame = &frame;
    ++m_depth;
    for (const std::shared_ptr<ScriptArray> &a : frame.keepAlive)
        ++a->pinned;
    struct Leave {
        ScriptInterpreter *self;
        Frame *caller;
        Frame &frame;
        // Runs on return and when a fault passes through, so the current frame, depth and pins are
        // put back either way.
        ~Leave()
        {
            // What the locals held is let go now, the storage kept for the next call.
            frame.cells.clear();
            for (const std::shared_ptr<ScriptArray> &a : frame.keepAlive)
                --a->pinned;
            frame.keepAlive.clear();
            self->m_frame = caller;
            --self->m_depth;
        }
    } leave{this, caller, frame};
    // Locals are initialized after the frame becomes current, so their initializers run in the
    // callee and can read its parameters.
    for (const ScriptVariable &v : p.locals)
        frame.cells[size_t(v.slot)] = v.initial ? convertForType(eval(v.initial.get()), v.type, &m_budget) : initialValue(v.type);
    if (p.resultSlot >= 0)
        frame.cells[size_t(p.resultSlot)] = initialValue(p.resultType);
    exec(p.body.get());
    // The result is moved out of its cell before the Leave guard clears the cells.
    return p.resultSlot >= 0 ? std::move(frame.cells[size_t(p.resultSlot)]) : SValue();
}

// Finds where a variable or array element lives: locals, globals and array items reached through
// indexes; texts, objects and other kinds give null. owner receives the innermost array indexed,
// and bounds are checked as in evalIndex.
SValue *ScriptInterpreter::storage(const ScriptExpr *e, std::shared_ptr<ScriptArray> *owner)
{
    if (e->kind == ScriptExpr::Local)
        return &local(e->slot);
    if (e->kind == ScriptExpr::Global)
        return &m_globals[size_t(e->slot)];
    if (e->kind == ScriptExpr::Index) {
        SValue *base = storage(e->args[0].get(), owner);
        for (size_t i = 1; base && i < e->args.size(); ++i) {
            if (!base->array)
                return nullptr;
            const qint64 k = eval(e->args[i].get()).v.toInt() - base->array->low;
            if (k < 0 || k >= qint64(base->array->items.size()))
                fail(QStringLiteral("index %1 out of the bounds of %2").arg(k + base->array->low).arg(describe(e->args[0].get())));
            if (owner)
                *owner = base->array;
            base = &base->array->items[size_t(k)];
        }
        return base;
    }
    return nullptr;
}

bool ScriptInterpreter::quietTarget(const ScriptExpr *target)
{
    // A property's object is only reached, not changed, by its own
    // evaluation when it is quiet; the setter itself runs no script.
    return target->kind == ScriptExpr::Member ? target->args[0]->quiet : target->quiet;
}

// Converts to a variable's declared type, calls an object's setter, or writes through indexes; a
// text above MaxText fails fatally before anything is written.
void ScriptInterpreter::assign(const ScriptExpr *target, const SValue &value, SValue *temporary)
{
    if (value.v.type == Value::String && value.v.s.size() > ScriptLimits::MaxText)
        fail(QStringLiteral("text longer than scripts may make"), true);
    switch (target->kind) {
    case ScriptExpr::Local:
    case ScriptExpr::Global:
        if (temporary)
            assignConverted(*storage(target), std::move(*temporary), slotType(target), &m_budget);
        else
            assignConverted(*storage(target), value, slotType(target), &m_budget);
        return;
    case ScriptExpr::Member: {
        Scratch scratch;
        const SValue &base = objectBase(target->args[0].get(), scratch);
        ScriptObject *const o = objectOf(base, target->args[0].get());
        m_budget.charge(ScriptLimits::PropertySteps);
        if (!o->set(target->upper, value, m_context))
            fail(QStringLiteral("cannot set property %1 of %2 (%3)").arg(target->name, describe(target->args[0].get()), o->typeName()));
        return;
    }
    // A bare name can be assigned only as a property of an enclosing with object.
    case ScriptExpr::Name:
        if (target->inWith)
            for (auto it = m_with.rbegin(); it != m_with.rend(); ++it)
                if (it->obj->set(target->upper, value, m_context))
                    return;
        fail(QStringLiteral("%1 cannot be assigned to").arg(target->name));
    case ScriptExpr::Index: {
        // A character of a text variable.
        const ScriptExpr *baseExpr = target->args[0].get();
        if (target->args.size() == 2 && (baseExpr->kind == ScriptExpr::Local || baseExpr->kind == ScriptExpr::Global)) {
            SValue *var = storage(baseExpr);
            if (!var->array && !var->obj && var->v.type == Value::String) {
                // Characters count from 1; only the first character of the value is written, a
                // space when the value is empty.
                const qint64 k = eval(target->args[1].get()).v.toInt();
                if (k < 1 || k > var->v.s.size())
                    fail(QStringLiteral("character index %1 out of range 1..%2").arg(k).arg(var->v.s.size()));
                const QString c = value.v.toString();
                var->v.s[k - 1] = c.isEmpty() ? QChar(u' ') : c.at(0);
                return;
            }
        }
        // An array element; an array value is stored after convertForType with the Variant type.
        if (SValue *slot = storage(target)) {
            *slot = value.array ? convertForType(value, m_variant, &m_budget) : value;
            return;
        }
        // An object's default indexed property (List[i] := ...).
        SValue base = eval(baseExpr);
        // All indexes but the last are read with getIndexed and the last goes to setIndexed, so
        // List[i][j] := v sets item j of List[i].
        for (size_t i = 1; i + 1 < target->args.size(); ++i) {
            SValue out;
            if (!base.obj || !base.obj->getIndexed(eval(target->args[i].get()), &out, m_context))
                fail(QStringLiteral("%1 cannot be indexed").arg(describe(baseExpr)));
            base = out;
        }
        if (!base.obj || !base.obj->setIndexed(eval(target->args.back().get()), value, m_context))
            fail(QStringLiteral("%1 cannot be assigned by index").arg(describe(baseExpr)));
        return;
    }
    default: fail(QStringLiteral("left side cannot be assigned to"));
    }
}

} // namespace Zemv
