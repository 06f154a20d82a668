#include "scriptbuiltins_p.h"

#include "exprfunctions_p.h"
#include "scriptcontext_p.h"
#include "scriptlimits_p.h"

#include <array>

#include <QDateTime>

#include <cmath>

namespace Zemv {

namespace {

struct Named {
    const char *name;
    int id;
};

const Named scriptOwn[] = {
    {"INC", ScriptBuiltins::Inc}, {"DEC", ScriptBuiltins::Dec}, {"SHOWMESSAGE", ScriptBuiltins::ShowMessage},
    {"SET", ScriptBuiltins::SetVariable}, {"GET", ScriptBuiltins::GetVariable}, {"QUOTEDSTR", ScriptBuiltins::QuotedStr},
    {"STRTOINTDEF", ScriptBuiltins::StrToIntDef}, {"STRTOFLOATDEF", ScriptBuiltins::StrToFloatDef},
    {"LENGTH", ScriptBuiltins::LengthOf}, {"HIGH", ScriptBuiltins::High}, {"LOW", ScriptBuiltins::Low},
    {"SETLENGTH", ScriptBuiltins::SetLength}, {"ASSIGNED", ScriptBuiltins::Assigned},
    {"FREEANDNIL", ScriptBuiltins::FreeAndNil}, {"INTTOSTR", ScriptBuiltins::IntToStrScript},
    {"FLOATTOSTR", ScriptBuiltins::FloatToStrScript}, {"VARTOSTR", ScriptBuiltins::VarToStrScript},
    {"ODD", ScriptBuiltins::Odd}, {"SQR", ScriptBuiltins::Sqr}, {"CEIL", ScriptBuiltins::Ceil},
    {"FLOOR", ScriptBuiltins::Floor}, {"UPCASE", ScriptBuiltins::UpperCaseChar}, {"INSERT", ScriptBuiltins::Insert},
    {"DELETE", ScriptBuiltins::Delete}, {"ANSIUPPERCASE", ScriptBuiltins::AnsiUpperCase},
    {"ANSILOWERCASE", ScriptBuiltins::AnsiLowerCase}, {"STRINGOFCHAR", ScriptBuiltins::StringOfChar},
    {"SIN", ScriptBuiltins::Sin}, {"COS", ScriptBuiltins::Cos}, {"EXP", ScriptBuiltins::Exp}, {"LN", ScriptBuiltins::Ln},
    {"PI", ScriptBuiltins::Pi}, {"SUCC", ScriptBuiltins::Succ}, {"PRED", ScriptBuiltins::Pred},
    {"INTPOWER", ScriptBuiltins::IntPower},
};

// What would take a script outside its layout and data.
const char *const refusedNames[] = {
    "SAVETOFILE", "LOADFROMFILE", "SAVETOSTREAM", "LOADFROMSTREAM", "FILEEXISTS", "DIRECTORYEXISTS", "DELETEFILE",
    "RENAMEFILE", "CREATEDIR", "FORCEDIRECTORIES", "REMOVEDIR", "ASSIGNFILE", "REWRITE", "RESET", "APPEND",
    "CLOSEFILE", "WRITELN", "READLN", "WRITE", "READ", "FILECREATE", "FILEOPEN", "FILEWRITE", "FILEREAD",
    "EXEC", "SHELLEXECUTE", "WINEXEC", "CREATEPROCESS", "CREATEOLEOBJECT", "GETACTIVEOLEOBJECT",
    "GETENVIRONMENTVARIABLE", "GETENV", "LOADLIBRARY", "GETPROCADDRESS", "CLIPBOARD", "TFILESTREAM",
    "TMEMORYSTREAM", "TINIFILE", "TREGISTRY", "TSEARCHREC", "FINDFIRST", "TCLIPBOARD", "SLEEP", "HALT",
    "APPLICATION", "RANDOM", "RANDOMIZE",
};

struct NamedConstant {
    const char *name;
    qint64 value;
};

const NamedConstant constants[] = {
    {"CLBLACK", 0x000000}, {"CLMAROON", 0x000080}, {"CLGREEN", 0x008000}, {"CLOLIVE", 0x008080},
    {"CLNAVY", 0x800000}, {"CLPURPLE", 0x800080}, {"CLTEAL", 0x808000}, {"CLGRAY", 0x808080},
    {"CLGREY", 0x808080}, {"CLSILVER", 0xC0C0C0}, {"CLRED", 0x0000FF}, {"CLLIME", 0x00FF00},
    {"CLYELLOW", 0x00FFFF}, {"CLBLUE", 0xFF0000}, {"CLFUCHSIA", 0xFF00FF}, {"CLAQUA", 0xFFFF00},
    {"CLWHITE", 0xFFFFFF}, {"CLNONE", 0x1FFFFFFF}, {"CLTRANSPARENT", 0x1FFFFFFF}, {"CLWINDOW", -16777211},
    {"CLWINDOWTEXT", -16777208}, {"CLBTNFACE", -16777201},
    {"HALEFT", 0}, {"HARIGHT", 1}, {"HACENTER", 2}, {"HABLOCK", 3},
    {"VATOP", 0}, {"VABOTTOM", 1}, {"VACENTER", 2},
    {"FSBOLD", 0}, {"FSITALIC", 1}, {"FSUNDERLINE", 2}, {"FSSTRIKEOUT", 3},
    {"FTLEFT", 0}, {"FTRIGHT", 1}, {"FTTOP", 2}, {"FTBOTTOM", 3},
    {"MRNONE", 0}, {"MROK", 1}, {"MRCANCEL", 2}, {"MRABORT", 3}, {"MRRETRY", 4}, {"MRIGNORE", 5},
    {"MRYES", 6}, {"MRNO", 7}, {"MAXINT", 2147483647},
};

class NoEnv : public ExprEnv
{
public:
    Value field(int, int) override { return {}; }
    Value variable(int) override { return {}; }
    Value system(SysVar) override { return {}; }
    Value aggregate(int) override { return {}; }
};

[[noreturn]] void fail(const QString &m) { ScriptContext::fail(m); }

Value checkedText(QString s)
{
    if (s.size() > ScriptLimits::MaxText)
        ScriptContext::fail(QStringLiteral("text of %1 characters is longer than scripts may make").arg(s.size()), true);
    return Value::fromString(s);
}

QString numberText(const Value &v)
{
    if (v.type == Value::Float) {
        const double d = v.f;
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

} // namespace

int ScriptBuiltins::find(const QString &upperName)
{
    for (const Named &n : scriptOwn)
        if (upperName == QLatin1String(n.name))
            return n.id;
    if (const FuncDef *f = findFunction(upperName))
        return int(f->id);
    return -1;
}

bool ScriptBuiltins::refused(const QString &upperName, QString *reason)
{
    for (const char *r : refusedNames)
        if (upperName == QLatin1String(r)) {
            *reason = upperName == QLatin1String("RANDOM") || upperName == QLatin1String("RANDOMIZE")
                          ? QStringLiteral("a report prints the same every time: there is no random number in layout scripts")
                          : QStringLiteral("layout scripts reach no files, programs, network, environment, clipboard or libraries");
            return true;
        }
    return false;
}

bool ScriptBuiltins::constant(const QString &upperName, Value *value)
{
    if (upperName == QLatin1String("TRUE") || upperName == QLatin1String("FALSE")) {
        *value = Value::fromBool(upperName == QLatin1String("TRUE"));
        return true;
    }
    if (upperName == QLatin1String("NIL") || upperName == QLatin1String("NULL") || upperName == QLatin1String("UNASSIGNED")) {
        *value = Value();
        return true;
    }
    for (const NamedConstant &c : constants)
        if (upperName == QLatin1String(c.name)) {
            *value = Value::fromInt(c.value);
            return true;
        }
    return false;
}

SValue ScriptBuiltins::call(int id, std::vector<SValue> &args, ScriptContext &context)
{
    auto need = [&](size_t lo, size_t hi) {
        if (args.size() < lo || args.size() > hi)
            fail(QStringLiteral("wrong number of arguments (%1)").arg(args.size()));
    };
    auto arg = [&](size_t i) -> const Value & { return args[i].v; };
    if (id < 1000) {
        // The expression language's functions: same results in texts and
        // scripts. Its parser checks the number of arguments; a script's
        // call is checked here, when it runs.
        const FuncDef *def = findFunction(Func(id));
        if (!def)
            fail(QStringLiteral("unknown function"));
        if (int(args.size()) < def->minArgs || int(args.size()) > def->maxArgs)
            fail(def->minArgs == def->maxArgs
                     ? QStringLiteral("%1 takes %2 argument(s), not %3").arg(QLatin1String(def->name)).arg(def->minArgs).arg(args.size())
                     : QStringLiteral("%1 takes %2 to %3 arguments, not %4")
                           .arg(QLatin1String(def->name)).arg(def->minArgs).arg(def->maxArgs).arg(args.size()));
        for (const SValue &a : args)
            if (a.isObject() || a.isArray())
                fail(QStringLiteral("an object or array cannot be passed here"));
        // A call node per number of arguments, kept: a handler calls these
        // once per row, and the call never comes back here while it runs.
        static thread_local std::array<ExprNode, 6> calls;
        ExprNode fresh;
        ExprNode &n = args.size() < calls.size() ? calls[args.size()] : fresh;
        n.kind = ExprNode::Call;
        n.op = quint8(id);
        while (n.args.size() < args.size())
            n.args.push_back(std::make_unique<ExprNode>());
        for (size_t i = 0; i < args.size(); ++i)
            n.args[i]->constant = args[i].v;
        NoEnv env;
        Value r = callFunc(&n, env);
        for (const auto &c : n.args)
            c->constant = Value();
        if (r.type == Value::String)
            return checkedText(std::move(r.s));
        return r;
    }
    switch (id) {
    case ShowMessage:
        need(1, 1);
        context.message(arg(0).toString());
        return {};
    case SetVariable:
        need(2, 2);
        context.setVariable(arg(0).toString(), arg(1));
        return {};
    case GetVariable: {
        need(1, 1);
        Value v;
        if (context.variable(arg(0).toString(), &v))
            return v;
        return context.layoutValue(arg(0).toString());
    }
    case QuotedStr: {
        need(1, 1);
        QString s = arg(0).toString();
        s.replace(QLatin1Char('\''), QLatin1String("''"));
        return checkedText(QLatin1Char('\'') + s + QLatin1Char('\''));
    }
    case StrToIntDef: {
        need(2, 2);
        bool ok = false;
        const qint64 v = arg(0).toString().trimmed().toLongLong(&ok);
        return Value::fromInt(ok ? v : arg(1).toInt());
    }
    case StrToFloatDef: {
        need(2, 2);
        bool ok = false;
        const double v = arg(0).toString().trimmed().toDouble(&ok);
        return Value::fromFloat(ok ? v : arg(1).toDouble());
    }
    case LengthOf:
        need(1, 1);
        if (args[0].isArray())
            return Value::fromInt(qint64(args[0].array->items.size()));
        return Value::fromInt(arg(0).toString().size());
    case High:
    case Low:
        need(1, 1);
        if (!args[0].isArray())
            fail(QStringLiteral("High and Low want an array"));
        return Value::fromInt(id == Low ? args[0].array->low : args[0].array->low + qint64(args[0].array->items.size()) - 1);
    case Assigned:
        need(1, 1);
        return Value::fromBool(args[0].isObject() || args[0].isArray() || !arg(0).isNull());
    case FreeAndNil:
        return {};
    case IntToStrScript:
        need(1, 1);
        return Value::fromString(QString::number(arg(0).type == Value::Float ? saturatedInt(arg(0).f) : arg(0).toInt()));
    case FloatToStrScript:
    case VarToStrScript:
        need(1, 1);
        return Value::fromString(numberText(arg(0)));
    case Odd:
        need(1, 1);
        return Value::fromBool(arg(0).toInt() & 1);
    case Sqr:
        need(1, 1);
        if (arg(0).type == Value::Int && std::abs(arg(0).i) < 3000000000LL)
            return Value::fromInt(arg(0).i * arg(0).i);
        return Value::fromFloat(arg(0).toDouble() * arg(0).toDouble());
    case Ceil:
        need(1, 1);
        return Value::fromInt(saturatedInt(std::ceil(arg(0).toDouble())));
    case Floor:
        need(1, 1);
        return Value::fromInt(saturatedInt(std::floor(arg(0).toDouble())));
    case UpperCaseChar:
    case AnsiUpperCase:
        need(1, 1);
        return Value::fromString(arg(0).toString().toUpper());
    case AnsiLowerCase:
        need(1, 1);
        return Value::fromString(arg(0).toString().toLower());
    case StringOfChar: {
        need(2, 2);
        const qint64 n = std::clamp<qint64>(arg(1).toInt(), 0, ScriptLimits::MaxText);
        const QString c = arg(0).toString().left(1);
        return checkedText(c.repeated(n));
    }
    case Sin: need(1, 1); return Value::fromFloat(std::sin(arg(0).toDouble()));
    case Cos: need(1, 1); return Value::fromFloat(std::cos(arg(0).toDouble()));
    case Exp: need(1, 1); return Value::fromFloat(std::exp(arg(0).toDouble()));
    case Ln:
        need(1, 1);
        if (arg(0).toDouble() <= 0)
            fail(QStringLiteral("Ln of %1").arg(arg(0).toString()));
        return Value::fromFloat(std::log(arg(0).toDouble()));
    case Pi: need(0, 0); return Value::fromFloat(M_PI);
    case Succ: need(1, 1); return Value::fromInt(arg(0).toInt() + 1);
    case Pred: need(1, 1); return Value::fromInt(arg(0).toInt() - 1);
    case IntPower: need(2, 2); return Value::fromFloat(std::pow(arg(0).toDouble(), double(arg(1).toInt())));
    default: break;
    }
    fail(QStringLiteral("this built-in cannot be called here"));
}

} // namespace Zemv
