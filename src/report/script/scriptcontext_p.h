#pragma once

// What the interpreter, the built-ins and the object bindings share while a
// script runs: the report, the preparation it runs in (Engine), the values
// scripts gave variables (Set), the messages scripts showed, the layout
// properties scripts changed (put back after the run) and the size budget
// of lists. Internal to the engine.

#include "scriptlimits_p.h"
#include "scriptvalue_p.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Zemv {

class DataSet;
class PreparationControl;
class Report;
class ReportComponent;

class ScriptContext
{
public:
    explicit ScriptContext(Report *report);
    ~ScriptContext();

    Report *report() const { return m_report; }
    PreparationControl *preparation() const { return m_preparation; }
    void setPreparation(PreparationControl *p) { m_preparation = p; }

    // The script object of a layout component, a data set, Engine or Report.
    std::shared_ptr<ScriptObject> componentObject(ReportComponent *component);
    std::shared_ptr<ScriptObject> dataSetObject(DataSet *dataSet);
    std::shared_ptr<ScriptObject> engineObject();
    std::shared_ptr<ScriptObject> reportObject();
    // Layout components, data sets, Engine, Report and classes by name (upper
    // case); null when the layout has nothing of that name.
    std::shared_ptr<ScriptObject> lookup(const QString &upperName);
    bool knows(const QString &upperName);

    // Set/Get and Report.Variables.
    void setVariable(const QString &name, const Value &value);
    bool variable(const QString &name, Value *value);
    // <DS."Field">, <Variable> where preparation stands (outside it: the data
    // set's current row, the script's and layout's variables).
    Value layoutValue(const QString &reference);

    void message(const QString &text) { m_messages.append(text); }
    QStringList messages() const { return m_messages; }

    // Called before a script first changes a property of a component: the
    // restore function puts the designed value back after the run.
    void remember(ReportComponent *component, const QString &property, std::function<void()> restore);
    void restoreLayout();
    // What the script has done so far (its dialog pages' handlers) becomes
    // where every pass starts: restoreBaseline() puts back only what changed
    // since, and the variables as they were; restoreLayout() still ends at
    // the design.
    void markBaseline();
    void restoreBaseline();

    // Items held by string lists and dynamic arrays (a memory budget).
    void useItems(qint64 n);
    // The steps the script has spent (a time budget).
    ScriptBudget &budget() { return m_budget; }

    // A fault with the message (the interpreter adds where).
    [[noreturn]] static void fail(const QString &message, bool fatal = false) { throw ScriptFault{message, fatal}; }

private:
    Report *m_report;
    PreparationControl *m_preparation = nullptr;
    QHash<ReportComponent *, std::shared_ptr<ScriptObject>> m_components;
    QHash<DataSet *, std::shared_ptr<ScriptObject>> m_dataSets;
    std::shared_ptr<ScriptObject> m_engine, m_reportObject;
    QHash<QString, std::shared_ptr<ScriptObject>> m_byName;
    QHash<QString, Value> m_variables; // case-folded name
    QStringList m_messages;
    QHash<QPair<ReportComponent *, QString>, bool> m_remembered;
    std::vector<std::function<void()>> m_restore;
    size_t m_baseline = 0; // m_restore entries that belong to the baseline
    QHash<QString, Value> m_baselineVariables;
    qint64 m_items = 0;
    ScriptBudget m_budget;
};

} // namespace Zemv
