#pragma once

// Runs a compiled layout script: the main block and the procedures bound to
// events, walking the trees the parser made. Every statement and loop turn
// counts against the limits; errors come back as a Status naming the
// procedure, line and event. Internal to the engine.

#include "core/result.h"
#include "scriptast_p.h"
#include "scriptlimits_p.h"
#include "scriptvalue_p.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Zemv {

class ScriptContext;

// Argument lists for calls, one per nesting level, kept between calls so
// that a handler calling IntToStr once per row allocates nothing for it.
class ArgumentLists
{
    struct Lists {
        std::vector<SValue> values;
        std::vector<SValue *> refs;
    };

public:
    // The lists of one call, empty, given back (emptied) when it ends.
    class Lease
    {
    public:
        explicit Lease(ArgumentLists &lists);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        std::vector<SValue> &values() { return m_taken.values; }
        std::vector<SValue *> &refs() { return m_taken.refs; }

    private:
        ArgumentLists &m_lists;
        Lists &m_taken;
    };

private:
    Lists &take();
    std::vector<std::unique_ptr<Lists>> m_lists;
    size_t m_used = 0;
};

class ScriptInterpreter
{
public:
    ScriptInterpreter(std::shared_ptr<const ScriptProgram> program, ScriptContext &context);
    ~ScriptInterpreter();

    // Global variables and constants to their declared values (each pass
    // starts the same), then the main block.
    Status start();
    // Keeps the global variables' values (deep: arrays are copied), and puts
    // them back, so that each pass after the dialogs starts from them.
    void saveGlobals();
    void restoreGlobals();
    // The procedure `index` with the event's sender as its one argument (if
    // it takes one); `event` names the event in an error ("Memo1.OnBeforePrint").
    Status runHandler(int index, const SValue &sender, const std::function<QString()> &event);
    qint64 steps() const { return m_budget.spent(); }

private:
    enum class Flow { Normal, Exit, Break, Continue };
    struct Frame {
        const ScriptProcedure *proc = nullptr;
        const std::vector<ScriptType> *types = nullptr; // of its slots
        std::vector<SValue> cells;
        std::vector<SValue *> refs; // var parameters: the caller's storage
        std::vector<std::shared_ptr<ScriptArray>> keepAlive;
    };

    template <typename Run>
    Status guarded(const std::function<QString()> &event, Run run);
    // One step of work; a fault once the budget is spent.
    void step()
    {
        m_budget.charge(1);
        m_budget.check();
    }
    Flow exec(const ScriptStmt *s);
    Flow execBody(const std::vector<ScriptStmtPtr> &body);
    Flow execFor(const ScriptStmt *s);
    Flow execCase(const ScriptStmt *s);
    Flow execTry(const ScriptStmt *s);
    SValue eval(const ScriptExpr *e);
    // Room for a value evaluated on the way, made only when it is needed:
    // most operands are variables and constants read in place.
    using Scratch = std::optional<SValue>;
    // e evaluated into `scratch` (whatever it held is let go).
    const SValue &evaluated(const ScriptExpr *e, Scratch &scratch) { return scratch.emplace(eval(e)); }
    // The value of e where it lies when e is a constant, a variable or a
    // layout object's name (no copy), else e evaluated into `scratch`. The
    // reference holds only until something that is not quiet runs.
    const SValue &value(const ScriptExpr *e, Scratch &scratch);
    // The object e names, for a property or method: as value(), but a
    // variable is copied, so that the object outlives a call that changes
    // the variable (a property that prints runs other handlers).
    const SValue &objectBase(const ScriptExpr *e, Scratch &scratch);
    SValue evalName(const ScriptExpr *e);
    SValue evalMember(const ScriptExpr *e);
    SValue evalIndex(const ScriptExpr *e);
    SValue evalCall(const ScriptExpr *e);
    Value evalBinary(const ScriptExpr *e);
    Value evalUnary(const ScriptExpr *e);
    Value evalSet(const ScriptExpr *e);
    bool inSet(const Value &v, const ScriptExpr *set);
    // values[i] for value parameters, refs[i] (non-null) for var parameters.
    SValue callProcedure(int index, SValue *const *refs, SValue *values,
                         std::vector<std::shared_ptr<ScriptArray>> keepAlive = {});
    SValue callBuiltinWithVariable(const ScriptExpr *e);
    // A call's steps, with the texts passed to it.
    void chargeCall(const std::vector<SValue> &args);
    // `temporary` (the value itself, when the caller no longer needs it)
    // is moved into a variable rather than copied.
    void assign(const ScriptExpr *target, const SValue &value, SValue *temporary = nullptr);
    // Whether evaluating what an assignment to target evaluates (indexes,
    // an object) leaves variables as they were.
    static bool quietTarget(const ScriptExpr *target);
    // The storage of a variable or array element; null for anything else.
    SValue *storage(const ScriptExpr *e, std::shared_ptr<ScriptArray> *owner = nullptr);
    SValue &local(int slot);
    const ScriptType &slotType(const ScriptExpr *e) const;
    ScriptObject *objectOf(const SValue &v, const ScriptExpr *where);
    static QString describe(const ScriptExpr *e);

    std::shared_ptr<const ScriptProgram> m_program;
    ScriptContext &m_context;
    std::vector<SValue> m_globals;
    std::vector<SValue> m_savedGlobals;
    std::vector<std::vector<ScriptType>> m_slotTypes; // per procedure
    Frame *m_frame = nullptr;
    // One frame per call depth, kept between calls: a handler run once per
    // row then allocates nothing for its locals.
    std::vector<std::unique_ptr<Frame>> m_frames;
    int m_depth = 0;
    int m_running = 0; // handlers running, one inside the other
    std::vector<SValue> m_with;
    ArgumentLists m_arguments;
    ScriptBudget &m_budget;
    const ScriptType m_variant;
};

} // namespace Zemv
