#pragma once

// The functions and operators of the expression language: one table of the
// functions a layout may call (names, argument counts), the system variables,
// and the evaluation of operators and calls. Internal to the engine.

#include "expression_p.h"

namespace Zemv {

enum BinOp : quint8 { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor };
enum UnOp : quint8 { Neg, Not };

enum Func : quint8 {
    F_IIF, F_FormatFloat, F_FormatDateTime, F_Format, F_IntToStr, F_FloatToStr, F_StrToInt, F_StrToFloat,
    F_DateToStr, F_TimeToStr, F_DateTimeToStr, F_Copy, F_Pos, F_Length, F_UpperCase, F_LowerCase, F_Trim,
    F_TrimLeft, F_TrimRight, F_Round, F_Trunc, F_Int, F_Frac, F_Abs, F_Now, F_Date, F_Time, F_Chr, F_Ord,
    F_NameCase, F_StringReplace, F_Sqrt, F_Power, F_YearOf, F_MonthOf, F_DayOf, F_IncDay, F_StrToDate,
    F_IsNull, F_VarToStr, F_Str, F_ValidInt, F_ValidFloat, F_CompareText, F_DayOfWeek, F_Left, F_Right,
    F_Mid, F_Replicate, F_Max2, F_Min2, F_Rpad, F_Lpad, F_IntToHex
};

struct FuncDef {
    const char *name;
    Func id;
    int minArgs, maxArgs;
};

// The function of that name (upper case), or null: nothing else can be called.
const FuncDef *findFunction(const QString &upperName);
const FuncDef *findFunction(Func id);
// The system variable of that name (any letter case).
bool lookupSys(const QString &name, SysVar *v);

// Ordering of two values: numbers as numbers, texts as texts, a number
// against a numeric text as numbers; null sorts first.
int compareValues(const Value &a, const Value &b);
// + - * / div mod on two values (text + anything concatenates; dates stay dates).
// *cut: a concatenation was cut at MaxTextLength.
Value arith(quint8 op, const Value &a, const Value &b, bool *cut = nullptr);
// Evaluates a Call node.
Value callFunc(const ExprNode *n, ExprEnv &env);

} // namespace Zemv
