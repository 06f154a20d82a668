#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace Zemv {

// Where the pages of a prepared report sit in the preview, at which zoom.
//
// Pages are stacked top to bottom (two per row in TwoPages mode), centred in
// the content, with a gap around each. Page sizes are in layout units (1/96
// inch); content coordinates are logical pixels. Zoom 1.0 shows a page at its
// real size on the screen (pixelsPerUnit = logical DPI / 96).
//
// The zoom modes compute the zoom from the viewport: WholePage fits the
// reference page (usually the current one) into the viewport, PageWidth fits
// its width, TwoPages fits two pages side by side. Setting a factor leaves the
// modes (CustomZoom).
class PreviewLayout
{
public:
    enum ZoomMode { CustomZoom, WholePage, PageWidth, TwoPages };

    static constexpr double minZoom = 0.05;
    static constexpr double maxZoom = 16.0;
    static constexpr double gap = 10.0; // logical pixels around and between pages

    void setPageSizes(const QList<QSizeF> &sizes);
    void appendPageSizes(const QList<QSizeF> &sizes);
    int pageCount() const { return int(m_sizes.size()); }
    QSizeF pageSize(int page) const { return m_sizes.value(page); }

    void setViewportSize(const QSizeF &size);
    QSizeF viewportSize() const { return m_viewport; }
    void setPixelsPerUnit(double ppu);
    double pixelsPerUnit() const { return m_ppu; }

    // Page whose size the fitting modes use (clamped; 0 when out of range).
    void setReferencePage(int page);

    void setZoom(double factor); // switches to CustomZoom; clamped to [minZoom, maxZoom]
    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return m_mode; }
    // The zoom in effect (the factor, or what the mode computes).
    double zoom() const { return m_zoom; }
    // Logical pixels per layout unit at the current zoom.
    double scale() const { return m_zoom * m_ppu; }
    int columns() const { return m_mode == TwoPages ? 2 : 1; }

    QSizeF contentSize() const { return m_content; }
    QRectF pageRect(int page) const; // content coordinates; empty when out of range
    // Page under a content point; -1 when none.
    int pageAt(const QPointF &contentPos) const;
    // First page whose row reaches below content y (the page at the top of the view).
    int pageAtY(double y) const;
    // Pages whose rects intersect a content rect, in order.
    QList<int> pagesIn(const QRectF &contentRect) const;

    // Converts between content pixels and a page's layout units.
    QPointF toPage(int page, const QPointF &contentPos) const;
    QPointF fromPage(int page, const QPointF &unitsPos) const;
    QRectF fromPage(int page, const QRectF &unitsRect) const;

private:
    void relayout();
    double fittedZoom() const;

    QList<QSizeF> m_sizes;
    QList<QRectF> m_rects;
    QSizeF m_viewport{800, 600};
    QSizeF m_content;
    double m_ppu = 1.0;
    double m_factor = 1.0;
    double m_zoom = 1.0;
    int m_reference = 0;
    ZoomMode m_mode = CustomZoom;
};

} // namespace Zemv
