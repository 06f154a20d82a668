#pragma once

// The compiled form of a layout script: expressions and statements as trees
// whose names are resolved while parsing (locals and globals to slots,
// procedures to their index, functions to built-ins), so that running a
// handler once per row does no name lookups. Internal to the engine.

#include "scriptvalue_p.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace Zemv {

class ScriptObject;

// A declared type: what a variable starts as and what assignments turn into.
struct ScriptType {
    enum Base : quint8 { Variant, Integer, Float, String, Boolean, DateTime, Object, Array };
    Base base = Variant;
    // Arrays: bounds of each dimension's first index and the element type.
    qint64 low = 0, high = -1;
    bool dynamic = false;
    std::shared_ptr<ScriptType> element;
};

struct ScriptExpr {
    enum Kind : quint8 {
        Const,     // constant
        Local,     // slot of the running procedure
        Global,    // slot of the script
        Name,      // a layout object, class or built-in name, looked up when first run
        Member,    // args[0].name
        Index,     // args[0][args[1..]]
        Call,      // procedure `proc`, built-in `builtin`, or method `name` of args[0] (method)
        Unary,     // op args[0]
        Binary,    // args[0] op args[1]
        LayoutRef, // <DS."Field">, <Variable>: evaluated by the layout's expression engine
        SetLit,    // [a, b..c]: args in pairs (from, to)
    };
    enum Op : quint8 {
        Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, Shl, Shr, In,
        Neg, Not, Plus
    };
    Kind kind = Const;
    quint8 op = 0;
    bool method = false; // Call: args[0] is the object
    bool inWith = false; // Name: may be a member of an object of an enclosing `with`
    bool refused = false; // Member, method Call: a name scripts may not reach (fails when run)
    // Evaluating it runs no script code and calls nothing that could (no
    // call, no property of an object): a variable read before it is still
    // what it was, so it may be read in place rather than copied.
    bool quiet = false;
    int slot = -1;       // Local / Global
    int proc = -1;       // Call of a script procedure
    int builtin = -1;    // Call of a built-in function
    int line = 0, column = 0;
    SValue constant;
    QString name;  // as written (messages)
    QString upper; // for lookups
    std::vector<std::unique_ptr<ScriptExpr>> args;
    // Name: the layout object found the first time it ran (a program runs
    // against one report only), kept as a value that reads need not copy.
    mutable SValue cached;
};

struct ScriptStmt;
using ScriptStmtPtr = std::unique_ptr<ScriptStmt>;

struct ScriptCaseBranch {
    std::vector<std::unique_ptr<ScriptExpr>> labels; // pairs (from, to); to null for one value
    ScriptStmtPtr body;
};

struct ScriptStmt {
    enum Kind : quint8 {
        Empty, Compound, Assign, Call, If, Case, For, While, Repeat, With, Exit, Break, Continue,
        TryExcept, TryFinally, Raise
    };
    Kind kind = Empty;
    bool downto = false;
    int line = 0, column = 0;
    int exceptionSlot = -1; // TryExcept "on E: Exception do": the local or global holding the message
    bool exceptionGlobal = false;
    std::unique_ptr<ScriptExpr> target; // Assign target, For variable, Exit result
    std::unique_ptr<ScriptExpr> value;  // Assign value, If/While/Repeat/Case condition, For start, Call, Raise
    std::unique_ptr<ScriptExpr> limit;  // For end
    std::vector<ScriptStmtPtr> body;    // Compound/Repeat/Try statements; If: then, else; loops: body
    std::vector<ScriptStmtPtr> handler; // except/finally part, Case else part
    std::vector<ScriptCaseBranch> branches;
    std::vector<std::unique_ptr<ScriptExpr>> objects; // With
};

struct ScriptVariable {
    QString name;
    int slot = -1;
    ScriptType type;
    std::unique_ptr<ScriptExpr> initial; // constants and initialised variables
};

struct ScriptParameter {
    QString name;
    bool byReference = false; // var parameter
    ScriptType type;
};

struct ScriptProcedure {
    QString name;
    QString upper;
    bool function = false;
    int line = 0;
    std::vector<ScriptParameter> parameters; // slots 0..n-1
    std::vector<ScriptVariable> locals;      // slots n.., then Result
    int resultSlot = -1;
    ScriptType resultType;
    int slotCount = 0;
    ScriptStmtPtr body;
};

struct ScriptProgram {
    std::vector<ScriptVariable> globals;
    std::vector<std::unique_ptr<ScriptProcedure>> procedures;
    QHash<QString, int> procedureIndex; // upper-case name
    ScriptStmtPtr main;                 // may be null: no main block
};

} // namespace Zemv
