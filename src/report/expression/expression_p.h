#pragma once

// Expressions of the layout language, compiled once and evaluated many times.
// Internal to the engine.
//
// A closed grammar: literals ('text', 12, 1.5, #13), data fields (DS."Field",
// <DS."Field">, DS.Field), variables, system variables (DATE, TIME, PAGE#,
// PAGE, TOTALPAGES#, TOTALPAGES, LINE#, LINE; any letter case), + - * / div mod,
// = <> < > <= >=, and or not xor, parentheses, and a fixed list of functions
// (IIF, FormatFloat, FormatDateTime, Format, string, number and date helpers)
// plus the aggregates SUM, COUNT, AVG, MIN, MAX. No name reaches anything
// outside the report: unknown functions are compile errors.

#include "core/result.h"
#include "exprvalue_p.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Zemv {

enum class SysVar : quint8 { Date, Time, Now, Page, TotalPages, Line };
enum class AggregateKind : quint8 { Sum, Count, Avg, Min, Max };

struct ExprNode {
    enum Kind : quint8 { Const, Field, Var, Sys, Unary, Binary, Call, Aggregate };
    Kind kind = Const;
    quint8 op = 0;   // operator or function id
    int ref = -1;    // field binding, variable index, system variable, aggregate index
    int field = -1;  // field index within the binding
    int height = 1;  // levels of the tree below and including this node
    Value constant;
    std::vector<std::unique_ptr<ExprNode>> args;
};

// Name resolution while compiling (the preparer implements it).
class ExprScope
{
public:
    virtual ~ExprScope();
    // A data field; false when the data set or field is unknown.
    virtual bool resolveField(const QString &dataSet, const QString &field, int *binding, int *fieldIndex) = 0;
    // A variable of the layout (external false), or, for a name that is nothing
    // else, one asked through the unknown-variable event (external true); -1: none.
    virtual int resolveVariable(const QString &name, bool external) = 0;
    // A property of a layout object that is not a data set (a dialog page's
    // control: CityEdit.Text), as a variable index; -1: none.
    virtual int resolveObjectProperty(const QString &object, const QString &property) { return -1; }
    // An aggregate over a band (empty: the default band); its index, or why not.
    virtual Result<int> resolveAggregate(AggregateKind kind, std::unique_ptr<ExprNode> argument, const QString &band,
                                         int flags) = 0;
};

// Values while evaluating.
class ExprEnv
{
public:
    virtual ~ExprEnv();
    virtual Value field(int binding, int field) = 0;
    virtual Value variable(int index) = 0;
    virtual Value system(SysVar v) = 0;
    virtual Value aggregate(int index) = 0;
    // A text was cut at MaxTextLength characters.
    virtual void textCut() {}
    // The locale formatting functions write numbers and dates with.
    virtual const QLocale &formatLocale() const;
};

// A layout's text as a warning repeats it (an expression, a condition, a
// token the parser stopped at): at most 200 characters, so that a huge
// expression does not fill the log and the terminal once per warning.
QString warningExcerpt(const QString &text);

class Expression
{
public:
    Expression();
    ~Expression();
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // Compiles; on a syntax error the reason names the 1-based position.
    Status compile(const QString &text, ExprScope &scope);
    bool isValid() const { return bool(m_root); }
    Value evaluate(ExprEnv &env) const;
    const ExprNode *root() const { return m_root.get(); }
    // True when the expression uses the system variable anywhere.
    bool uses(SysVar v) const;
    static Value evaluateNode(const ExprNode *node, ExprEnv &env);
    static bool nodeUses(const ExprNode *node, SysVar v);

private:
    std::unique_ptr<ExprNode> m_root;
};

// A text with [expressions] (delimiters configurable): literal parts and
// compiled expressions, evaluated into one string.
class TextTemplate
{
public:
    TextTemplate();
    ~TextTemplate();
    TextTemplate(TextTemplate &&) noexcept;
    TextTemplate &operator=(TextTemplate &&) noexcept;

    // Compiles every [..] part; errors are collected (the part then prints empty).
    // A part may end in a format tag, a blank and '#' before the closing
    // bracket: #n (numbers, Format or FormatFloat pattern), #d or #t (dates and
    // times), #b (booleans, "False,True"); it wins over the object's format.
    void compile(const QString &text, ExprScope &scope, const QString &delimiters = QStringLiteral("[,]"),
                 QStringList *errors = nullptr);
    bool isConstant() const { return m_parts.size() <= 1 && (m_parts.empty() || !m_parts[0].expr); }
    bool isEmpty() const { return m_parts.empty(); }
    // A single expression and no literal text: the display format applies to its value.
    bool isSingleExpression() const { return m_parts.size() == 1 && m_parts[0].expr && m_parts[0].literal.isEmpty(); }
    const Expression *singleExpression() const { return isSingleExpression() ? m_parts[0].expr.get() : nullptr; }
    QString constantText() const { return m_parts.empty() ? QString() : m_parts[0].literal; }
    bool uses(SysVar v) const;

    // Appends the text; values pass through `format` when given (display
    // format). With a `limit`, stops soon after `out` holds more than that.
    void evaluate(ExprEnv &env, QString &out, const std::function<void(const Value &, QString &)> *format = nullptr,
                  qsizetype limit = -1) const;

private:
    struct Part {
        QString literal;
        std::unique_ptr<Expression> expr;
        // A format tag after the expression ("[x #n%2.2f]"): DisplayFormat's
        // kind, its format and decimal separator; -1 when none.
        int formatKind = -1;
        QString format;
        QString decimalSeparator;
    };
    std::vector<Part> m_parts;
};

// The [ ... ] parts of a text, for tools (designer, wizard checks).
QStringList expressionsOf(const QString &text, const QString &delimiters = QStringLiteral("[,]"));

} // namespace Zemv
