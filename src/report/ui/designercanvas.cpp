/*
 * Draws one design page (paper, bands, objects, selection handles and drag previews) and turns
 * mouse, keyboard and drag-and-drop input into edits on the DesignerDocument. Hit testing and
 * edits work in paper units; painting works in widget pixels, and toPaper and toWidget convert
 * between them through the margin and scale(). A press picks a drag mode from what lies under the
 * cursor, moves only update the preview, and the release commits one document call. The document's
 * changed signal rebuilds the renderer and resizes the widget, while selectionChanged only
 * repaints.
 */
#include "designercanvas.h"

#include "report/model/componentproperties.h"
#include "designerdocument.h"

#include "report/model/band.h"
#include "report/model/lineobject.h"
#include "report/model/reportpage.h"
#include "report/model/textobject.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Zemv {

namespace {

// Converted to paper units in handleAt by dividing by scale(), so handles keep the same on-screen
// size at every zoom.
constexpr double handleSize = 6;  // pixels
constexpr double edgeGrip = 4;    // pixels around a band's lower edge
// Compared with a Manhattan length in widget pixels, so it does not change with zoom.
constexpr double dragThreshold = 3;

// Caption colour by band family; paintBands fills the band body with the same colour at alpha 40.
QColor captionColor(BandKind k)
{
    switch (k) {
    case BandKind::ReportTitle:
    case BandKind::ReportSummary: return QColor(214, 232, 206);
    case BandKind::PageHeader:
    case BandKind::PageFooter:
    case BandKind::ColumnHeader:
    case BandKind::ColumnFooter: return QColor(210, 222, 240);
    case BandKind::GroupHeader:
    case BandKind::GroupFooter: return QColor(236, 224, 206);
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::SubdetailData: return QColor(247, 220, 180);
    default: return QColor(225, 225, 225);
    }
}

// Lines are positioned from their band's origin, and their width and height form a signed vector
// from start to end point, so they are handled apart from boxes throughout.
bool isLine(const ReportComponent *c)
{
    return c && c->kind() == ObjectKind::Line;
}

} // namespace

// m_ppu is the screen's logical DPI relative to 96, e.g. 144 DPI gives 1.5. The first
// onDocumentChanged call builds the renderer and sizes the widget before the first paint.
DesignerCanvas::DesignerCanvas(DesignerDocument *doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("DesignerCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(false);
    m_ppu = logicalDpiX() / 96.0;
    connect(m_doc, &DesignerDocument::changed, this, &DesignerCanvas::onDocumentChanged);
    connect(m_doc, &DesignerDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    onDocumentChanged();
}

// dropEvent expects the payload under this type to be two lines of UTF-8 separated by a newline.
QString DesignerCanvas::fieldMimeType()
{
    return QStringLiteral("application/x-zemvora-data-field");
}

// The zoom is clamped to 0.25–8, so a request for 10 becomes 8. A request that lands on the
// current value does nothing and emits nothing.
void DesignerCanvas::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.25, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    updateGeometry();
    resize(sizeHint());
    update();
    Q_EMIT zoomChanged(m_zoom);
}

void DesignerCanvas::setTool(Tool tool)
{
    m_tool = tool;
    // Every insert tool shows the crosshair; only the select tool shows the arrow.
    setCursor(tool == SelectTool ? Qt::ArrowCursor : Qt::CrossCursor);
}

// SelectTool maps to Foreign; the result is used only when the release of an insert drag creates
// an object.
ObjectKind DesignerCanvas::toolKind() const
{
    switch (m_tool) {
    case TextTool: return ObjectKind::Text;
    case PictureTool: return ObjectKind::Picture;
    case LineTool: return ObjectKind::Line;
    case RectangleTool: return ObjectKind::Shape;
    default: return ObjectKind::Foreign;
    }
}

// Scaled paper plus the margin on both sides, rounded up so the paper's last pixel row and column
// are not cut off.
QSize DesignerCanvas::sizeHint() const
{
    const QSizeF paper = m_doc->layout().paperSize() * scale();
    return QSize(int(std::ceil(paper.width() + 2 * margin)), int(std::ceil(paper.height() + 2 * margin)));
}

// Inverse of toWidget: remove the margin, then undo the scale.
QPointF DesignerCanvas::toPaper(const QPointF &w) const
{
    return (w - QPointF(margin, margin)) / scale();
}

QPointF DesignerCanvas::toWidget(const QPointF &p) const
{
    return p * scale() + QPointF(margin, margin);
}

// Only the size is scaled; the origin goes through the point conversion.
QRectF DesignerCanvas::toWidget(const QRectF &r) const
{
    return QRectF(toWidget(r.topLeft()), r.size() * scale());
}

void DesignerCanvas::onDocumentChanged()
{
    m_renderer.build(m_doc->layout());
    // The widget is resized only when the paper size or zoom changed its hint, so an ordinary edit
    // costs no geometry update.
    if (size() != sizeHint()) {
        updateGeometry();
        resize(sizeHint());
    }
    update();
}

// Bands come from the layout's band rectangle and ordinary objects from objectRect. A line is its
// own rect shifted by its band's top-left, keeping the signed width and height.
QRectF DesignerCanvas::paperRectOf(const ReportComponent *c) const
{
    if (c->kind() == ObjectKind::Band)
        return m_doc->layout().bandRect(static_cast<const Band *>(c));
    if (isLine(c))
        return c->rect().translated(m_doc->layout().bandRect(c->band()).topLeft());
    return m_doc->layout().objectRect(c);
}

// --- Painting ----------------------------------------------------------------

void DesignerCanvas::paintEvent(QPaintEvent *event)
{
    // The painting order is the stacking order: background, shadow, paper, printable frame, bands,
    // objects, outlines, hint, selection, and drag previews last.
    QPainter p(this);
    p.fillRect(event->rect(), backgroundColor());
    const DesignPageLayout &layout = m_doc->layout();
    const QRectF paper = toWidget(QRectF(QPointF(0, 0), layout.paperSize()));
    p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 70));
    p.fillRect(paper, Qt::white);

    // The printable area, as a faint dashed frame.
    if (const ReportPage *page = layout.page()) {
        QPen pen(QColor(190, 190, 190), 1, Qt::DashLine);
        p.setPen(pen);
        QRectF pr = page->printableRect();
        // The printable bottom keeps the page's bottom margin but is measured from the layout's
        // paper height. For example, pageHeight 1000, printable bottom 950 and paper height 1200
        // put the frame bottom at 1150.
        pr.setBottom(layout.paperSize().height() - (page->pageHeight() - pr.bottom()));
        p.drawRect(toWidget(pr));
    }
    paintBands(p);

    // The objects, through the engine's painter.
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The renderer paints in paper units, so the painter gets the same margin offset and scale
    // that toWidget applies.
    p.translate(margin, margin);
    p.scale(scale(), scale());
    m_renderer.paint(p);
    p.restore();

    // Objects without frame or fill still show where they are.
    p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by a pixel so its right and bottom strokes fall inside the object's
    // area.
    for (const ReportComponent *c : m_renderer.outlineless())
        p.drawRect(toWidget(m_doc->layout().objectRect(c)).adjusted(0, 0, -1, -1));

    if (layout.bands().isEmpty()) {
        p.setPen(QColor(110, 110, 110));
        QRectF hint = paper.adjusted(40, 60, -40, -60);
        p.drawText(hint, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap,
                   tr("This page has no bands yet.\nInsert one from Insert > Band: a Master Data band "
                      "prints once for every record of its data set."));
    }
    paintSelection(p);
    paintDrag(p);
}

void DesignerCanvas::paintBands(QPainter &p)
{
    const DesignPageLayout &layout = m_doc->layout();
    QFont captionFont = font();
    // Captions shrink with zoom below 1 but never grow above the widget font and never drop under
    // 7 pt. For example, 9 pt at zoom 0.5 gives 4.5, which is raised to 7.
    captionFont.setPointSizeF(std::max(7.0, captionFont.pointSizeF() * std::min(1.0, m_zoom)));
    p.setFont(captionFont);
    const double grid = m_doc->gridSize();
    // Grid dots no closer than 8 pixels.
    double step = grid;
    // Doubles the dot spacing until it reaches 8 pixels. For example, a grid of 5 at scale 1 goes
    // 5, 10, so dots fall every 10 units.
    while (step * scale() < 8)
        step *= 2;

    for (Band *b : layout.bands()) {
        const QRectF body = toWidget(layout.bandRect(b));
        const QRectF caption = toWidget(layout.captionRect(b));
        const QColor color = captionColor(b->bandKind());
        p.fillRect(caption, color);
        p.fillRect(body, QColor(color.red(), color.green(), color.blue(), 40));
        // Grid dots are drawn only while snapping is on; they run from the band's top-left across
        // its full width and height.
        if (m_doc->snapToGrid() && step * scale() >= 8) {
            p.setPen(QColor(190, 190, 190));
            for (double y = 0; y <= b->height(); y += step)
                for (double x = 0; x <= layout.bandRect(b).width(); x += step)
                    p.drawPoint(toWidget(layout.bandRect(b).topLeft() + QPointF(x, y)));
        }
        p.setPen(QColor(120, 120, 120));
        p.drawLine(body.bottomLeft(), body.bottomRight());

        // Caption text: kind, name, the data set in brackets and a group header's condition. It is
        // elided to the caption width minus the 6-pixel padding on each side.
        QString text = ComponentProperties::kindName(b) + QStringLiteral(": ") + b->name();
        if (!b->dataSetName().isEmpty())
            text += QStringLiteral("  [") + b->dataSetName() + QLatin1Char(']');
        if (b->bandKind() == BandKind::GroupHeader && !b->condition().isEmpty())
            text += QStringLiteral("  ") + b->condition();
        p.setPen(QColor(60, 60, 60));
        p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, int(caption.width() - 12)));
    }
}

// A line has two handles, its start and end points. A box has eight, clockwise from top-left: 0
// top-left, 1 top middle, 2 top-right, 3 right middle, 4 bottom-right, 5 bottom middle, 6
// bottom-left, 7 left middle. resizedRect and the cursor table in updateCursor depend on this
// order.
QList<QPointF> DesignerCanvas::handles(const ReportComponent *c) const
{
    if (isLine(c)) {
        const QRectF r = paperRectOf(c);
        return {r.topLeft(), QPointF(r.left() + c->width(), r.top() + c->height())};
    }
    const QRectF r = paperRectOf(c);
    return {r.topLeft(),   QPointF(r.center().x(), r.top()),    r.topRight(),  QPointF(r.right(), r.center().y()),
            r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
}

void DesignerCanvas::paintSelection(QPainter &p)
{
    const QColor accent(30, 90, 200);
    for (ReportComponent *c : m_doc->selection()) {
        // A selected band gets a thick frame and a grip at its bottom centre instead of handles.
        // The page and report have no frame on the canvas.
        if (c->kind() == ObjectKind::Band) {
            const QRectF body = toWidget(m_doc->layout().bandRect(static_cast<Band *>(c)));
            p.setPen(QPen(accent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(body.adjusted(1, 1, -1, -1));
            const QRectF grip(body.center().x() - 8, body.bottom() - 3, 16, 6);
            p.fillRect(grip, accent);
            continue;
        }
        if (c->kind() == ObjectKind::Page || c->kind() == ObjectKind::Report)
            continue;
        p.setPen(QPen(accent, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // A line shows only its two end handles, without a dashed box.
        if (!isLine(c))
            p.drawRect(toWidget(paperRectOf(c)));
        p.setPen(Qt::white);
        p.setBrush(accent);
        for (const QPointF &h : handles(c)) {
            const QPointF w = toWidget(h);
            p.drawRect(QRectF(w.x() - handleSize / 2, w.y() - handleSize / 2, handleSize, handleSize));
        }
    }
}

void DesignerCanvas::paintDrag(QPainter &p)
{
    // The drop indicator belongs to data-tree drags and is drawn even when no mouse drag is
    // running.
    if (!m_dropIndicator.isNull()) {
        p.setPen(QPen(QColor(30, 90, 200), 1, Qt::DashLine));
        p.setBrush(QColor(30, 90, 200, 40));
        p.drawRect(toWidget(m_dropIndicator));
    }
    // Nothing is previewed until the pointer has passed the drag threshold, so a plain click never
    // flickers an outline.
    if (!m_moved)
        return;
    const QPointF delta = m_currentPaper - m_pressPaper;
    p.setPen(QPen(QColor(30, 90, 200), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    switch (m_drag) {
    case MoveDrag: {
        // Uses the same snapped offset that mouseReleaseEvent commits, so the preview shows
        // exactly where the objects will land.
        const QPointF d = snappedDelta(delta);
        for (ReportComponent *c : m_doc->selectedObjects()) {
            const QRectF r = paperRectOf(c).translated(d);
            if (isLine(c))
                p.drawLine(toWidget(r.topLeft()), toWidget(r.topLeft() + QPointF(c->width(), c->height())));
            else
                p.drawRect(toWidget(r));
        }
        break;
    }
    case ResizeDrag: {
        // m_dragStartRect holds band-relative coordinates (from owner->rect()), so it is shifted
        // by the band's top-left for display.
        const QRectF band = m_doc->layout().bandRect(m_dragObject->band());
        const QRectF r = resizedRect(m_dragStartRect, m_handle, delta, isLine(m_dragObject)).translated(band.topLeft());
        if (isLine(m_dragObject))
            p.drawLine(toWidget(r.topLeft()), toWidget(r.topLeft() + QPointF(r.width(), r.height())));
        else
            p.drawRect(toWidget(r.normalized()));
        break;
    }
    case BandResizeDrag: {
        const QRectF body = m_doc->layout().bandRect(m_dragBand);
        // The new band height is snapped and never negative.
        const double h = std::max(0.0, m_doc->snap(m_dragStartRect.height() + delta.y()));
        p.drawRect(toWidget(QRectF(body.left(), body.top(), body.width(), h)));
        break;
    }
    case RubberDrag:
        p.setBrush(QColor(30, 90, 200, 35));
        p.drawRect(toWidget(QRectF(m_pressPaper, m_currentPaper).normalized()));
        break;
    case InsertDrag:
        if (m_tool == LineTool)
            p.drawLine(toWidget(m_pressPaper), toWidget(m_currentPaper));
        else
            p.drawRect(toWidget(QRectF(m_pressPaper, m_currentPaper).normalized()));
        break;
    case NoDrag:
        break;
    }
}

// --- Hit testing -------------------------------------------------------------

int DesignerCanvas::handleAt(const QPointF &paper, ReportComponent **owner) const
{
    // Tolerance in paper units is half a handle plus one pixel; at scale 2 it is (3 + 1) / 2 = 2
    // units. The first handle matched, in selection order, wins, and owner is written only on a
    // hit.
    const double tol = (handleSize / 2 + 1) / scale();
    for (ReportComponent *c : m_doc->selectedObjects()) {
        const QList<QPointF> hs = handles(c);
        for (int i = 0; i < hs.size(); ++i) {
            if (std::abs(hs[i].x() - paper.x()) <= tol && std::abs(hs[i].y() - paper.y()) <= tol) {
                *owner = c;
                return i;
            }
        }
    }
    return -1;
}

ReportComponent *DesignerCanvas::objectAt(const QPointF &paper) const
{
    const QList<Band *> bands = m_doc->layout().bands();
    // The tolerance is a 3-pixel margin converted to paper units.
    const double tol = 3 / scale();
    // Topmost first: later bands and later children are drawn over earlier ones.
    for (int b = int(bands.size()) - 1; b >= 0; --b) {
        const QList<ReportComponent *> &children = bands[b]->children();
        for (int i = int(children.size()) - 1; i >= 0; --i) {
            ReportComponent *c = children[i];
            // Children without geometry cannot be hit.
            if (!c->hasGeometry())
                continue;
            if (isLine(c)) {
                const QRectF r = paperRectOf(c);
                const QLineF l(r.topLeft(), r.topLeft() + QPointF(c->width(), c->height()));
                const QPointF d = l.p2() - l.p1();
                const double len2 = d.x() * d.x() + d.y() * d.y();
                // Projects the point onto the segment and clamps t to [0, 1], so points beyond an
                // end measure to that end. A zero-length line uses t = 0. For example, a line from
                // (0,0) to (10,0) and the point (5,2) give t = 0.5, nearest (5,0) and a distance
                // of 2.
                double t = len2 > 0 ? ((paper - l.p1()).x() * d.x() + (paper - l.p1()).y() * d.y()) / len2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const QPointF nearest = l.p1() + t * d;
                if (QLineF(nearest, paper).length() <= tol)
                    return c;
                continue;
            }
            if (paperRectOf(c).adjusted(-tol, -tol, tol, tol).contains(paper))
                return c;
        }
    }
    return nullptr;
}

Band *DesignerCanvas::bandEdgeAt(const QPointF &paper) const
{
    // The first band in list order whose bottom edge lies within the grip tolerance wins, and the
    // point must lie within the band's horizontal extent.
    const double tol = edgeGrip / scale();
    for (Band *b : m_doc->layout().bands()) {
        const QRectF r = m_doc->layout().bandRect(b);
        if (paper.x() >= r.left() && paper.x() <= r.right() && std::abs(paper.y() - r.bottom()) <= tol)
            return b;
    }
    return nullptr;
}

QPointF DesignerCanvas::snappedDelta(const QPointF &delta) const
{
    // Snaps the dragged object's new position, not the offset, so that object lands on the grid
    // and the rest of the selection keeps its distance to it. For example, left 13 and dx 8 give
    // snap(21) - 13; if snap(21) is 20, all objects move by 7. Without a dragged object the raw
    // offset is used.
    ReportComponent *primary = m_dragObject;
    if (!primary)
        return delta;
    return QPointF(m_doc->snap(primary->left() + delta.x()) - primary->left(),
                   m_doc->snap(primary->top() + delta.y()) - primary->top());
}

QRectF DesignerCanvas::resizedRect(const QRectF &s, int h, const QPointF &d, bool line) const
{
    // Assumes m_dragObject is the line being resized, because its isDiagonal flag is read.
    if (line) {
        // Handle 0 moves the start point, handle 1 the end point.
        QPointF a = s.topLeft(), b = s.topLeft() + QPointF(s.width(), s.height());
        QPointF &moving = h == 0 ? a : b;
        moving = QPointF(m_doc->snap(moving.x() + d.x()), m_doc->snap(moving.y() + d.y()));
        QPointF off = b - a;
        // A non-diagonal line is forced onto its dominant axis. For example, a start at (0,0) with
        // the end dragged to (50,8) gives (50,0). When the start handle moves, the start is
        // recomputed from the end, so the end stays fixed.
        if (!static_cast<LineObject *>(m_dragObject)->isDiagonal()) {
            if (std::abs(off.x()) >= std::abs(off.y()))
                off.setY(0);
            else
                off.setX(0);
            if (h == 0)
                a = b - off;
        }
        return QRectF(a.x(), a.y(), off.x(), off.y());
    }
    // Handles 0, 6 and 7 move the left edge, 2–4 the right, 0–2 the top and 4–6 the bottom. Only
    // moved edges are snapped. Normalising flips the box when an edge is dragged past its opposite
    // edge.
    double l = s.left(), t = s.top(), r = s.right(), b = s.bottom();
    if (h == 0 || h == 6 || h == 7)
        l = m_doc->snap(l + d.x());
    if (h == 2 || h == 3 || h == 4)
        r = m_doc->snap(r + d.x());
    if (h == 0 || h == 1 || h == 2)
        t = m_doc->snap(t + d.y());
    if (h == 4 || h == 5 || h == 6)
        b = m_doc->snap(b + d.y());
    return QRectF(QPointF(l, t), QPointF(r, b)).normalized();
}

void DesignerCanvas::updateCursor(const QPointF &paper)
{
    // Insert tools always show the crosshair, whatever lies under the cursor.
    if (m_tool != SelectTool) {
        setCursor(Qt::CrossCursor);
        return;
    }
    ReportComponent *owner = nullptr;
    const int h = handleAt(paper, &owner);
    if (h >= 0) {
        // Indexed by handle number in the order handles() returns; line handles use the crosshair
        // instead.
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        setCursor(isLine(owner) ? Qt::CrossCursor : shapes[h]);
    } else if (objectAt(paper)) {
        setCursor(Qt::SizeAllCursor);
    } else if (bandEdgeAt(paper)) {
        setCursor(Qt::SizeVerCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

// --- Mouse -------------------------------------------------------------------

void DesignerCanvas::mousePressEvent(QMouseEvent *event)
{
    // Takes focus so the arrow keys then nudge the selection. The per-drag state is reset before
    // any mode is chosen.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF paper = toPaper(event->position());
    m_pressPaper = m_currentPaper = paper;
    m_moved = false;
    m_shift = event->modifiers() & Qt::ShiftModifier;
    m_dragObject = nullptr;
    m_dragBand = nullptr;
    m_handle = -1;

    if (m_tool != SelectTool) {
        m_drag = InsertDrag;
        return;
    }
    ReportComponent *owner = nullptr;
    m_handle = handleAt(paper, &owner);
    // Shift on a handle skips resizing, so a Shift-click there still toggles the object under it.
    if (m_handle >= 0 && !m_shift) {
        m_drag = ResizeDrag;
        m_dragObject = owner;
        m_dragStartRect = owner->rect();
        return;
    }
    if (ReportComponent *obj = objectAt(paper)) {
        if (m_shift) {
            m_doc->toggleSelected(obj);
            m_drag = NoDrag;
            return;
        }
        // Clicking an object that is already selected keeps the multi-selection, so the whole
        // selection is dragged.
        if (!m_doc->isSelected(obj))
            m_doc->select(obj);
        m_drag = MoveDrag;
        m_dragObject = obj;
        return;
    }
    // Band edges are tested after objects, so an object lying over a band's bottom edge takes the
    // press.
    if (Band *b = bandEdgeAt(paper)) {
        m_drag = BandResizeDrag;
        m_dragBand = b;
        m_dragStartRect = b->rect();
        return;
    }
    bool onCaption = false;
    Band *band = m_doc->layout().bandAt(paper, &onCaption);
    if (band && onCaption) {
        m_doc->select(band);
        m_drag = NoDrag;
        return;
    }
    m_drag = RubberDrag;
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF paper = toPaper(event->position());
    // Without a running drag or a held left button, a move only updates the hover cursor.
    if (m_drag == NoDrag || !(event->buttons() & Qt::LeftButton)) {
        updateCursor(paper);
        return;
    }
    m_currentPaper = paper;
    // A few pixels tell a drag from a click (the system's drag distance is too coarse for placing objects).
    if (!m_moved && (event->position() - toWidget(m_pressPaper)).manhattanLength() >= dragThreshold)
        m_moved = true;
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The drag state is cleared before committing, and update() repaints so the preview outline
    // disappears.
    const Drag drag = m_drag;
    m_drag = NoDrag;
    m_currentPaper = toPaper(event->position());
    const QPointF delta = m_currentPaper - m_pressPaper;
    const bool moved = m_moved;
    m_moved = false;
    update();

    switch (drag) {
    case MoveDrag:
        if (moved) {
            const QPointF d = snappedDelta(delta);
            // A move that snaps back to its start produces no document edit.
            if (!d.isNull())
                m_doc->moveObjects(m_doc->selectedObjects(), d);
        }
        break;
    case ResizeDrag:
        if (moved)
            m_doc->setBounds(m_dragObject, resizedRect(m_dragStartRect, m_handle, delta, isLine(m_dragObject)));
        break;
    case BandResizeDrag:
        if (moved)
            m_doc->resizeBand(m_dragBand, std::max(0.0, m_doc->snap(m_dragStartRect.height() + delta.y())));
        else
            m_doc->select(m_dragBand);
        break;
    case RubberDrag: {
        if (!moved) {
            // A click on empty space selects the band there, or the page.
            Band *band = m_doc->layout().bandAt(m_pressPaper);
            // With Shift held, a click on empty space keeps the current selection unchanged.
            if (!m_shift)
                m_doc->select(band ? static_cast<ReportComponent *>(band)
                                   : static_cast<ReportComponent *>(m_doc->page()));
            break;
        }
        const QRectF rubber = QRectF(m_pressPaper, m_currentPaper).normalized();
        // With Shift held, the rubber band adds to the current selection. Object rectangles are
        // normalised (for lines with a negative size) and padded by half a unit, so a zero-height
        // line can still be caught.
        QList<ReportComponent *> hits = m_shift ? m_doc->selectedObjects() : QList<ReportComponent *>{};
        for (Band *b : m_doc->layout().bands())
            for (ReportComponent *c : b->children())
                if (c->hasGeometry() && rubber.intersects(paperRectOf(c).normalized().adjusted(-0.5, -0.5, 0.5, 0.5))
                    && !hits.contains(c))
                    hits.append(c);
        m_doc->setSelection(hits);
        break;
    }
    case InsertDrag: {
        // Falls back to the nearest band when the press lies outside every band. With no bands,
        // insertRefused reports why and nothing is created.
        Band *band = m_doc->layout().bandAt(m_pressPaper);
        if (!band)
            band = m_doc->layout().nearestBand(m_pressPaper);
        if (!band) {
            Q_EMIT insertRefused(tr("Insert a band first: objects are placed on bands."));
            break;
        }
        const QPointF origin = m_doc->layout().bandRect(band).topLeft();
        // Coordinates are band-relative and snapped. A line keeps its signed direction, while
        // other kinds are normalised.
        const QPointF a(m_doc->snap(m_pressPaper.x() - origin.x()), m_doc->snap(m_pressPaper.y() - origin.y()));
        QRectF r;
        if (moved) {
            const QPointF b(m_doc->snap(m_currentPaper.x() - origin.x()), m_doc->snap(m_currentPaper.y() - origin.y()));
            r = m_tool == LineTool ? QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y()) : QRectF(a, b).normalized();
        } else {
            // A click places an object of a usual size.
            static const QSizeF sizes[] = {{0, 0}, {120, 20}, {64, 64}, {120, 0}, {120, 60}};
            r = QRectF(std::max(0.0, a.x()), std::max(0.0, a.y()), sizes[m_tool].width(), sizes[m_tool].height());
        }
        ReportComponent *c = m_doc->insertObject(toolKind(), band, r);
        // An insert tool is used for one object only, then the canvas returns to selection. A new
        // text object opens the text editor at once.
        setTool(SelectTool);
        Q_EMIT toolFinished();
        if (c && c->kind() == ObjectKind::Text)
            Q_EMIT editTextRequested(static_cast<TextObject *>(c));
        break;
    }
    case NoDrag:
        break;
    }
    updateCursor(m_currentPaper);
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only text objects react to a double-click; they are selected and their text editor is
    // requested.
    ReportComponent *obj = objectAt(toPaper(event->position()));
    if (obj && obj->kind() == ObjectKind::Text) {
        m_doc->select(obj);
        Q_EMIT editTextRequested(static_cast<TextObject *>(obj));
    }
}

// --- Keyboard ----------------------------------------------------------------

void DesignerCanvas::keyPressEvent(QKeyEvent *event)
{
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    // Escape cancels the first of: a running drag, an active insert tool, the selection.
    case Qt::Key_Escape:
        if (m_drag != NoDrag) {
            m_drag = NoDrag;
            m_moved = false;
            update();
        } else if (m_tool != SelectTool) {
            setTool(SelectTool);
            Q_EMIT toolFinished();
        } else {
            m_doc->clearSelection();
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // With nothing selected, arrow keys go to the base class like any other key.
    if (m_doc->selectedObjects().isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A grid step with snapping on; Ctrl moves by one unit for fine placing.
    const double step = (m_doc->snapToGrid() && !(event->modifiers() & Qt::ControlModifier)) ? m_doc->gridSize() : 1.0;
    if (event->modifiers() & Qt::ShiftModifier)
        m_doc->resizeSelection(dx * step, dy * step, true);
    else
        m_doc->moveSelection(dx * step, dy * step, true);
}

// --- Drops from the data tree ------------------------------------------------

void DesignerCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // A field is accepted only when at least one band exists to take it.
    if (event->mimeData()->hasFormat(fieldMimeType()) && !m_doc->layout().bands().isEmpty())
        event->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    const QPointF paper = toPaper(event->position());
    Band *band = m_doc->layout().bandAt(paper);
    if (!band)
        band = m_doc->layout().nearestBand(paper);
    if (!band) {
        event->ignore();
        return;
    }
    const QRectF body = m_doc->layout().bandRect(band);
    // The indicator is 100 units wide and always 18 tall. Its x is snapped relative to the band,
    // and its top is snapped and clamped inside the body; for a 50-unit band, the top stays
    // between 0 and 32.
    m_dropIndicator = QRectF(m_doc->snap(paper.x() - body.left()) + body.left(), body.top(), 100, std::max(18.0, body.height()));
    m_dropIndicator.setHeight(std::min(m_dropIndicator.height(), 18.0));
    m_dropIndicator.moveTop(std::clamp(m_doc->snap(paper.y() - body.top()), 0.0, std::max(0.0, body.height() - 18)) + body.top());
    update();
    event->acceptProposedAction();
}

void DesignerCanvas::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropIndicator = {};
    update();
}

void DesignerCanvas::dropEvent(QDropEvent *event)
{
    m_dropIndicator = {};
    update();
    // Anything other than exactly two lines is ignored. The two parts are passed to insertField as
    // they are.
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(fieldMimeType())).split(QLatin1Char('\n'));
    if (parts.size() != 2)
        return;
    const QPointF paper = toPaper(event->position());
    Band *band = m_doc->layout().bandAt(paper);
    if (!band)
        band = m_doc->layout().nearestBand(paper);
    if (!band)
        return;
    const QRectF body = m_doc->layout().bandRect(band);
    // The drop position is band-relative, with x non-negative and y clamped like the indicator's
    // top so an 18-unit field fits in the band.
    const QPointF pos(std::max(0.0, paper.x() - body.left()),
                      std::clamp(paper.y() - body.top(), 0.0, std::max(0.0, body.height() - 18)));
    // The drop is accepted only when the document inserted the field. Focus then moves to the
    // canvas so the keyboard can nudge the new object.
    if (m_doc->insertField(band, pos, parts[0], parts[1])) {
        event->acceptProposedAction();
        setFocus();
    }
}

} // namespace Zemv
