#pragma once

#include "pagepixmapcache.h"
#include "previewlayout.h"
#include "reportfinder.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <QMenu>

namespace Zemv {

class PreparedReport;

// The scrolling page area of the preview: paints the ready pages of a
// prepared report (cached per zoom and device pixel ratio), highlights a found
// object, turns mouse clicks into object hits, scrolls or zooms with the wheel
// and pans with a left-button drag. PreviewWidget owns the navigation state;
// this class only shows and reports.
class PreviewCanvas : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget *parent = nullptr);

    void setReport(const PreparedReport *report);
    // Pages [0, count) are complete and may be painted.
    void setReadyPages(int count);
    int readyPages() const { return m_layout.pageCount(); }

    PreviewLayout &layout() { return m_layout; }
    const PreviewLayout &layout() const { return m_layout; }
    // Re-applies the layout after a zoom change; keeps `anchorPage` at the
    // same place in the view when >= 0.
    void relayout(int anchorPage = -1, double anchorFraction = 0);

    // Scrolls so that the point (layout units) of the page is at the top of the view.
    void scrollToPage(int page, double yUnits = 0);
    void ensureVisible(int page, const QRectF &unitsRect);
    int pageAtTop() const;

    void setHighlight(const FindHit &hit);
    FindHit highlight() const { return m_highlight; }

    void setWheelZoom(bool on) { m_wheelZoom = on; }
    bool wheelZoom() const { return m_wheelZoom; }
    void setContextMenu(QMenu *menu) { m_menu = menu; }
    QMenu *contextMenu() const { return m_menu; }

    // Viewport position -> page (0-based) and layout units; false outside pages.
    bool hitTest(const QPoint &viewportPos, int *page, QPointF *unitsPos) const;
    PagePixmapCache &cache() { return m_cache; }

Q_SIGNALS:
    // A mouse click on a prepared object (page 0-based, object index on it).
    void objectClicked(int page, int object, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The user scrolled; the page at the top of the view.
    void scrolledTo(int page);
    // Wheel zoom: factor to multiply the zoom by, around a viewport point.
    void wheelZoomRequested(double factor, const QPoint &viewportPos);
    void viewportResized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void updateScrollBars();
    QPointF scrollOffset() const;
    void paintPage(QPainter &p, int page, const QRectF &viewRect, const QRect &dirty);
    int objectAt(const QPoint &viewportPos, int *page) const;

    const PreparedReport *m_report = nullptr;
    PreviewLayout m_layout;
    PagePixmapCache m_cache;
    FindHit m_highlight;
    QPointer<QMenu> m_menu;
    bool m_wheelZoom = false;
    bool m_ownScroll = false;
    // Left-button drag pans; a press that does not move is a click.
    QPoint m_pressPos;
    QPoint m_pressScroll;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    bool m_dragging = false;
};

} // namespace Zemv
