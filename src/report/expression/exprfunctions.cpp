/*
 * Holds the table of callable functions with their argument bounds and the table of
 * system-variable names, and evaluates operators and function calls on Value. The parser finds a
 * function by its upper-case name through findFunction and checks the argument count against
 * minArgs and maxArgs. callFunc later switches on the Func id stored in the node and evaluates
 * only the arguments that a case asks for. compareValues orders two values, and arith performs + -
 * * / div mod. Text built by concatenation, DUPESTRING, STRINGREPLACE and FORMAT is held to
 * MaxTextLength, and any cut is reported through a flag or env.textCut().
 */
#include "exprfunctions_p.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zemv {

namespace {

// Each entry maps an upper-case name to its Func id and to an inclusive range of argument counts.
// findFunction compares names exactly, so entries must stay in upper case. Several names differ
// from their ids: DUPESTRING maps to F_Replicate and MAXVALUE maps to F_Max2.
const FuncDef funcs[] = {
    {"IIF", F_IIF, 3, 3},           {"FORMATFLOAT", F_FormatFloat, 2, 2}, {"FORMATDATETIME", F_FormatDateTime, 2, 2},
    {"FORMAT", F_Format, 2, 2},     {"INTTOSTR", F_IntToStr, 1, 1},       {"FLOATTOSTR", F_FloatToStr, 1, 1},
    {"STRTOINT", F_StrToInt, 1, 1}, {"STRTOFLOAT", F_StrToFloat, 1, 1},   {"DATETOSTR", F_DateToStr, 1, 1},
    {"TIMETOSTR", F_TimeToStr, 1, 1}, {"DATETIMETOSTR", F_DateTimeToStr, 1, 1}, {"COPY", F_Copy, 2, 3},
    {"POS", F_Pos, 2, 2},           {"LENGTH", F_Length, 1, 1},           {"UPPERCASE", F_UpperCase, 1, 1},
    {"LOWERCASE", F_LowerCase, 1, 1}, {"TRIM", F_Trim, 1, 1},             {"TRIMLEFT", F_TrimLeft, 1, 1},
    {"TRIMRIGHT", F_TrimRight, 1, 1}, {"ROUND", F_Round, 1, 2},           {"TRUNC", F_Trunc, 1, 1},
    {"INT", F_Int, 1, 1},           {"FRAC", F_Frac, 1, 1},               {"ABS", F_Abs, 1, 1},
    {"NOW", F_Now, 0, 0},           {"DATE", F_Date, 0, 0},               {"TIME", F_Time, 0, 0},
    {"CHR", F_Chr, 1, 1},           {"ORD", F_Ord, 1, 1},                 {"NAMECASE", F_NameCase, 1, 1},
    {"STRINGREPLACE", F_StringReplace, 3, 4}, {"SQRT", F_Sqrt, 1, 1},     {"POWER", F_Power, 2, 2},
    {"YEAROF", F_YearOf, 1, 1},     {"MONTHOF", F_MonthOf, 1, 1},         {"DAYOF", F_DayOf, 1, 1},
    {"INCDAY", F_IncDay, 2, 2},     {"STRTODATE", F_StrToDate, 1, 1},     {"ISNULL", F_IsNull, 1, 1},
    {"VARTOSTR", F_VarToStr, 1, 1}, {"STR", F_Str, 1, 1},                 {"VALIDINT", F_ValidInt, 1, 1},
    {"VALIDFLOAT", F_ValidFloat, 1, 1}, {"COMPARETEXT", F_CompareText, 2, 2}, {"DAYOFWEEK", F_DayOfWeek, 1, 1},
    {"LEFTSTR", F_Left, 2, 2},      {"RIGHTSTR", F_Right, 2, 2},          {"MIDSTR", F_Mid, 3, 3},
    {"DUPESTRING", F_Replicate, 2, 2}, {"MAXVALUE", F_Max2, 2, 2},        {"MINVALUE", F_Min2, 2, 2},
    {"RPAD", F_Rpad, 2, 3},         {"LPAD", F_Lpad, 2, 3},               {"INTTOHEX", F_IntToHex, 1, 2},
};

struct SysDef {
    const char *name;
    SysVar v;
};
// Both PAGE# and PAGE lead to the same variable, and the same holds for TOTALPAGES and LINE. The
// lexer keeps a trailing '#' as part of an identifier, so either spelling reaches this table.
const SysDef sysVars[] = {{"DATE", SysVar::Date},         {"TIME", SysVar::Time},
                          {"NOW", SysVar::Now},           {"PAGE#", SysVar::Page},
                          {"PAGE", SysVar::Page},         {"TOTALPAGES#", SysVar::TotalPages},
                          {"TOTALPAGES", SysVar::TotalPages}, {"LINE#", SysVar::Line},
                          {"LINE", SysVar::Line}};

} // namespace

// A linear, case-insensitive scan, so "page#" and "Page#" both match. *v is written only when the
// name is found.
bool lookupSys(const QString &name, SysVar *v)
{
    for (const SysDef &s : sysVars)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            *v = s.v;
            return true;
        }
    return false;
}

// The comparison is exact, so callers must upper-case the name first; the parser's call() does
// this before it looks anything up.
const FuncDef *findFunction(const QString &upperName)
{
    for (const FuncDef &f : funcs)
        if (upperName == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// A reverse lookup from an id back to its table entry; it returns the first match, or null for an
// id that no entry carries.
const FuncDef *findFunction(Func id)
{
    for (const FuncDef &f : funcs)
        if (f.id == id)
            return &f;
    return nullptr;
}

// Returns a negative number, zero or a positive number. Two texts compare case-sensitively with
// QString::compare. A text against a null compares their text forms. A number against a text that
// parses as a number, such as 10 against '9', falls through to the numeric path and gives 1.
// Against 'abc' it compares the two text forms instead.
int compareValues(const Value &a, const Value &b)
{
    if (a.type == Value::String || b.type == Value::String) {
        if (a.type == Value::String && b.type == Value::String)
            return a.s.compare(b.s);
        if (a.isNull() || b.isNull())
            return a.toString().compare(b.toString());
        // Number against text: compare numerically when the text is a number.
        bool ok = false;
        const QString &txt = a.type == Value::String ? a.s : b.s;
        txt.trimmed().toDouble(&ok);
        if (!ok)
            return a.toString().compare(b.toString());
    }
    // Reached only when neither value is text, or when the text parsed as a number. A null sorts
    // below every other value, and two nulls are equal.
    if (a.isNull() && b.isNull())
        return 0;
    if (a.isNull())
        return -1;
    if (b.isNull())
        return 1;
    // Two Ints are compared as integers, because converting qint64 values beyond 2^53 to double
    // would make distinct values look equal.
    if (a.type == Value::Int && b.type == Value::Int)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

Value arith(quint8 op, const Value &a, const Value &b, bool *cut)
{
    // Add with a text on either side joins the two text forms, so a number plus a text gives a
    // text and never a sum.
    if (op == Add && (a.type == Value::String || b.type == Value::String)) {
        // Concatenation doubles a text per step (a variable adding itself to
        // itself): results are cut at a size no printout needs.
        QString s = a.toString();
        // When the left text alone already reaches the limit, it is returned cut to the limit.
        // *cut reports true only when something was really dropped: either the left text was
        // longer than the limit or the right text was not empty.
        if (s.size() >= MaxTextLength) {
            if (cut)
                *cut = s.size() > MaxTextLength || !b.toString().isEmpty();
            return Value::fromString(s.left(MaxTextLength));
        }
        b.appendTo(s);
        if (s.size() > MaxTextLength) {
            s.truncate(MaxTextLength);
            if (cut)
                *cut = true;
        }
        return Value::fromString(s);
    }
    if (a.isNull() && b.isNull())
        return Value();
    // Both operands are converted with toInt, even floats.
    if (op == IntDiv || op == Mod) {
        // Division by zero gives Null; the one quotient that does not fit
        // (the smallest integer div -1) becomes a float instead of a trap.
        const qint64 x = a.toInt(), y = b.toInt();
        if (y == 0)
            return Value();
        // The y == -1 case is handled apart because x % -1 and x / -1 both overflow for the
        // smallest qint64. Mod gives 0, and div negates, so 7 div -1 gives -7.
        if (y == -1)
            return op == Mod ? Value::fromInt(0)
                             : x == std::numeric_limits<qint64>::min() ? Value::fromFloat(-double(x))
                                                                       : Value::fromInt(-x);
        // C++ truncates toward zero: -7 div 2 gives -3 and -7 mod 2 gives -1.
        return Value::fromInt(op == IntDiv ? x / y : x % y);
    }
    // Null and Bool count as integers here. Div always takes the float path, so 7 / 2 gives 3.5
    // and not 3.
    const bool ints = (a.type == Value::Int || a.isNull() || a.type == Value::Bool)
                      && (b.type == Value::Int || b.isNull() || b.type == Value::Bool);
    if (ints && op != Div) {
        // Integers that overflow carry on as floats.
        const qint64 x = a.toInt(), y = b.toInt();
        qint64 r = 0;
        // Only Add, Sub and Mul reach this line, since Div is excluded above and IntDiv and Mod
        // have already returned. If the result overflows, r is ignored and the float path below
        // recomputes it.
        const bool over = op == Add ? __builtin_add_overflow(x, y, &r)
                          : op == Sub ? __builtin_sub_overflow(x, y, &r)
                                      : __builtin_mul_overflow(x, y, &r);
        if (!over)
            return Value::fromInt(r);
    }
    const double x = a.toDouble(), y = b.toDouble();
    double r = 0;
    switch (op) {
    case Add: r = x + y; break;
    case Sub: r = x - y; break;
    case Mul: r = x * y; break;
    // Any division by zero, 0 / 0 included, gives Null and not inf or NaN.
    case Div: if (y == 0) return Value(); r = x / y; break;
    }
    // Date plus a number stays a date; date minus date is a number.
    if ((op == Add || op == Sub) && a.isDateLike() && !b.isDateLike())
        return Value::fromDays(r, a.type);
    // A number minus a date is not handled by either branch and gives a plain float.
    if (op == Add && b.isDateLike() && !a.isDateLike())
        return Value::fromDays(r, b.type);
    return Value::fromFloat(r);
}

namespace {
// Rounds halves away from zero: 2.5 gives 3, and -2.5 gives -floor(3), which is -3.
double roundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// `text` repeated `count` times, at most MaxTextLength characters.
QString cappedRepeat(const QString &text, qint64 count, bool *cut)
{
    // A zero or negative count, or an empty text, gives an empty result and leaves *cut untouched.
    if (count <= 0 || text.isEmpty())
        return QString();
    const qint64 fits = MaxTextLength / text.size();
    if (count <= fits)
        return text.repeated(qsizetype(count));
    *cut = true;
    QString out = text.repeated(qsizetype(fits));
    out += QStringView(text).left(MaxTextLength - out.size());
    return out;
}

// QString::replace, with the result held to MaxTextLength characters (a
// long replacement for a frequent text multiplies).
QString cappedReplace(const QString &text, const QString &before, const QString &after, Qt::CaseSensitivity cs,
                      bool *cut)
{
    // Predicts how many replacements QString::replace will make. An empty pattern matches in each
    // of the size()+1 gaps between characters.
    const qint64 hits = before.isEmpty() ? text.size() + 1 : text.count(before, cs);
    // The predicted length is the old length plus hits times the change in size. For example, 10
    // characters with 4 hits of a 1-character pattern replaced by 3 characters gives 10 + 4*2 =
    // 18. Within the limit, the plain replace is used.
    if (qint64(text.size()) + hits * (qint64(after.size()) - before.size()) <= MaxTextLength) {
        QString s = text;
        return s.replace(before, after, cs);
    }
    *cut = true;
    QString out;
    qsizetype from = 0;
    // Builds the result piece by piece and stops as soon as it reaches the limit, so a huge result
    // is never built in memory.
    while (out.size() < MaxTextLength) {
        const qsizetype at = before.isEmpty() ? (from <= text.size() ? from : -1) : text.indexOf(before, from, cs);
        if (at < 0) {
            out += QStringView(text).mid(from);
            break;
        }
        out += QStringView(text).mid(from, at - from);
        out += after;
        // With an empty pattern, 'after' is inserted before each character and once more at the
        // end. from then moves one past the end, at becomes -1, and the loop finishes.
        if (before.isEmpty()) {
            if (at < text.size())
                out += text.at(at);
            from = at + 1;
        } else {
            from = at + before.size();
        }
    }
    // The last appended piece may run past the limit, so the result is cut to the limit here.
    out.truncate(MaxTextLength);
    return out;
}
} // namespace

// arg(i) evaluates argument i only when it is called, and again on every call. Argument counts
// were checked against the table when the expression was parsed, so indices below minArgs exist;
// optional arguments are guarded by argc.
Value callFunc(const ExprNode *n, ExprEnv &env)
{
    auto arg = [&](int i) { return Expression::evaluateNode(n->args[size_t(i)].get(), env); };
    const int argc = int(n->args.size());
    switch (Func(n->op)) {
    // Only the chosen branch is evaluated, so the other branch may hold an expression that would
    // fail.
    case F_IIF: return arg(0).toBool() ? arg(1) : arg(2);
    case F_FormatFloat: return Value::fromString(ValueFormat::formatFloat(arg(0).toString(), arg(1).toDouble(), env.formatLocale()));
    case F_FormatDateTime: return Value::fromString(ValueFormat::formatDateTime(arg(0).toString(), arg(1).toDouble(), env.formatLocale()));
    case F_Format: {
        bool cut = false;
        const QString s = ValueFormat::formatPrintf(arg(0).toString(), arg(1), env.formatLocale(), &cut);
        if (cut)
            env.textCut();
        return Value::fromString(s);
    }
    case F_IntToStr: return Value::fromString(QString::number(arg(0).toInt()));
    case F_FloatToStr: return Value::fromString(Value::fromFloat(arg(0).toDouble()).toString());
    case F_StrToInt: return Value::fromInt(arg(0).toInt());
    case F_StrToFloat: return Value::fromFloat(arg(0).toDouble());
    case F_DateToStr: return Value::fromString(ValueFormat::shortDate(Value::fromDays(arg(0).toDouble(), Value::Date), env.formatLocale()));
    case F_TimeToStr: return Value::fromString(ValueFormat::shortDate(Value::fromDays(arg(0).toDouble(), Value::Time), env.formatLocale()));
    case F_DateTimeToStr: return Value::fromString(ValueFormat::shortDate(Value::fromDays(arg(0).toDouble(), Value::DateTime), env.formatLocale()));
    // COPY(s, start [, count]) uses a 1-based start, and a start below 1 counts as 1.
    // COPY('abcdef', 2, 3) calls mid(1, 3) and gives 'bcd'. A count of zero or less gives an empty
    // text, and a start past the end also gives an empty text.
    case F_Copy: {
        const QString s = arg(0).toString();
        const qint64 from = std::max<qint64>(1, arg(1).toInt());
        const qint64 cnt = argc > 2 ? arg(2).toInt() : s.size();
        return Value::fromString(cnt <= 0 ? QString() : s.mid(from - 1, cnt));
    }
    // POS(sub, s) returns a 1-based position; a missing sub gives indexOf -1 + 1, which is 0.
    case F_Pos: return Value::fromInt(arg(1).toString().indexOf(arg(0).toString()) + 1);
    case F_Length: return Value::fromInt(arg(0).toString().size());
    case F_UpperCase: return Value::fromString(arg(0).toString().toUpper());
    case F_LowerCase: return Value::fromString(arg(0).toString().toLower());
    case F_Trim: return Value::fromString(arg(0).toString().trimmed());
    case F_TrimLeft: {
        QString s = arg(0).toString();
        // Leading characters are dropped while QChar::isSpace holds, tabs and line breaks
        // included.
        int k = 0;
        while (k < s.size() && s.at(k).isSpace()) ++k;
        return Value::fromString(s.mid(k));
    }
    case F_TrimRight: {
        QString s = arg(0).toString();
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        return Value::fromString(s);
    }
    case F_Round: {
        if (argc > 1) {
            // With a digits argument the result is a float: ROUND(1.25, 1) computes 12.5, rounds
            // it to 13, and divides by 10 to give 1.3.
            const double p = std::pow(10.0, double(arg(1).toInt()));
            return Value::fromFloat(roundHalfAway(arg(0).toDouble() * p) / p);
        }
        // Without digits the result is an Int.
        return Value::fromInt(saturatedInt(roundHalfAway(arg(0).toDouble())));
    }
    // TRUNC gives an Int and INT gives a float, both rounded toward zero, so -2.7 becomes -2.
    case F_Trunc: return Value::fromInt(saturatedInt(std::trunc(arg(0).toDouble())));
    case F_Int: return Value::fromFloat(std::trunc(arg(0).toDouble()));
    // FRAC keeps the sign: -2.75 gives -0.75.
    case F_Frac: { const double d = arg(0).toDouble(); return Value::fromFloat(d - std::trunc(d)); }
    // An Int argument stays an Int; every other argument becomes a float.
    case F_Abs: { const Value v = arg(0); return v.type == Value::Int ? Value::fromInt(std::llabs(v.i)) : Value::fromFloat(std::fabs(v.toDouble())); }
    // NOW(), DATE() and TIME() give the same values as the system variables of the same names.
    case F_Now: return env.system(SysVar::Now);
    case F_Date: return env.system(SysVar::Date);
    case F_Time: return env.system(SysVar::Time);
    // The code is cut to 16 bits by the char16_t cast, giving a single UTF-16 unit.
    case F_Chr: return Value::fromString(QString(QChar(char16_t(arg(0).toInt()))));
    // ORD returns the first UTF-16 unit, or 0 for an empty text.
    case F_Ord: { const QString s = arg(0).toString(); return Value::fromInt(s.isEmpty() ? 0 : s.at(0).unicode()); }
    // Lowers the whole text, then raises each letter that follows a non-letter. "o'neil smith"
    // becomes "O'Neil Smith".
    case F_NameCase: {
        QString s = arg(0).toString().toLower();
        bool start = true;
        for (QChar &c : s) {
            if (start && c.isLetter()) c = c.toUpper();
            start = !c.isLetter();
        }
        return Value::fromString(s);
    }
    case F_StringReplace: {
        const QString s = arg(0).toString();
        // STRINGREPLACE(s, old, new [, flag]) replaces every occurrence. A nonzero fourth argument
        // makes the match case-insensitive.
        const bool ci = argc > 3 && arg(3).toInt() != 0;
        bool cut = false;
        const QString r = cappedReplace(s, arg(1).toString(), arg(2).toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive, &cut);
        if (cut)
            env.textCut();
        return Value::fromString(r);
    }
    case F_Sqrt: return Value::fromFloat(std::sqrt(arg(0).toDouble()));
    case F_Power: return Value::fromFloat(std::pow(arg(0).toDouble(), arg(1).toDouble()));
    case F_YearOf: return Value::fromInt(dateTimeFromDays(arg(0).toDouble()).date().year());
    case F_MonthOf: return Value::fromInt(dateTimeFromDays(arg(0).toDouble()).date().month());
    case F_DayOf: return Value::fromInt(dateTimeFromDays(arg(0).toDouble()).date().day());
    // Qt numbers the days Monday 1 to Sunday 7. The % 7 + 1 turns that into Sunday 1, Monday 2 and
    // so on up to Saturday 7.
    case F_DayOfWeek: return Value::fromInt(dateTimeFromDays(arg(0).toDouble()).date().dayOfWeek() % 7 + 1);
    // Adds whole days, since the count goes through toInt. The result keeps the Date, Time or
    // DateTime type of a date-like first argument, and otherwise becomes a Date.
    case F_IncDay: { const Value d = arg(0); return Value::fromDays(d.toDouble() + double(arg(1).toInt()), d.isDateLike() ? d.type : Value::Date); }
    case F_StrToDate: {
        const QString s = arg(0).toString().trimmed();
        // Tries ISO form first, then day.month.year with dots, then month/day/year with slashes. A
        // text that matches none of them gives Null.
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("MM/dd/yyyy"));
        return d.isValid() ? Value::fromDays(daysFromDate(d), Value::Date) : Value();
    }
    case F_IsNull: return Value::fromBool(arg(0).isNull());
    case F_VarToStr:
    case F_Str: return Value::fromString(arg(0).toString());
    case F_ValidInt: { bool ok = false; arg(0).toString().trimmed().toLongLong(&ok); return Value::fromBool(ok); }
    case F_ValidFloat: { bool ok = false; arg(0).toString().trimmed().toDouble(&ok); return Value::fromBool(ok); }
    // Any negative, zero or positive integer may come back, not only -1, 0 or 1.
    case F_CompareText: return Value::fromInt(arg(0).toString().compare(arg(1).toString(), Qt::CaseInsensitive));
    case F_Left: return Value::fromString(arg(0).toString().left(arg(1).toInt()));
    case F_Right: return Value::fromString(arg(0).toString().right(arg(1).toInt()));
    // MIDSTR(s, start, count) uses a 1-based start, and a start below 1 counts as 1.
    case F_Mid: return Value::fromString(arg(0).toString().mid(std::max<qint64>(0, arg(1).toInt() - 1), arg(2).toInt()));
    case F_Replicate: {
        bool cut = false;
        // The count is clamped to 0..10000 before cappedRepeat limits the length as well.
        const QString r = cappedRepeat(arg(0).toString(), std::clamp<qint64>(arg(1).toInt(), 0, 10000), &cut);
        if (cut)
            env.textCut();
        return Value::fromString(r);
    }
    // A tie returns the first argument. Because compareValues is used, a null loses to any value
    // in MAXVALUE and wins in MINVALUE.
    case F_Max2: { const Value a = arg(0), b = arg(1); return compareValues(a, b) >= 0 ? a : b; }
    case F_Min2: { const Value a = arg(0), b = arg(1); return compareValues(a, b) <= 0 ? a : b; }
    case F_Rpad:
    case F_Lpad: {
        const QString s = arg(0).toString();
        // The width is clamped to 0..10000. Only the first character of the pad text is used, and
        // an empty pad means a space. A text already longer than the width is kept whole, so
        // LPAD('7', 3, '0') gives '007'.
        const int w = int(std::clamp<qint64>(arg(1).toInt(), 0, 10000));
        const QString pad = argc > 2 ? arg(2).toString() : QStringLiteral(" ");
        const QChar pc = pad.isEmpty() ? QLatin1Char(' ') : pad.at(0);
        return Value::fromString(Func(n->op) == F_Rpad ? s.leftJustified(w, pc) : s.rightJustified(w, pc));
    }
    case F_IntToHex: {
        // Gives upper-case hex with no prefix. An optional width, clamped to 0..64, pads with
        // zeros on the left, so 255 with width 4 gives '00FF'.
        QString s = QString::number(arg(0).toInt(), 16).toUpper();
        if (argc > 1) s = s.rightJustified(int(std::clamp<qint64>(arg(1).toInt(), 0, 64)), QLatin1Char('0'));
        return Value::fromString(s);
    }
    }
    // Reached only for an id that has no case above; the result is Null.
    return Value();
}

} // namespace Zemv
