// Objects of the layout the model keeps as read (ObjectKind::Foreign) that
// preparation still prints: charts as pictures drawn from their data, tables
// as their cells. Any other view prints as an empty frame.

#include "bandtree_p.h"

#include "band.h"
#include "chartobject_p.h"
#include "evaluationscope_p.h"
#include "tableobject.h"
#include "textobject.h"

namespace Zemv {

bool BandTree::collectForeign(ReportComponent *c, BandNode *bn, QStringList &warnings)
{
    if (!TableObject::isTable(c))
        return false;
    QStringList skipped;
    for (TextObject *cell : TableObject::layoutCells(c, &skipped)) {
        CObject co;
        co.obj = cell;
        bn->objects.push_back(std::move(co));
    }
    for (const QString &s : std::as_const(skipped))
        warnings.append(QStringLiteral("%1: %2").arg(c->name(), s));
    return true;
}

void BandTree::compileForeign(CObject &co, BandNode *bn)
{
    ReportComponent *c = co.obj;
    // Other views print as an empty frame; the layout's load already said
    // so (LayoutNotices), once per object.
    if (c->className() != QLatin1String("TfrxChartView"))
        return;
    QStringList skipped;
    Result<std::unique_ptr<ChartObject>> chart = ChartObject::create(c, m_scope, &skipped);
    for (const QString &s : std::as_const(skipped))
        m_warnings.append(QStringLiteral("%1: %2").arg(c->name(), s));
    if (!chart) {
        m_warnings.append(QStringLiteral("%1: %2").arg(c->name(), chart.errorString()));
        return;
    }
    PreparedStyle st;
    st.flags = PreparedStyle::PictureStretch;
    co.kind = ObjectKind::Picture;
    co.style = m_out->addStyle(st);
    PreparedSource src = m_out->sources()[co.source];
    src.kind = ObjectKind::Picture;
    co.source = m_out->addSource(src);
    co.dynamicPicture = std::move(chart).value();
    Q_UNUSED(bn);
}

} // namespace Zemv
