#pragma once

// What expressions see while a report is prepared: data fields of the bound
// data sets (or a row frozen for group footers), the layout's variables and
// those asked through the unknown-variable event, the system variables and
// the running aggregates. Internal to the engine.

#include "expression_p.h"

#include <QStringList>
#include <QVariantList>

#include <QHash>

#include <deque>
#include <vector>

namespace Zemv {

class BandTree;
class DataSet;
class PageCursor;
class ReportComponent;
class Report;
struct BandNode;

// A data set used by the layout, and the row group footers print with.
struct Binding {
    DataSet *ds = nullptr;
    bool frozen = false;
    QVariantList snapshot;
};

struct Var {
    QString name;
    QString text;       // layout expression text
    bool external = false;
    bool warned = false; // said once that nothing answered for it
    QString user;        // the object that named it first (warnings)
    bool compiled = false;
    bool busy = false;
    bool fixed = false; // given its value by a layout script (Set)
    ReportComponent *control = nullptr; // a dialog control's property (name: "Control.Property")
    QString property;
    Expression expr;
    // The value from the evaluation round it was computed in (see variable()).
    quint64 round = 0;
    Value value;
};

// What an aggregate has counted so far.
struct AggTotals {
    double sum = 0;
    qint64 count = 0;
    Value min, max;
    void add(const Value &v)
    {
        ++count;
        sum += v.toDouble();
        if (min.isNull() || v.toDouble() < min.toDouble())
            min = v;
        if (max.isNull() || v.toDouble() > max.toDouble())
            max = v;
    }
    void merge(const AggTotals &other)
    {
        count += other.count;
        sum += other.sum;
        if (!other.min.isNull() && (min.isNull() || other.min.toDouble() < min.toDouble()))
            min = other.min;
        if (!other.max.isNull() && (max.isNull() || other.max.toDouble() > max.toDouble()))
            max = other.max;
    }
};

struct Agg {
    AggregateKind kind = AggregateKind::Sum;
    std::unique_ptr<ExprNode> arg;
    BandNode *data = nullptr;  // the data band whose rows are counted
    BandNode *owner = nullptr; // the band the aggregate prints in
    bool running = false;
    AggTotals totals;
    // Printed in the page footer: also counts the rows of the block being
    // kept together apart, so that the block can take them to the next page.
    bool pageScoped = false;
    AggTotals inBlock;
    void reset() { totals = AggTotals(); }
};

class EvaluationScope : public ExprScope, public ExprEnv
{
public:
    EvaluationScope(Report *report, QStringList &warnings) : m_report(report), m_warnings(warnings) {}
    // Bands for aggregates, the page for PAGE#.
    void attach(BandTree *tree, const PageCursor *cursor)
    {
        m_tree = tree;
        m_cursor = cursor;
    }

    int bindingFor(DataSet *ds);
    // A layout variable takes this value from now on (a script's Set); false
    // when the layout does not define it.
    bool fixVariable(const QString &name, const Value &value);
    // A warning of preparation ("<object>: <what was skipped>").
    void warn(const QString &text) { m_warnings.append(text); }

    bool resolveField(const QString &dataSet, const QString &field, int *binding, int *fieldIndex) override;
    int resolveVariable(const QString &name, bool external) override;
    int resolveObjectProperty(const QString &object, const QString &property) override;
    Result<int> resolveAggregate(AggregateKind kind, std::unique_ptr<ExprNode> argument, const QString &bandName,
                                 int flags) override;

    Value field(int b, int f) override;
    Value variable(int index) override;
    Value system(SysVar v) override;
    Value aggregate(int index) override;
    // Once per run: a printout that needs 16 M characters in one text is rare.
    void textCut() override
    {
        if (m_textCutWarned)
            return;
        m_textCutWarned = true;
        warn(QStringLiteral("expression: a text longer than %1 characters was cut there").arg(MaxTextLength));
    }
    const QLocale &formatLocale() const override { return locale; }

    // Counts the current row of a data band into its aggregates.
    void accumulate(BandNode *n);
    // Starts again the aggregates printed in a band (after it printed).
    void resetOwned(BandNode *n);
    // Keeps the current row of a grouped data band for its group footers.
    void captureSnapshot(BandNode *n);

    // The totals of the aggregates printed in a page footer, so that the rows
    // of a block kept together that moves to the next page are counted on
    // the page it ends up on: pageTotals() is what they have counted so far
    // (nothing to copy when the footer has none); startBlockTotals() starts
    // counting the rows of a new block apart; before the old page's footer
    // prints, setPageTotals() puts back the totals from before the block, and
    // after it addBlockTotals() counts the block's rows again.
    std::vector<AggTotals> pageTotals(const BandNode *footer) const;
    void startBlockTotals(const BandNode *footer);
    void setPageTotals(const BandNode *footer, const std::vector<AggTotals> &totals);
    void addBlockTotals(const BandNode *footer);

    std::vector<Binding> bindings;
    // A deque: compiling a variable's text (while it is being evaluated)
    // adds the variables it names, and references into it must stay valid.
    std::deque<Var> vars;
    void clearVariables()
    {
        vars.clear();
        m_varIndex[0].clear();
        m_varIndex[1].clear();
    }
    std::vector<Agg> aggs;
    BandNode *compilingBand = nullptr; // the band whose objects are being compiled
    QString compilingObject;           // the object being compiled (warnings name it)
    // System variable values.
    double now = 0, today = 0, timeNow = 0;
    int totalPages = 0;
    int currentLine = 0;
    QLocale locale = QLocale::c(); // the report's, for this preparation

private:
    Report *m_report;
    QStringList &m_warnings;
    static constexpr int MaxVariableDepth = 256;
    int m_variableDepth = 0;
    bool m_textCutWarned = false;
    // Incremented each time a variable is asked for from outside any variable;
    // within one round nothing a variable reads can change, so each variable
    // is computed at most once there, and a chain that names its neighbour
    // twice per level stays linear instead of doubling.
    quint64 m_variableRound = 0;
    // Lookups by case-folded name: a layout with many variables resolves in
    // linear time. Report variables first match wins, as in the layout.
    QHash<QString, int> m_varIndex[2]; // [external]
    QHash<QString, std::pair<QString, QString>> m_reportVariables; // name, expression text
    bool m_reportVariablesRead = false;
    BandTree *m_tree = nullptr;
    const PageCursor *m_cursor = nullptr;
};

} // namespace Zemv
