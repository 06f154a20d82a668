#include "scriptcontext_p.h"

#include "scriptlimits_p.h"
#include "scriptobjects_p.h"

#include "dataset.h"
#include "report.h"
#include "reportevents.h"

namespace Zemv {

ScriptContext::ScriptContext(Report *report) : m_report(report) {}
ScriptContext::~ScriptContext() = default;

std::shared_ptr<ScriptObject> ScriptContext::componentObject(ReportComponent *component)
{
    std::shared_ptr<ScriptObject> &o = m_components[component];
    if (!o)
        o = ScriptObjects::makeComponent(component);
    return o;
}

std::shared_ptr<ScriptObject> ScriptContext::dataSetObject(DataSet *dataSet)
{
    std::shared_ptr<ScriptObject> &o = m_dataSets[dataSet];
    if (!o)
        o = ScriptObjects::makeDataSet(dataSet);
    return o;
}

std::shared_ptr<ScriptObject> ScriptContext::engineObject()
{
    if (!m_engine)
        m_engine = ScriptObjects::makeEngine();
    return m_engine;
}

std::shared_ptr<ScriptObject> ScriptContext::reportObject()
{
    if (!m_reportObject)
        m_reportObject = ScriptObjects::makeReport();
    return m_reportObject;
}

std::shared_ptr<ScriptObject> ScriptContext::lookup(const QString &upperName)
{
    const auto cached = m_byName.constFind(upperName);
    if (cached != m_byName.constEnd())
        return cached.value();
    std::shared_ptr<ScriptObject> found;
    if (upperName == QLatin1String("ENGINE"))
        found = engineObject();
    else if (upperName == QLatin1String("REPORT") || upperName == QLatin1String("FRXREPORT1")
             || (!m_report->name().isEmpty() && upperName == m_report->name().toUpper()))
        found = reportObject();
    else if (ReportComponent *c = m_report->findComponent(upperName))
        found = componentObject(c);
    else if (DataSet *ds = m_report->findDataSet(upperName))
        found = dataSetObject(ds);
    else
        found = ScriptObjects::makeClass(upperName);
    if (found)
        m_byName.insert(upperName, found);
    return found;
}

bool ScriptContext::knows(const QString &upperName) { return bool(lookup(upperName)); }

void ScriptContext::setVariable(const QString &name, const Value &value)
{
    Value v = value;
    // Variables of the layout hold expressions: a script that sets a text
    // writes it quoted ('''text'''), which is the text itself here.
    if (v.type == Value::String && v.s.size() >= 2 && v.s.startsWith(QLatin1Char('\'')) && v.s.endsWith(QLatin1Char('\''))) {
        v.s = v.s.mid(1, v.s.size() - 2);
        v.s.replace(QLatin1String("''"), QLatin1String("'"));
    }
    m_variables.insert(name.toCaseFolded(), v);
    if (m_preparation)
        m_preparation->fixVariable(name, v.toVariant());
}

bool ScriptContext::variable(const QString &name, Value *value)
{
    if (m_variables.isEmpty())
        return false;
    const auto it = m_variables.constFind(name.toCaseFolded());
    if (it == m_variables.constEnd())
        return false;
    *value = it.value();
    return true;
}

Value ScriptContext::layoutValue(const QString &reference)
{
    Value own;
    if (variable(reference, &own))
        return own;
    if (m_preparation) {
        QString error;
        const QVariant v = m_preparation->evaluate(reference, &error);
        if (!error.isEmpty())
            fail(QStringLiteral("<%1>: %2").arg(reference, error));
        return Value::fromVariant(v);
    }
    // Outside preparation (the main block before it starts): a data set's
    // current row.
    const int dot = int(reference.indexOf(QLatin1Char('.')));
    if (dot > 0) {
        if (DataSet *ds = m_report->findDataSet(reference.left(dot).trimmed())) {
            QString field = reference.mid(dot + 1).trimmed();
            if (field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')) && field.size() >= 2)
                field = field.mid(1, field.size() - 2);
            const int f = ds->fieldIndex(field);
            if (f < 0)
                fail(QStringLiteral("<%1>: no field %2").arg(reference, field));
            ds->first();
            return ds->eof() ? Value() : Value::fromVariant(ds->value(f));
        }
    }
    for (const Report::Variable &v : m_report->variables())
        if (v.name.compare(reference, Qt::CaseInsensitive) == 0)
            return Value::fromString(v.value);
    fail(QStringLiteral("<%1> is not known before the report is prepared").arg(reference));
}

void ScriptContext::remember(ReportComponent *component, const QString &property, std::function<void()> restore)
{
    bool &seen = m_remembered[qMakePair(component, property)];
    if (seen)
        return;
    seen = true;
    m_restore.push_back(std::move(restore));
}

void ScriptContext::restoreLayout()
{
    // Latest first, so a property changed through two paths ends as designed.
    for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it)
        (*it)();
    m_restore.clear();
    m_remembered.clear();
    m_variables.clear();
    m_baseline = 0;
    m_baselineVariables.clear();
    m_items = 0;
}

void ScriptContext::markBaseline()
{
    m_baseline = m_restore.size();
    // A property changed again after the baseline is remembered again, with
    // the value it has now.
    m_remembered.clear();
    m_baselineVariables = m_variables;
}

void ScriptContext::restoreBaseline()
{
    while (m_restore.size() > m_baseline) {
        m_restore.back()();
        m_restore.pop_back();
    }
    m_remembered.clear();
    m_variables = m_baselineVariables;
}

void ScriptBudget::exceeded() const
{
    if (m_spent > ScriptLimits::MaxStepsPerReport)
        ScriptContext::fail(QStringLiteral("stopped after %1 steps in this report: the script runs too long")
                                .arg(ScriptLimits::MaxStepsPerReport), true);
    ScriptContext::fail(QStringLiteral("stopped after %1 steps: the script runs too long (an endless loop?)")
                            .arg(ScriptLimits::MaxStepsPerEvent), true);
}

void ScriptContext::useItems(qint64 n)
{
    m_items += n;
    if (m_items > ScriptLimits::MaxListItems * 4)
        fail(QStringLiteral("the script's lists and arrays hold more items than scripts may use"), true);
}

} // namespace Zemv
