#pragma once

// The functions and constants layout scripts may use: the expression
// language's functions (IntToStr, FormatFloat, Copy, Pos, ...) plus those
// scripts need (Inc, Dec, ShowMessage, Set, Get, QuotedStr, StrToIntDef,
// Length of arrays, High, Low, ...). Names that would reach outside the
// layout (files, programs, environment, libraries) are listed only to be
// refused with a clear error. Internal to the engine.

#include "scriptvalue_p.h"

#include <vector>

namespace Zemv {

class ScriptContext;

namespace ScriptBuiltins {

enum Id : int {
    Inc = 1000, Dec, ShowMessage, SetVariable, GetVariable, QuotedStr, StrToIntDef, StrToFloatDef, LengthOf, High,
    Low, SetLength, Assigned, FreeAndNil, IntToStrScript, FloatToStrScript, VarToStrScript, Odd, Sqr, Ceil, Floor,
    UpperCaseChar, Insert, Delete, AnsiUpperCase, AnsiLowerCase, StringOfChar, FormatScript, Sin, Cos, Exp, Ln,
    Pi, Succ, Pred, IntPower, Random, Randomize
};

// A built-in's id (an expression-language Func below 1000, or an Id), or -1.
int find(const QString &upperName);
// True for the names scripts may not call: why, in *reason.
bool refused(const QString &upperName, QString *reason);
// Named constants (True, clRed, haCenter, mrOk, fsBold, ...).
bool constant(const QString &upperName, Value *value);

// Calls a built-in other than Inc and Dec (the interpreter handles those);
// throws ScriptFault on bad arguments.
SValue call(int id, std::vector<SValue> &args, ScriptContext &context);

} // namespace ScriptBuiltins

} // namespace Zemv
