/*
 * Builds, copies and converts the values that script variables hold. initialValue gives a declared
 * type's starting value and fills fixed-bound arrays item by item. deepCopy copies every array
 * level so no two variables share rows; it charges each item to the budget and stops at the
 * nesting limit. convertForType coerces a plain value to a declared base type. assignConverted
 * stores into a variable, copying or moving directly when the value already fits and going through
 * convertForType otherwise. ScriptObject's default members answer false, so an object has only the
 * names its subclass handles.
 */
#include "scriptvalue_p.h"

#include "scriptast_p.h"
#include "scriptlimits_p.h"

namespace Zemv {

ScriptObject::~ScriptObject() = default;
bool ScriptObject::get(const QString &, SValue *, ScriptContext &) { return false; }
bool ScriptObject::set(const QString &, const SValue &, ScriptContext &) { return false; }
bool ScriptObject::call(const QString &, std::vector<SValue> &, SValue *, ScriptContext &) { return false; }
bool ScriptObject::getIndexed(const SValue &, SValue *, ScriptContext &) { return false; }
bool ScriptObject::setIndexed(const SValue &, const SValue &, ScriptContext &) { return false; }

SValue initialValue(const ScriptType &type)
{
    switch (type.base) {
    case ScriptType::Integer: return Value::fromInt(0);
    case ScriptType::Float: return Value::fromFloat(0);
    case ScriptType::String: return Value::fromString(QString());
    case ScriptType::Boolean: return Value::fromBool(false);
    case ScriptType::DateTime: return Value::fromDays(0, Value::DateTime);
    case ScriptType::Array: {
        SValue r;
        r.array = std::make_shared<ScriptArray>();
        r.array->low = type.low;
        // Dynamic arrays, and arrays whose high bound is below the low one, start empty but keep
        // `low`. array[1..3] gives n = 3 items, each the element type's own initial value, so
        // nested arrays are built recursively.
        if (!type.dynamic && type.high >= type.low) {
            const qint64 n = type.high - type.low + 1;
            // The size is checked before reserving. The fault is fatal, so the script's own
            // try/except cannot catch it.
            if (n > ScriptLimits::MaxArrayItems)
                throw ScriptFault{QStringLiteral("array of %1 items is larger than scripts may use").arg(n), true};
            r.array->items.reserve(size_t(n));
            for (qint64 i = 0; i < n; ++i)
                r.array->items.push_back(type.element ? initialValue(*type.element) : SValue());
        }
        return r;
    }
    case ScriptType::Variant:
    case ScriptType::Object: break;
    }
    return SValue();
}

namespace {

SValue copyArrays(const SValue &value, ScriptBudget *budget, int depth)
{
    if (!value.array)
        return value;
    // The outermost array is at depth 0, so an array reached at depth MaxArrayDepth faults before
    // anything at that level is charged or copied.
    if (depth >= ScriptLimits::MaxArrayDepth)
        throw ScriptFault{QStringLiteral("arrays nested deeper than %1").arg(ScriptLimits::MaxArrayDepth), true};
    if (budget)
        budget->charge(qint64(value.array->items.size()));
    // Starting from a copy keeps v and obj; only the array pointer is replaced, with a fresh array
    // holding copied items and the same low bound.
    SValue r = value;
    r.array = std::make_shared<ScriptArray>();
    r.array->low = value.array->low;
    r.array->items.reserve(value.array->items.size());
    for (const SValue &item : value.array->items)
        r.array->items.push_back(copyArrays(item, budget, depth + 1));
    return r;
}

} // namespace

SValue deepCopy(const SValue &value, ScriptBudget *budget)
{
    return copyArrays(value, budget, 0);
}

SValue convertForType(const SValue &value, const ScriptType &type, ScriptBudget *budget)
{
    // An array comes back as a deep copy with v and obj left empty, whatever the target type.
    if (value.array) {
        SValue r;
        r.array = deepCopy(value, budget).array;
        return r;
    }
    // Object references pass through unchanged and shared, for any target type.
    if (value.obj)
        return value;
    const Value &v = value.v;
    switch (type.base) {
    case ScriptType::Integer:
        if (v.type == Value::Int)
            return value;
        // Floats and dates convert through their double in f with saturatedInt; every other kind
        // uses Value's own toInt.
        if (v.type == Value::Float || v.isDateLike())
            return Value::fromInt(saturatedInt(v.f));
        return Value::fromInt(v.toInt());
    case ScriptType::Float:
        if (v.type == Value::Float)
            return value;
        return Value::fromFloat(v.toDouble());
    case ScriptType::String:
        if (v.type == Value::String)
            return value;
        return Value::fromString(v.toString());
    case ScriptType::Boolean:
        if (v.type == Value::Bool)
            return value;
        return Value::fromBool(v.toBool());
    case ScriptType::DateTime:
        if (v.isDateLike())
            return value;
        return Value::fromDays(v.toDouble(), Value::DateTime);
    // Variant, Object and Array targets keep the value as given.
    default: break;
    }
    return value;
}

namespace {

// Whether a plain value is already what a variable of that type holds.
bool fitsType(const SValue &value, const ScriptType &type)
{
    // Arrays never fit, so storing one always takes the copying path in convertForType.
    if (value.array)
        return false;
    if (value.obj)
        return true;
    switch (type.base) {
    case ScriptType::Integer: return value.v.type == Value::Int;
    case ScriptType::Float: return value.v.type == Value::Float;
    case ScriptType::String: return value.v.type == Value::String;
    case ScriptType::Boolean: return value.v.type == Value::Bool;
    case ScriptType::DateTime: return value.v.isDateLike();
    default: return true;
    }
}

} // namespace

void assignConverted(SValue &variable, const SValue &value, const ScriptType &type, ScriptBudget *budget)
{
    if (!fitsType(value, type)) {
        variable = convertForType(value, type, budget);
        return;
    }
    // The array pointer is dropped, so the variable stops sharing any array it held before.
    variable.v = value.v;
    variable.obj = value.obj;
    variable.array.reset();
}

void assignConverted(SValue &variable, SValue &&value, const ScriptType &type, ScriptBudget *budget)
{
    if (!fitsType(value, type)) {
        variable = convertForType(value, type, budget);
        return;
    }
    // Only non-array values reach here, so moving the whole SValue shares no array row.
    variable = std::move(value);
}

} // namespace Zemv
