/*
 * Computes where each page rectangle sits in content coordinates at the current zoom. Each setter
 * stores its input and calls relayout, which resolves the zoom (the custom factor, or fittedZoom
 * from the reference page and viewport), groups pages into rows of columns() pages and centres
 * each row in the content width. The lookups pageAtY, pageAt and pagesIn binary-search or scan the
 * rects and rely on them being ordered top to bottom. toPage and fromPage convert through scale(),
 * which is zoom times pixels per unit.
 */
#include "previewlayout.h"

#include <QtMath>

#include <algorithm>

namespace Zemv {

void PreviewLayout::setPageSizes(const QList<QSizeF> &sizes)
{
    m_sizes = sizes;
    relayout();
}

void PreviewLayout::appendPageSizes(const QList<QSizeF> &sizes)
{
    // Appending nothing would only repeat the same layout.
    if (sizes.isEmpty())
        return;
    m_sizes += sizes;
    relayout();
}

void PreviewLayout::setViewportSize(const QSizeF &size)
{
    if (size == m_viewport)
        return;
    m_viewport = size;
    relayout();
}

void PreviewLayout::setPixelsPerUnit(double ppu)
{
    // Zero, negative or NaN falls back to 1.0, which keeps scale() positive for the divisions in
    // toPage.
    m_ppu = ppu > 0 ? ppu : 1.0;
    relayout();
}

void PreviewLayout::setReferencePage(int page)
{
    if (page == m_reference)
        return;
    m_reference = page;
    // A custom zoom does not depend on the reference page, so only the fitting modes need a new
    // layout.
    if (m_mode != CustomZoom)
        relayout();
}

void PreviewLayout::setZoom(double factor)
{
    if (!(factor > 0)) // also refuses NaN
        factor = 1.0;
    m_factor = std::clamp(factor, minZoom, maxZoom);
    m_mode = CustomZoom;
    relayout();
}

void PreviewLayout::setZoomMode(ZoomMode mode)
{
    // Switching to custom keeps the zoom the fitting mode last computed, so the pages do not jump;
    // WholePage at 0.73 stays at 0.73.
    if (mode == CustomZoom)
        m_factor = m_zoom; // keep what is shown
    m_mode = mode;
    relayout();
}

double PreviewLayout::fittedZoom() const
{
    if (m_sizes.isEmpty())
        return m_factor;
    // An out-of-range reference page is clamped to the first or last page.
    const QSizeF ref = m_sizes.value(std::clamp(m_reference, 0, int(m_sizes.size()) - 1));
    if (ref.width() <= 0 || ref.height() <= 0)
        return m_factor;
    // Example: a 794 by 1123 unit page at ppu 1 in a 1000 by 800 viewport gives availW 980 and
    // availH 780, so WholePage takes min(1.234, 0.695) = 0.695.
    const double w = ref.width() * m_ppu, h = ref.height() * m_ppu;
    const double availW = m_viewport.width() - 2 * gap;
    const double availH = m_viewport.height() - 2 * gap;
    double z = m_factor;
    switch (m_mode) {
    case WholePage:
        z = std::min(availW / w, availH / h);
        break;
    case PageWidth:
        z = availW / w;
        break;
    case TwoPages:
        // The two pages share the width, with one extra gap between them.
        z = std::min((availW - gap) / (2 * w), availH / h);
        break;
    case CustomZoom:
        break;
    }
    // A viewport smaller than its gaps makes the available size negative, and the clamp turns that
    // into minZoom.
    return std::clamp(z, minZoom, maxZoom);
}

void PreviewLayout::relayout()
{
    m_zoom = m_mode == CustomZoom ? m_factor : fittedZoom();
    const double s = scale();
    const int cols = columns();
    m_rects.clear();
    m_rects.reserve(m_sizes.size());

    // Rows first (their width and height), then centre each row in the content.
    double widest = 0;
    QList<QPair<int, int>> rows; // first page, count
    for (int i = 0; i < m_sizes.size(); i += cols) {
        const int n = std::min(cols, int(m_sizes.size()) - i);
        double w = 0;
        for (int k = 0; k < n; ++k)
            w += m_sizes[i + k].width() * s;
        w += gap * (n - 1);
        widest = std::max(widest, w);
        rows.append({i, n});
    }
    // The content is at least as wide as the viewport, so narrow pages centre in the view, while a
    // wider row gets one gap on each side.
    const double contentW = std::max(m_viewport.width(), widest + 2 * gap);
    double y = gap;
    for (const auto &row : rows) {
        double w = 0, h = 0;
        for (int k = 0; k < row.second; ++k) {
            w += m_sizes[row.first + k].width() * s;
            h = std::max(h, m_sizes[row.first + k].height() * s);
        }
        w += gap * (row.second - 1);
        // Flooring keeps the left edge of each row on a whole pixel.
        double x = std::floor((contentW - w) / 2);
        for (int k = 0; k < row.second; ++k) {
            const QSizeF sz = m_sizes[row.first + k] * s;
            m_rects.append(QRectF(x, y, sz.width(), sz.height()));
            x += sz.width() + gap;
        }
        // A row is as tall as its tallest page, and pages of one row share the same top.
        y += h + gap;
    }
    // The height also covers at least the viewport, so short documents still fill the view.
    m_content = QSizeF(contentW, std::max(y, m_viewport.height()));
}

QRectF PreviewLayout::pageRect(int page) const
{
    return m_rects.value(page);
}

int PreviewLayout::pageAt(const QPointF &contentPos) const
{
    // Starts at the row that reaches the point and tests pages until one starts below it; a point
    // in a gap returns -1.
    const int first = pageAtY(contentPos.y() - gap);
    for (int i = std::max(0, first); i < m_rects.size(); ++i) {
        if (m_rects[i].top() > contentPos.y())
            break;
        if (m_rects[i].contains(contentPos))
            return i;
    }
    return -1;
}

int PreviewLayout::pageAtY(double y) const
{
    if (m_rects.isEmpty())
        return -1;
    // Rows are sorted by top; find the first page whose bottom lies below y.
    auto it = std::lower_bound(m_rects.cbegin(), m_rects.cend(), y,
                               [](const QRectF &r, double v) { return r.bottom() + gap <= v; });
    // A y below the last row yields the last page.
    if (it == m_rects.cend())
        return int(m_rects.size()) - 1;
    int i = int(it - m_rects.cbegin());
    // Rounds down to the first page of the row; index 5 with two columns gives 4.
    return i - i % columns();
}

QList<int> PreviewLayout::pagesIn(const QRectF &contentRect) const
{
    QList<int> out;
    const int first = pageAtY(contentRect.top());
    if (first < 0)
        return out;
    // Pages stop being candidates once their top lies below the rect, because rects are ordered by
    // row.
    for (int i = first; i < m_rects.size(); ++i) {
        if (m_rects[i].top() > contentRect.bottom())
            break;
        if (m_rects[i].intersects(contentRect))
            out.append(i);
    }
    return out;
}

QPointF PreviewLayout::toPage(int page, const QPointF &contentPos) const
{
    const QRectF r = pageRect(page);
    const double s = scale();
    // Inverse of fromPage: both measure from the page's top-left corner and divide or multiply by
    // scale().
    return QPointF((contentPos.x() - r.left()) / s, (contentPos.y() - r.top()) / s);
}

QPointF PreviewLayout::fromPage(int page, const QPointF &unitsPos) const
{
    const QRectF r = pageRect(page);
    const double s = scale();
    return QPointF(r.left() + unitsPos.x() * s, r.top() + unitsPos.y() * s);
}

QRectF PreviewLayout::fromPage(int page, const QRectF &unitsRect) const
{
    return QRectF(fromPage(page, unitsRect.topLeft()), fromPage(page, unitsRect.bottomRight()));
}

} // namespace Zemv
