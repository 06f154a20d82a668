// Vertical bands: a data band (with its header and footer) marked
// Vertical="True" prints its rows as columns from left to right instead of
// lines from top to bottom; columns past the paper's right edge go on in a
// next part of the page, the layout page printed again for them. Objects of a horizontal band that lie in such a
// band's column print once per column, shifted right by the columns before,
// with the vertical band's data set on that column's row; objects placed on
// the vertical bands themselves print as one strip of columns after the
// page's bands.

#include "bandprinter_p.h"
#include "bandtree_p.h"

#include "band.h"
#include "dataset.h"
#include "evaluationscope_p.h"
#include "pagecursor_p.h"
#include "reportpage.h"
#include "textmetrics_p.h"
#include "textobject.h"

namespace Zemv {

bool BandTree::isVerticalBand(const Band *b)
{
    return b->foreignAttribute(QStringLiteral("Vertical")).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void BandTree::setUpVertical()
{
    vertical = VerticalBands();
    for (auto &up : nodes) {
        BandNode *n = up.get();
        if (!isVerticalBand(n->band))
            continue;
        BandNode **slot = nullptr;
        switch (n->band->bandKind()) {
        case BandKind::Header: slot = &vertical.header; break;
        case BandKind::MasterData: slot = &vertical.data; break;
        case BandKind::Footer: slot = &vertical.footer; break;
        default: break;
        }
        if (!slot || *slot) {
            m_warnings.append(QStringLiteral("%1: vertical %2 band not printed (a vertical header, data band and footer are)")
                                  .arg(n->band->name(), Band::classNameOf(n->band->bandKind())));
            continue;
        }
        *slot = n;
        if (!n->objects.empty())
            vertical.ownObjects = true;
    }
    if (!vertical.any())
        return;
    // Objects of the horizontal bands in a vertical band's column.
    const BandNode *cols[3] = {vertical.header, vertical.data, vertical.footer};
    for (auto &up : nodes) {
        if (isVerticalBand(up->band))
            continue;
        for (CObject &co : up->objects) {
            const double cx = up->band->left() + co.l + co.w / 2;
            for (int i = 0; i < 3; ++i)
                if (cols[i] && cx >= cols[i]->band->left() && cx < cols[i]->band->left() + cols[i]->band->width())
                    co.column = qint8(i);
        }
    }
}

void BandPrinter::emitCell(CObject &co, BandNode *n, double shift, double y0, double h, double bottomLimit)
{
    if (!co.obj->isVisible())
        return;
    PreparedPage::Item it;
    it.x = float(m_cursor.left + n->band->left() + co.l + shift);
    it.y = float(y0 + co.t);
    it.w = float(co.w);
    it.text = PreparedPage::noText;
    it.tag = PreparedPage::noText;
    it.style = co.style;
    it.source = co.source;
    it.picture = co.dynamicPicture ? co.dynamicPicture->picture(m_out) : co.picture;
    double oh = co.h;
    if (co.kind == ObjectKind::Text) {
        evalText(co);
        if (co.stretch)
            oh = std::max(co.h, TextMetrics::textHeight(m_out->styles()[co.style], scratch, co.w));
        it.text = m_cursor.page->addPoolText(scratch);
        for (const HighlightRule &rule : co.highlights)
            if (rule.condition.evaluate(m_scope).toBool()) {
                if (rule.hide)
                    return;
                it.style = rule.style;
                break;
            }
    }
    if (y0 + co.t >= bottomLimit + positionTolerance && co.kind != ObjectKind::Line)
        return;
    oh = std::min(oh, std::max(h, co.t + co.h) - co.t);
    if (y0 + co.t + oh > bottomLimit + positionTolerance && co.kind != ObjectKind::Line)
        oh = bottomLimit - (y0 + co.t);
    it.h = float(oh);
    m_cursor.page->addItem(it);
}

void BandPrinter::forEachColumn(const std::function<void(BandNode *, int, double)> &print)
{
    const BandTree::VerticalBands &v = m_tree.vertical;
    const double right = m_tree.layoutPage->printableRect().width();
    // Columns start where the first vertical band is.
    double x = 1e9;
    for (BandNode *b : {v.header, v.data, v.footer})
        if (b)
            x = std::min(x, b->band->left());
    // Columns are numbered from 0 after the header, which starts every part.
    int index = 0;
    bool cut = false;
    auto column = [&](BandNode *vb, int which) {
        const int here = which == 0 ? -1 : index++;
        if (here >= 0 && here < m_columnStart)
            return true; // printed on an earlier part
        const double w = vb->band->width();
        if (x + w > right + positionTolerance) {
            if (here > m_columnStart) {
                if (m_nextColumn == m_columnStart || here < m_nextColumn)
                    m_nextColumn = here; // goes on in the next part
            } else if (!m_columnsCut && finalPass) {
                m_scope.warn(QStringLiteral("%1: vertical column wider than the page's free width not printed")
                                 .arg(vb->band->name()));
                m_columnsCut = true;
            }
            cut = which != 0;
            return false;
        }
        print(vb, which, x - vb->band->left());
        x += w;
        return true;
    };
    if (v.header)
        column(v.header, 0);
    if (v.data) {
        DataSet *ds = v.data->binding >= 0 ? m_scope.bindings[size_t(v.data->binding)].ds : nullptr;
        if (ds) {
            for (ds->first(); !ds->eof(); ds->next())
                if (!column(v.data, 1))
                    break;
        } else
            for (int i = 0; i < v.data->band->rowCount(); ++i)
                if (!column(v.data, 1))
                    break;
    }
    if (v.footer && !cut)
        column(v.footer, 2);
}

void BandPrinter::emitColumns(BandNode *n, double y0, double h, double bottomLimit)
{
    bool has[3] = {false, false, false};
    for (const CObject &co : n->objects)
        if (co.column >= 0)
            has[co.column] = true;
    if (!has[0] && !has[1] && !has[2])
        return;
    forEachColumn([&](BandNode *, int which, double shift) {
        if (has[which])
            for (CObject &co : n->objects)
                if (co.column == which)
                    emitCell(co, n, shift, y0, h, bottomLimit);
    });
}

void BandPrinter::printVerticalStrip()
{
    const BandTree::VerticalBands &v = m_tree.vertical;
    double h = 0;
    for (BandNode *b : {v.header, v.data, v.footer})
        if (b)
            h = std::max(h, b->band->height());
    if (m_cursor.curY + h > m_cursor.bodyBottom + positionTolerance && m_cursor.pageHasBody)
        newPage();
    const double y0 = m_cursor.curY;
    forEachColumn([&](BandNode *vb, int, double shift) {
        for (CObject &co : vb->objects)
            emitCell(co, vb, shift, y0, h, m_cursor.bodyBottom);
    });
    m_cursor.curY = y0 + h;
    m_cursor.pageHasBody = true;
}

} // namespace Zemv
