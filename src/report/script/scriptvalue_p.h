#pragma once

// Run-time values of layout scripts: the expression language's Value for
// numbers, texts, booleans and dates, plus references to objects (layout
// components, Engine, data sets, string lists) and arrays. Internal to the
// engine.

#include "exprvalue_p.h"

#include <QString>

#include <memory>
#include <vector>

namespace Zemv {

class ScriptContext;
struct SValue;

// An error while a script runs. `fatal` errors (limits) are not caught by
// the script's own try/except, so a script cannot outlast its limits.
struct ScriptFault {
    ScriptFault(QString message, bool fatal = false) : message(std::move(message)), fatal(fatal) {}
    QString message;
    bool fatal = false;
    // Where it happened, filled in by the innermost statement it passes.
    bool located = false;
    int line = 0;
    QString procedure;
};

// What scripts see of an object. get/set/call return false for a name the
// object does not have (the interpreter then names it in its error).
class ScriptObject
{
public:
    virtual ~ScriptObject();
    virtual QString typeName() const = 0;
    virtual bool get(const QString &upperName, SValue *out, ScriptContext &context);
    virtual bool set(const QString &upperName, const SValue &value, ScriptContext &context);
    virtual bool call(const QString &upperName, std::vector<SValue> &args, SValue *out, ScriptContext &context);
    // obj[index] (the default array property); false when it has none.
    virtual bool getIndexed(const SValue &index, SValue *out, ScriptContext &context);
    virtual bool setIndexed(const SValue &index, const SValue &value, ScriptContext &context);
};

struct ScriptArray {
    qint64 low = 0;
    std::vector<SValue> items;
    // Items passed as var parameters of calls still running: their storage
    // must stay where it is, so the array may not be resized meanwhile.
    int pinned = 0;
};

struct SValue {
    Value v;
    std::shared_ptr<ScriptObject> obj;
    std::shared_ptr<ScriptArray> array;

    SValue() = default;
    SValue(const Value &value) : v(value) {}
    SValue(Value &&value) : v(std::move(value)) {}
    static SValue object(std::shared_ptr<ScriptObject> o)
    {
        SValue r;
        r.obj = std::move(o);
        return r;
    }
    bool isObject() const { return bool(obj); }
    bool isArray() const { return bool(array); }
};

class ScriptBudget;

// The value with its arrays copied, those inside arrays too: an array is a
// value, so a copy shares no row with the original. Each item copied is a
// step of `budget`'s; arrays nested past ScriptLimits::MaxArrayDepth fail
// (copies, and letting go of them, go as deep as the nesting).
SValue deepCopy(const SValue &value, ScriptBudget *budget = nullptr);
// The value a variable of that type starts with (0, '', False, an array of them).
SValue initialValue(const struct ScriptType &type);
// The value converted for a variable of that type (arrays are copied:
// Pascal's arrays are values).
SValue convertForType(const SValue &value, const struct ScriptType &type, ScriptBudget *budget = nullptr);
// The same stored into `variable`. A value that needs no conversion is
// copied in place (or moved, from a temporary), without a converted copy
// in between: assignments run once per row.
void assignConverted(SValue &variable, const SValue &value, const struct ScriptType &type, ScriptBudget *budget = nullptr);
void assignConverted(SValue &variable, SValue &&value, const struct ScriptType &type, ScriptBudget *budget = nullptr);

} // namespace Zemv
