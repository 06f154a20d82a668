/*
 * Scroll area that lays out a prepared report's ready pages through a PreviewLayout and paints the
 * visible ones. A page comes from the pixmap cache when it fits there and is drawn straight from
 * the report otherwise. Scroll bar values are the view's offset in layout content pixels, so a
 * view position plus scrollOffset gives a content position. Scrolls the canvas makes itself set
 * m_ownScroll, so scrolledTo only reports user scrolling. The left button drags the view, clicks
 * report objects, and the wheel scrolls or asks for zoom.
 */
#include "previewcanvas.h"

#include "report/paint/pagepainter.h"
#include "report/preparation/preparedreport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

namespace Zemv {

PreviewCanvas::PreviewCanvas(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PreviewCanvas"));
    viewport()->setObjectName(QStringLiteral("PreviewViewport"));
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Layout pixels per unit follow the screen's logical DPI against 96, so at 144 DPI a unit
    // spans 1.5 pixels.
    m_layout.setPixelsPerUnit(logicalDpiX() / 96.0);
    m_layout.setViewportSize(viewport()->size());
}

void PreviewCanvas::setReport(const PreparedReport *report)
{
    m_report = report;
    m_cache.setReport(report);
    m_highlight = {};
    // With no page sizes, nothing shows until setReadyPages reports how many pages are ready.
    m_layout.setPageSizes({});
    updateScrollBars();
    viewport()->update();
}

void PreviewCanvas::setReadyPages(int count)
{
    if (!m_report)
        count = 0;
    count = qMin(count, m_report ? m_report->pageCount() : 0);
    // Fewer pages than are laid out rebuilds the layout from page 0 and drops the cached pixmaps.
    // More pages appends only the new sizes: going from 3 to 5 adds pages 3 and 4.
    if (count < m_layout.pageCount()) {
        QList<QSizeF> sizes;
        for (int i = 0; i < count; ++i)
            sizes.append(m_report->page(i).size());
        m_layout.setPageSizes(sizes);
        m_cache.clear();
    } else if (count > m_layout.pageCount()) {
        QList<QSizeF> sizes;
        for (int i = m_layout.pageCount(); i < count; ++i)
            sizes.append(m_report->page(i).size());
        m_layout.appendPageSizes(sizes);
    }
    updateScrollBars();
    viewport()->update();
}

void PreviewCanvas::relayout(int anchorPage, double anchorFraction)
{
    m_layout.setViewportSize(viewport()->size());
    updateScrollBars();
    if (anchorPage >= 0 && anchorPage < m_layout.pageCount()) {
        const QRectF r = m_layout.pageRect(anchorPage);
        m_ownScroll = true;
        // The same fraction of the anchor page stays at the top, less the layout gap. A page at
        // top 1000 with height 1200 and fraction 0.25 puts the view at 1300 minus the gap.
        verticalScrollBar()->setValue(qRound(r.top() + anchorFraction * r.height() - PreviewLayout::gap));
        m_ownScroll = false;
    }
    viewport()->update();
}

void PreviewCanvas::updateScrollBars()
{
    const QSize vp = viewport()->size();
    const QSizeF content = m_layout.contentSize();
    m_ownScroll = true;
    // Each range ends at content size minus view size and never goes below zero, so content
    // smaller than the view does not scroll.
    horizontalScrollBar()->setRange(0, qMax(0, qCeil(content.width()) - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, qMax(0, qCeil(content.height()) - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
    verticalScrollBar()->setSingleStep(20);
    m_ownScroll = false;
}

QPointF PreviewCanvas::scrollOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void PreviewCanvas::scrollToPage(int page, double yUnits)
{
    if (page < 0 || page >= m_layout.pageCount())
        return;
    const QRectF r = m_layout.pageRect(page);
    m_ownScroll = true;
    // yUnits is a position on the page in layout units, converted with the current scale. Taking
    // off the gap keeps the space above the page in view.
    verticalScrollBar()->setValue(qRound(r.top() + yUnits * m_layout.scale() - PreviewLayout::gap));
    // Keep the page in view horizontally when it is wider than the view.
    const int vw = viewport()->width();
    if (r.left() < horizontalScrollBar()->value() || r.right() > horizontalScrollBar()->value() + vw)
        horizontalScrollBar()->setValue(qRound(r.left() - PreviewLayout::gap));
    m_ownScroll = false;
    viewport()->update();
}

void PreviewCanvas::ensureVisible(int page, const QRectF &unitsRect)
{
    if (page < 0 || page >= m_layout.pageCount())
        return;
    const QRectF r = m_layout.fromPage(page, unitsRect);
    const QRectF view(scrollOffset(), QSizeF(viewport()->size()));
    m_ownScroll = true;
    const double margin = 40;
    if (r.top() < view.top() || r.bottom() > view.bottom())
        verticalScrollBar()->setValue(qRound(r.center().y() - view.height() / 2));
    if (r.left() < view.left() || r.right() > view.right())
        horizontalScrollBar()->setValue(qRound(r.left() - margin));
    m_ownScroll = false;
    viewport()->update();
}

int PreviewCanvas::pageAtTop() const
{
    // The page that reaches into the upper third of the view counts as the current one.
    return m_layout.pageAtY(verticalScrollBar()->value() + viewport()->height() / 3.0);
}

void PreviewCanvas::setHighlight(const FindHit &hit)
{
    m_highlight = hit;
    viewport()->update();
}

bool PreviewCanvas::hitTest(const QPoint &viewportPos, int *page, QPointF *unitsPos) const
{
    // The view position plus the scroll offset gives a content position. The layout maps it to a
    // page index and to units on that page; a negative index means no page is there.
    const QPointF content = QPointF(viewportPos) + scrollOffset();
    const int n = m_layout.pageAt(content);
    if (n < 0)
        return false;
    if (page)
        *page = n;
    if (unitsPos)
        *unitsPos = m_layout.toPage(n, content);
    return true;
}

int PreviewCanvas::objectAt(const QPoint &viewportPos, int *page) const
{
    QPointF units;
    if (!m_report || !hitTest(viewportPos, page, &units))
        return -1;
    // page must point to storage, because it is read back after hitTest fills it. The result is -1
    // when there is no report or no page under the point.
    return m_report->page(*page).objectAt(units);
}

void PreviewCanvas::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    // The dirty area is filled with the palette's dark colour first, so the space between and
    // around pages shows as background.
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!m_report)
        return;
    const QPointF off = scrollOffset();
    const QRectF visible(off, QSizeF(viewport()->size()));
    // Only pages that meet the visible rectangle are painted. Their layout rectangles are shifted
    // by the scroll offset into view coordinates.
    for (int n : m_layout.pagesIn(visible)) {
        const QRectF r = m_layout.pageRect(n).translated(-off);
        paintPage(p, n, r, event->rect());
    }
}

void PreviewCanvas::paintPage(QPainter &p, int page, const QRectF &viewRect, const QRect &dirty)
{
    // A soft shadow separates the page from the background.
    p.fillRect(viewRect.translated(3, 3), QColor(0, 0, 0, 60));
    const double scale = m_layout.scale();
    const double dpr = viewport()->devicePixelRatioF();
    // Page corners are rounded to whole pixels so a cached pixmap lands on pixel boundaries.
    const QPointF topLeft(qRound(viewRect.left()), qRound(viewRect.top()));
    if (m_cache.canCache(page, scale, dpr)) {
        p.drawPixmap(topLeft, m_cache.pixmap(page, scale, dpr));
    } else {
        // Too large to keep: draw the visible part straight from the page.
        p.save();
        // Drawing is limited to the part of the page inside the dirty rectangle, so a large page
        // at high zoom costs only what is repainted.
        const QRectF clip = viewRect.intersected(QRectF(dirty));
        p.fillRect(clip, Qt::white);
        p.setClipRect(clip);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                         | QPainter::SmoothPixmapTransform);
        PagePainter::setupPainter(p, m_report->page(page).size(),
                                  QRectF(topLeft, viewRect.size()));
        m_report->paintPage(page, p);
        p.restore();
    }
    p.setPen(QColor(0, 0, 0, 90));
    p.setBrush(Qt::NoBrush);
    p.drawRect(viewRect.adjusted(-0.5, -0.5, 0, 0));

    if (m_highlight.page == page && m_highlight.isValid()) {
        // The hit rectangle is in page units. At scale 2, a hit at (10, 20) of size 30 by 5 draws
        // at topLeft plus (20, 40) with size 60 by 10, then grows by 2 pixels on every side.
        const QRectF h = QRectF(topLeft + m_highlight.rect.topLeft() * scale, m_highlight.rect.size() * scale)
                             .adjusted(-2, -2, 2, 2);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 210, 0, 90));
        p.setPen(QPen(QColor(230, 120, 0), 2));
        p.drawRoundedRect(h, 2, 2);
        p.restore();
    }
}

void PreviewCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The anchor is taken before the layout learns the new size, so in any zoom mode but
    // CustomZoom the view returns to the page that was current.
    const int anchor = pageAtTop();
    m_layout.setViewportSize(viewport()->size());
    updateScrollBars();
    Q_EMIT viewportResized();
    if (m_layout.zoomMode() != PreviewLayout::CustomZoom && anchor >= 0)
        scrollToPage(anchor);
}

void PreviewCanvas::scrollContentsBy(int, int)
{
    viewport()->update();
    // Scrolls made by the canvas itself are not reported.
    if (!m_ownScroll)
        Q_EMIT scrolledTo(pageAtTop());
}

void PreviewCanvas::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    // The press position and scroll values are the origin for a left-button drag in
    // mouseMoveEvent.
    m_pressScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_pressButton = event->button();
    m_dragging = false;
    setFocus(Qt::MouseFocusReason);
    // The right button reports its object before the context menu opens.
    if (event->button() == Qt::RightButton) {
        int page = -1;
        const int obj = objectAt(m_pressPos, &page);
        if (obj >= 0)
            Q_EMIT objectClicked(page, obj, event->button(), event->modifiers());
        // The menu opens here, after the click was reported (drill-down menus
        // act on the object just clicked).
        if (m_menu) {
            m_menu->popup(event->globalPosition().toPoint());
            event->accept();
        }
    }
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressButton == Qt::LeftButton && (event->buttons() & Qt::LeftButton)) {
        // A drag starts only past the platform's drag distance, so a small jitter still counts as
        // a click on release.
        if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            viewport()->setCursor(Qt::ClosedHandCursor);
        }
        if (m_dragging) {
            const QPoint d = pos - m_pressPos;
            // The scroll values move opposite to the mouse from where they stood at the press, so
            // the content follows the hand.
            horizontalScrollBar()->setValue(m_pressScroll.x() - d.x());
            verticalScrollBar()->setValue(m_pressScroll.y() - d.y());
        }
        return;
    }
    // A hand over objects that carry a tag: they can be clicked for details.
    int page = -1;
    const int obj = objectAt(pos, &page);
    const bool clickable = obj >= 0 && !m_report->page(page).object(obj).tag().isEmpty();
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDrag = m_dragging;
    const Qt::MouseButton button = m_pressButton;
    m_dragging = false;
    m_pressButton = Qt::NoButton;
    viewport()->setCursor(Qt::ArrowCursor);
    // No click is reported after a drag, when the released button differs from the pressed one, or
    // for the right button, which already reported at the press.
    if (wasDrag || button != event->button() || button == Qt::RightButton)
        return;
    int page = -1;
    const int obj = objectAt(event->position().toPoint(), &page);
    if (obj >= 0)
        Q_EMIT objectClicked(page, obj, event->button(), event->modifiers());
}

void PreviewCanvas::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (m_wheelZoom || (event->modifiers() & Qt::ControlModifier)) {
        if (delta.y() != 0)
            Q_EMIT wheelZoomRequested(std::pow(1.1, delta.y() / 120.0), event->position().toPoint());
        event->accept();
        return;
    }
    // Without zoom, the base class scrolls the view.
    QAbstractScrollArea::wheelEvent(event);
}

void PreviewCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    // A right press has opened the menu already; this is the menu key.
    if (m_menu && !(event->reason() == QContextMenuEvent::Mouse && m_menu->isVisible())) {
        m_menu->popup(event->globalPos());
        event->accept();
    }
}

} // namespace Zemv
