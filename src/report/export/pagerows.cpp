/*
 * Groups a prepared page's objects into rows for exporters that lay out content line by line.
 * build first filters objects through the selection's accepts and normalizes each rectangle with
 * objectRect. It then sorts them by top and then left, and can drop empty texts and shapes that
 * enclose another text, picture or shape. Next it sweeps the entries top down: each one joins the
 * last row of its class or opens a new one, and lines never share a row with other objects.
 * Finally rows are ordered by top, and each row's objects by left edge.
 */
#include "pagerows.h"

#include "report/model/htmltext.h"
#include "report/preparation/preparedreport.h"

#include <algorithm>

namespace Zemv {

namespace {

bool isHeaderBand(BandKind k)
{
    return k == BandKind::PageHeader || k == BandKind::ColumnHeader;
}

bool isFooterBand(BandKind k)
{
    return k == BandKind::PageFooter || k == BandKind::ColumnFooter;
}

// One accepted object during build: its page index, its normalized rectangle, the class that keeps
// lines in rows of their own, and whether it may be a background to drop.
struct Entry {
    int index;
    QRectF rect;
    int rowClass; // 0: texts, pictures, shapes; 1: lines
    bool maybeEnclosure;
};

// Smallest join band: an object joins a row when its top lies less than the larger of this and
// half the row's reference height below the row's top, so even zero-height lines within 2 units
// share a row.
constexpr double levelTolerance = 2.0; // layout units (about half a millimetre)

// Half a unit of slack on each side; an identical rectangle never counts, so two equal boxes never
// drop each other. Example: outer (0,0,100,20) encloses inner x 0.3 y 5 w 99.8 h 10, whose right
// edge 100.1 passes because 100 >= 99.6.
bool encloses(const QRectF &outer, const QRectF &inner)
{
    return outer != inner && outer.left() <= inner.left() + 0.5 && outer.top() <= inner.top() + 0.5
        && outer.right() >= inner.right() - 0.5 && outer.bottom() >= inner.bottom() - 0.5;
}

} // namespace

// An unticked kind, or any kind not listed, is refused. Overlay objects follow only the overlay
// flag. Outside EveryPage mode, headers pass only in Once mode on page 0 and footers only on page
// pageCount - 1; body bands always pass.
bool ObjectSelection::accepts(const PreparedSource &source, int pageIndex, int pageCount) const
{
    switch (source.kind) {
    case ObjectKind::Text: if (!texts) return false; break;
    case ObjectKind::Picture: if (!pictures) return false; break;
    case ObjectKind::Shape: if (!shapes) return false; break;
    case ObjectKind::Line: if (!lines) return false; break;
    default: return false;
    }
    if (source.bandKind == BandKind::Overlay)
        return overlay;
    if (headersFooters == HeaderFooterMode::EveryPage)
        return true;
    if (isHeaderBand(source.bandKind))
        return headersFooters == HeaderFooterMode::Once && pageIndex == 0;
    if (isFooterBand(source.bandKind))
        return headersFooters == HeaderFooterMode::Once && pageIndex == pageCount - 1;
    return true;
}

QRectF PageRows::objectRect(const PreparedPage &page, int index)
{
    // QRectF::normalized(), written out: rows sort and place by it, object
    // after object.
    const PreparedPage::Item &it = page.item(index);
    double x = it.x, y = it.y, w = it.w, h = it.h;
    // Example: x 50 with w -20 becomes x 30 with w 20; the height is handled the same way below.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRectF(x, y, w, h);
}

QString PageRows::plainText(const PreparedPage &page, int index)
{
    const PreparedPage::Item &it = page.item(index);
    if (it.text == PreparedPage::noText)
        return {};
    const QString text = page.poolText(it.text);
    // The item's style indexes the report's style table; only HTML styles go through HtmlText.
    return page.report()->styles()[it.style].isHtml() ? HtmlText::plainText(text) : text;
}

std::vector<PageRow> PageRows::build(const PreparedPage &page, int pageIndex, int pageCount) const
{
    const PreparedReport *report = page.report();
    const auto &sources = report->sources();
    std::vector<Entry> entries;
    entries.reserve(size_t(page.objectCount()));
    bool hasEnclosureCandidates = false;
    for (int i = 0; i < page.objectCount(); ++i) {
        const PreparedPage::Item &it = page.item(i);
        const PreparedSource &src = sources[it.source];
        if (!m_selection.accepts(src, pageIndex, pageCount))
            continue;
        const QRectF r = objectRect(page, i);
        // Only shapes, and texts whose pooled text is empty, can be dropped as enclosures, and
        // only when the selection asks for it; the flag lets build skip the drop pass.
        const bool maybeEnclosure = m_selection.dropEnclosures
            && (src.kind == ObjectKind::Shape
                || (src.kind == ObjectKind::Text && page.poolView(it.text).isEmpty()));
        hasEnclosureCandidates = hasEnclosureCandidates || maybeEnclosure;
        entries.push_back({i, r, src.kind == ObjectKind::Line ? 1 : 0, maybeEnclosure});
    }

    // Bands print top down and their objects mostly left to right: a page
    // that is in order already needs no sorting (nor its buffer).
    const auto topThenLeft = [](const Entry &a, const Entry &b) {
        if (a.rect.top() != b.rect.top())
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    };
    // The stable sort keeps page order among objects with the same top and left.
    if (!std::is_sorted(entries.begin(), entries.end(), topThenLeft))
        std::stable_sort(entries.begin(), entries.end(), topThenLeft);

    if (hasEnclosureCandidates) {
        // Only objects whose top lies within a candidate can be enclosed by it:
        // entries are sorted by top, so each candidate scans its own stripe.
        std::vector<bool> drop(entries.size(), false);
        for (size_t c = 0; c < entries.size(); ++c) {
            if (!entries[c].maybeEnclosure)
                continue;
            const QRectF &outer = entries[c].rect;
            // Starts at the first entry whose top reaches outer.top() - 0.5, matching the slack in
            // encloses, and stops once tops pass the candidate's bottom.
            auto from = std::lower_bound(entries.begin(), entries.end(), outer.top() - 0.5,
                                         [](const Entry &e, double top) { return e.rect.top() < top; });
            for (auto it = from; it != entries.end() && it->rect.top() <= outer.bottom(); ++it) {
                const size_t j = size_t(it - entries.begin());
                // Only kept non-line objects count, so a candidate enclosing just lines or
                // backgrounds already dropped stays.
                if (j != c && !drop[j] && it->rowClass == 0 && encloses(outer, it->rect)) {
                    drop[c] = true;
                    break;
                }
            }
        }
        // Compacts the kept entries in place, preserving their sorted order.
        size_t k = 0;
        for (size_t j = 0; j < entries.size(); ++j) {
            if (!drop[j])
                entries[k++] = entries[j];
        }
        entries.resize(k);
    }

    std::vector<PageRow> rows;
    // For each row class: the index of its last opened row, and the smallest height (at least 1)
    // among that row's objects.
    int lastRow[2] = {-1, -1};
    double refHeight[2] = {0, 0};
    for (const Entry &e : entries) {
        int &r = lastRow[e.rowClass];
        const double h = std::max(e.rect.height(), 1.0);
        // Example: a row at top 100 whose shortest object is 12 high takes an object at top 105,
        // since 105 < 100 + max(2, 6) = 106; one at top 107 opens a new row. Below a height of 4
        // the 2-unit tolerance applies.
        if (r >= 0 && e.rect.top() < rows[size_t(r)].top + std::max(levelTolerance, refHeight[e.rowClass] / 2)) {
            PageRow &row = rows[size_t(r)];
            row.objects.push_back(e.index);
            row.bottom = std::max(row.bottom, e.rect.bottom());
            refHeight[e.rowClass] = std::min(refHeight[e.rowClass], h);
            continue;
        }
        PageRow row;
        row.top = e.rect.top();
        row.bottom = e.rect.bottom();
        row.objects.push_back(e.index);
        r = int(rows.size());
        refHeight[e.rowClass] = h;
        rows.push_back(std::move(row));
    }
    // Rows were opened in top order; lines and other objects interleave by top.
    const auto byTop = [](const PageRow &a, const PageRow &b) { return a.top < b.top; };
    if (!std::is_sorted(rows.begin(), rows.end(), byTop))
        std::stable_sort(rows.begin(), rows.end(), byTop);
    for (PageRow &row : rows) {
        // Ties in left edge keep the entries' earlier top-then-left order.
        const auto byLeft = [&page](int a, int b) { return objectRect(page, a).left() < objectRect(page, b).left(); };
        if (!std::is_sorted(row.objects.begin(), row.objects.end(), byLeft))
            std::stable_sort(row.objects.begin(), row.objects.end(), byLeft);
    }
    return rows;
}

} // namespace Zemv
