/*
 * Turns names met while compiling expressions into indexes into shared tables: data set bindings,
 * variables and aggregates. During printing it answers those indexes with values. compilingBand
 * and compilingObject give the context: which band's cursor a field means, which data band an
 * aggregate counts, and whom a warning names. Variables are compiled on their first read and
 * cached for each top-level evaluation. accumulate feeds the aggregates on each row, and a
 * footer's totals can be copied, restored and merged for page-scoped sums.
 */
#include "evaluationscope_p.h"

#include "band.h"
#include "bandtree_p.h"
#include "dataset.h"
#include "dialogpages.h"
#include "pagecursor_p.h"
#include "report.h"
#include "reportevents.h"

namespace Zemv {

int EvaluationScope::bindingFor(DataSet *ds)
{
    // Each data set gets one binding, found by a linear search. Only a new binding rewinds the
    // data set with first().
    for (size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i].ds == ds)
            return int(i);
    // A data set no band walks prints from its first row, as in the designer;
    // the bands that walk one start it again themselves.
    ds->first();
    bindings.push_back({ds, false, {}});
    return int(bindings.size() - 1);
}

bool EvaluationScope::resolveField(const QString &dataSet, const QString &field, int *binding, int *fieldIndex)
{
    // Inside a data band (or its header, footer, groups) the name means the
    // band's own cursor, also where two data sets of the layout share it.
    if (compilingBand) {
        // dataOf leads a header, footer or group to its data band; a data band has no dataOf and
        // stands for itself.
        const BandNode *data = compilingBand->dataOf ? compilingBand->dataOf : compilingBand;
        if (data->binding >= 0) {
            DataSet *own = bindings[size_t(data->binding)].ds;
            if (own->name().compare(dataSet, Qt::CaseInsensitive) == 0
                || data->band->dataSetComponent().compare(dataSet, Qt::CaseInsensitive) == 0) {
                const int f = own->fieldIndex(field);
                // Once the name matches the band's own data set, a missing field fails outright,
                // with no fallback to the report's data sets.
                if (f < 0)
                    return false;
                *binding = data->binding;
                *fieldIndex = f;
                return true;
            }
        }
    }
    // Outside a matching band the name is looked up in the report, and bindingFor may rewind a
    // data set not yet bound.
    DataSet *ds = m_report->findDataSet(dataSet);
    if (!ds)
        return false;
    const int f = ds->fieldIndex(field);
    if (f < 0)
        return false;
    *binding = bindingFor(ds);
    *fieldIndex = f;
    return true;
}

bool EvaluationScope::fixVariable(const QString &name, const Value &value)
{
    // Only report variables can be fixed. Once fixed, variable() returns the value without
    // evaluating the variable's text. A name the report does not define returns false.
    const int index = resolveVariable(name, false);
    if (index < 0)
        return false;
    vars[size_t(index)].fixed = true;
    vars[size_t(index)].value = value;
    return true;
}

int EvaluationScope::resolveObjectProperty(const QString &object, const QString &property)
{
    ReportComponent *c = m_report->findComponent(object);
    // Only dialog controls qualify. The key "Object.Property" goes into the external table, where
    // resolveVariable never returns -1, so the index is valid, and repeated calls reuse one entry.
    if (!c || !DialogPages::isControl(c))
        return -1;
    const QString name = object + QLatin1Char('.') + property;
    const int index = resolveVariable(name, true);
    vars[size_t(index)].control = c;
    vars[size_t(index)].property = property;
    return index;
}

int EvaluationScope::resolveVariable(const QString &name, bool external)
{
    // Report variables and external names have separate tables. Keys are case-folded, so "Total"
    // and "TOTAL" share one entry.
    const QString key = name.toCaseFolded();
    const int known = m_varIndex[external].value(key, -1);
    if (known >= 0)
        return known;
    Var var;
    var.name = name;
    var.external = external;
    // The object or band being compiled, named in the warning for an unanswered name.
    var.user = !compilingObject.isEmpty() ? compilingObject : compilingBand ? compilingBand->band->name() : QString();
    if (!external) {
        // The report's variables are read once, on the first non-external lookup. Names starting
        // with a space are skipped, and among names that fold alike the first one wins.
        if (!m_reportVariablesRead) {
            m_reportVariablesRead = true;
            for (const Report::Variable &v : m_report->variables()) {
                const QString folded = v.name.toCaseFolded();
                if (!v.name.startsWith(QLatin1Char(' ')) && !m_reportVariables.contains(folded))
                    m_reportVariables.insert(folded, {v.name, v.value});
            }
        }
        const auto found = m_reportVariables.constFind(key);
        // An unknown report variable returns -1 and adds no entry.
        if (found == m_reportVariables.constEnd())
            return -1;
        var.name = found.value().first;
        var.text = found.value().second;
    }
    vars.push_back(std::move(var));
    m_varIndex[external].insert(key, int(vars.size() - 1));
    return int(vars.size() - 1);
}

Result<int> EvaluationScope::resolveAggregate(AggregateKind kind, std::unique_ptr<ExprNode> argument,
                                              const QString &bandName, int flags)
{
    BandNode *data = nullptr;
    // A named band must be a data band. Otherwise the data band comes from the compiling band's
    // dataOf, then the compiling band itself, then the tree's first master band.
    if (!bandName.isEmpty()) {
        data = m_tree->findNode(bandName);
        if (!data || !isDataBand(data->band->bandKind()))
            return Failure(QStringLiteral("%1 is not a data band").arg(bandName));
    } else {
        if (compilingBand && compilingBand->dataOf)
            data = compilingBand->dataOf;
        else if (compilingBand && isDataBand(compilingBand->band->bandKind()))
            data = compilingBand;
        else
            data = m_tree->firstMaster;
        if (!data)
            return Failure(QStringLiteral("no data band for the aggregate"));
    }
    Agg a;
    a.kind = kind;
    a.arg = std::move(argument);
    a.data = data;
    a.owner = compilingBand;
    // A value of 2 in flags marks a running aggregate, which resetOwned leaves untouched.
    a.running = flags & 2;
    aggs.push_back(std::move(a));
    const int idx = int(aggs.size() - 1);
    // The data band's list feeds the aggregate on each row through accumulate. The owner's list
    // drives resets and the footer totals.
    data->aggregates.push_back(idx);
    if (compilingBand)
        compilingBand->ownedAggregates.push_back(idx);
    return idx;
}

Value EvaluationScope::field(int b, int f)
{
    Binding &bd = bindings[size_t(b)];
    // A frozen binding answers from the row captured by captureSnapshot; a field index beyond the
    // snapshot gives Null.
    if (bd.frozen)
        return f < bd.snapshot.size() ? Value::fromVariant(bd.snapshot.at(f)) : Value();
    if (bd.ds->eof())
        return Value();
    return Value::fromVariant(bd.ds->value(f));
}

Value EvaluationScope::variable(int index)
{
    Var &v = vars[size_t(index)];
    if (v.control)
        return Value::fromVariant(DialogPages::controlValue(v.control, v.property));
    if (v.external) {
        QVariant val;
        if (m_report->events() && m_report->events()->unknownVariable(v.name, &val))
            return Value::fromVariant(val);
        // A name nothing answers for prints blank; a layout brought from
        // elsewhere may use hundreds of them, each said once.
        if (!v.warned) {
            v.warned = true;
            m_warnings.append(QStringLiteral("%1: %2 is not a data field, variable or function known here; printed blank")
                                  .arg(v.user.isEmpty() ? QStringLiteral("Report") : v.user, v.name));
        }
        return Value();
    }
    if (v.fixed)
        return v.value;
    // A variable that names itself, directly or round a cycle, is Null; so is
    // one at the end of a chain of variables deep enough to exhaust the stack.
    if (v.busy || m_variableDepth >= MaxVariableDepth)
        return Value();
    // Each read at depth 0 starts a new round and always evaluates. Nested reads in the same round
    // reuse the value already computed in it. Example: if A uses B twice, B is evaluated once per
    // top-level read of A.
    if (m_variableDepth == 0)
        ++m_variableRound;
    else if (v.round == m_variableRound)
        return v.value;
    if (!v.compiled) {
        v.compiled = true;
        // Compiling happens once, even when it fails; blank text is never compiled.
        if (!v.text.trimmed().isEmpty()) {
            if (const Status compiled = v.expr.compile(v.text, *this); !compiled)
                m_warnings.append(QStringLiteral("variable %1: %2").arg(warningExcerpt(v.name), warningExcerpt(compiled.errorString())));
        }
    }
    // busy stays set while the variable evaluates, so a read that returns to it gives Null instead
    // of recursing.
    v.busy = true;
    ++m_variableDepth;
    const Value r = v.expr.evaluate(*this);
    --m_variableDepth;
    v.busy = false;
    v.round = m_variableRound;
    v.value = r;
    return r;
}

Value EvaluationScope::system(SysVar v)
{
    switch (v) {
    case SysVar::Date: return Value::fromDays(today, Value::Date);
    case SysVar::Time: return Value::fromDays(timeNow, Value::Time);
    case SysVar::Now: return Value::fromDays(now, Value::DateTime);
    case SysVar::Page: return Value::fromInt(m_cursor->pageNo);
    case SysVar::TotalPages: return Value::fromInt(totalPages);
    case SysVar::Line: return Value::fromInt(currentLine);
    }
    return Value();
}

Value EvaluationScope::aggregate(int index)
{
    const Agg &a = aggs[size_t(index)];
    const AggTotals &t = a.totals;
    switch (a.kind) {
    // Sum and Avg over no values give integer 0, not Null, and Avg never divides by zero. Min and
    // Max return whatever the totals hold.
    case AggregateKind::Sum: return t.count ? Value::fromFloat(t.sum) : Value::fromInt(0);
    case AggregateKind::Count: return Value::fromInt(t.count);
    case AggregateKind::Avg: return t.count ? Value::fromFloat(t.sum / double(t.count)) : Value::fromInt(0);
    case AggregateKind::Min: return t.min;
    case AggregateKind::Max: return t.max;
    }
    return Value();
}

void EvaluationScope::accumulate(BandNode *n)
{
    for (int idx : n->aggregates) {
        Agg &a = aggs[size_t(idx)];
        // Count counts every row, even when the argument would be Null. The other kinds skip Null
        // values.
        if (a.kind == AggregateKind::Count) {
            ++a.totals.count;
            if (a.pageScoped)
                ++a.inBlock.count;
            continue;
        }
        // An aggregate with no argument evaluates to Null and so adds nothing unless it is Count.
        const Value v = a.arg ? Expression::evaluateNode(a.arg.get(), *this) : Value();
        if (v.isNull())
            continue;
        a.totals.add(v);
        if (a.pageScoped)
            a.inBlock.add(v);
    }
}

// Copies the totals of the footer's owned aggregates in ownedAggregates order, the order
// setPageTotals expects back.
std::vector<AggTotals> EvaluationScope::pageTotals(const BandNode *footer) const
{
    std::vector<AggTotals> totals;
    if (footer)
        for (int idx : footer->ownedAggregates)
            totals.push_back(aggs[size_t(idx)].totals);
    return totals;
}

// Marks the footer's aggregates as page-scoped and clears their block totals, so that accumulate
// adds to both sets of totals from here on.
void EvaluationScope::startBlockTotals(const BandNode *footer)
{
    if (!footer)
        return;
    for (int idx : footer->ownedAggregates) {
        Agg &a = aggs[size_t(idx)];
        a.pageScoped = true;
        a.inBlock = AggTotals();
    }
}

void EvaluationScope::setPageTotals(const BandNode *footer, const std::vector<AggTotals> &totals)
{
    // A list whose length differs from the footer's aggregate count is ignored entirely.
    if (!footer || totals.size() != footer->ownedAggregates.size())
        return;
    for (size_t i = 0; i < totals.size(); ++i)
        aggs[size_t(footer->ownedAggregates[i])].totals = totals[i];
}

void EvaluationScope::addBlockTotals(const BandNode *footer)
{
    if (!footer)
        return;
    for (int idx : footer->ownedAggregates) {
        Agg &a = aggs[size_t(idx)];
        // Adds the totals gathered since startBlockTotals into the aggregate's totals.
        a.totals.merge(a.inBlock);
    }
}

void EvaluationScope::resetOwned(BandNode *n)
{
    // Running aggregates keep their totals across the owner's resets.
    for (int idx : n->ownedAggregates)
        if (!aggs[size_t(idx)].running)
            aggs[size_t(idx)].reset();
}

void EvaluationScope::captureSnapshot(BandNode *n)
{
    // Only a bound band with groups needs the row kept. The whole current row is copied so that
    // field() can answer from it while the binding is frozen.
    if (n->binding < 0 || n->groups.empty())
        return;
    Binding &b = bindings[size_t(n->binding)];
    const int fc = b.ds->fieldCount();
    b.snapshot.resize(fc);
    for (int i = 0; i < fc; ++i)
        b.snapshot[i] = b.ds->value(i);
}

} // namespace Zemv
