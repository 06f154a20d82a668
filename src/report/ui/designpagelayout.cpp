/*
 * Works out where the designer draws each band and object of one page. build() sorts the page's
 * bands by print rank, then stored Top, then list position, and stacks them downwards from the top
 * of the printable rect, each body below a caption strip and followed by a gap. Every other method
 * here reads the cached band rects: hit-testing, the nearest band, object rects and the conversion
 * back to band coordinates. build() must therefore run again after any change to the page's bands
 * or band heights.
 */
#include "designpagelayout.h"

#include "report/preparation/bandalignment.h"

#include "report/model/band.h"
#include "report/model/reportpage.h"
#include "report/model/reportview.h"

#include <algorithm>

namespace Zemv {

// Kinds not listed fall to 3, between column header and column footer, so they are ordered among
// themselves only by Top and then by list position.
int DesignPageLayout::kindRank(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return 0;
    case BandKind::PageHeader: return 1;
    case BandKind::ColumnHeader: return 2;
    case BandKind::ColumnFooter: return 4;
    case BandKind::ReportSummary: return 5;
    case BandKind::PageFooter: return 6;
    case BandKind::Overlay: return 7;
    default: return 3; // the data area: headers, groups, data bands, footers, children
    }
}

void DesignPageLayout::build(const ReportPage *page)
{
    // Bands, rects and paper are reset first, so a null page leaves no bands, an empty rect for
    // every band query and an empty paper size.
    m_page = page;
    m_bands.clear();
    m_rects.clear();
    m_paper = {};
    if (!page)
        return;
    struct Entry {
        Band *band;
        int rank;
        double top;
        int index;
    };
    QList<Entry> entries;
    const QList<Band *> bands = page->bands();
    // The original index makes ties explicit, so two bands of equal rank and Top keep their list
    // order.
    for (int i = 0; i < bands.size(); ++i)
        entries.append({bands[i], kindRank(bands[i]->bandKind()), bands[i]->top(), i});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.top != b.top)
            return a.top < b.top;
        return a.index < b.index;
    });

    const QRectF printable = page->printableRect();
    m_left = printable.left();
    m_width = printable.width();
    // Example: printable top 20 and two bands of heights 30 and 50 give bodies at 38..68 and
    // 90..140 (captions 20..38 and 72..90), and the bottom ends at 144, past the trailing gap.
    double y = printable.top();
    for (const Entry &e : entries) {
        y += captionHeight;
        // A negative height counts as 0 so no band overlaps the next; a zero-height band still
        // gets its caption and gap.
        const double h = std::max(0.0, e.band->height());
        m_rects.insert(e.band, QRectF(m_left, y, m_width, h));
        m_bands.append(e.band);
        y += h + bandGap;
    }
    m_bottom = y;
    // The paper keeps its own height unless the bands plus the bottom margin need more; e.g. page
    // height 297, printable bottom 287 and y 300 give a paper height of 310.
    const double bottomMargin = page->pageHeight() - printable.bottom();
    m_paper = QSizeF(page->pageWidth(), std::max(page->pageHeight(), y + bottomMargin));
}

QRectF DesignPageLayout::bandRect(const Band *band) const
{
    // A band not in the layout gives a default QRectF, which captionRect treats as absent.
    return m_rects.value(band);
}

QRectF DesignPageLayout::captionRect(const Band *band) const
{
    const QRectF r = bandRect(band);
    if (r.isNull())
        return {};
    return QRectF(r.left(), r.top() - captionHeight, r.width(), captionHeight);
}

Band *DesignPageLayout::bandAt(const QPointF &pos, bool *onCaption) const
{
    for (Band *b : m_bands) {
        const QRectF body = bandRect(b);
        // A zero-height body contains no point, so it is also hit within 2 units of its line
        // across its width. The body is tested before the caption, and bands in display order, so
        // the first match wins.
        if (body.contains(pos) || (body.height() == 0 && qAbs(pos.y() - body.top()) < 2
                                   && pos.x() >= body.left() && pos.x() <= body.right())) {
            if (onCaption)
                *onCaption = false;
            return b;
        }
        if (captionRect(b).contains(pos)) {
            if (onCaption)
                *onCaption = true;
            return b;
        }
    }
    return nullptr;
}

Band *DesignPageLayout::nearestBand(const QPointF &pos) const
{
    Band *best = nullptr;
    double bestDist = 0;
    for (Band *b : m_bands) {
        const QRectF r = bandRect(b);
        // The distance is 0 inside the body's vertical span and otherwise the gap to the nearer
        // edge. x is ignored, and on a tie the earlier band stays because only a strictly smaller
        // distance replaces it.
        const double d = pos.y() < r.top() ? r.top() - pos.y() : (pos.y() > r.bottom() ? pos.y() - r.bottom() : 0);
        if (!best || d < bestDist) {
            best = b;
            bestDist = d;
        }
    }
    return best;
}

QRectF DesignPageLayout::alignedRect(const ReportComponent *o, double bw, double bh)
{
    // Shown where printing puts it (BandAlignment): as saved in a band the
    // designer laid out, stacked with its siblings in one without a width.
    const ReportComponent *band = o->parent();
    const auto *v = dynamic_cast<const ReportView *>(o);
    // An object without a parent, one that is not a ReportView, or one with no band alignment
    // keeps its stored rect.
    if (!band || !v || v->bandAlign() == BandAlign::None)
        return o->rect();
    // The whole band is arranged and this object's entry is picked by its index among the parent's
    // children; an index outside the result falls back to the stored rect.
    const std::vector<QRectF> rects = BandAlignment::arrange(band, QSizeF(bw, bh));
    const qsizetype i = band->children().indexOf(const_cast<ReportComponent *>(o));
    return i >= 0 && size_t(i) < rects.size() ? rects[size_t(i)] : o->rect();
}

QRectF DesignPageLayout::objectRect(const ReportComponent *object) const
{
    const Band *band = object ? object->band() : nullptr;
    // A band passed as the object, or an object outside any band, has no object rect.
    if (!band || band == object)
        return {};
    const QRectF b = bandRect(band);
    return alignedRect(object, b.width(), b.height()).translated(b.topLeft());
}

QRectF DesignPageLayout::toBandRect(const Band *band, const QRectF &paperRect) const
{
    // Only the band offset is undone, not band alignment, so the result is what would be stored as
    // Left/Top.
    return paperRect.translated(-bandRect(band).topLeft());
}

} // namespace Zemv
