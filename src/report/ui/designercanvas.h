#pragma once

#include "designpagerenderer.h"

#include "report/model/reporttypes.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace Zemv {

class Band;
class DesignerDocument;
class ReportComponent;
class TextObject;

// The designer's page: bands under their captions and their objects, drawn at
// a zoom. Mouse and keyboard become document edits: click, shift-click and
// rubber band select; dragging moves or resizes (snapped to the grid); a
// band's lower edge resizes the band; an insert tool draws a new object;
// arrows move (Shift: resize) the selection; data fields dropped on a band
// become text objects. Everything goes through DesignerDocument, so every
// change can be undone.
class DesignerCanvas : public QWidget
{
    Q_OBJECT
public:
    enum Tool { SelectTool, TextTool, PictureTool, LineTool, RectangleTool };
    static constexpr double margin = 24; // logical pixels around the paper
    static QColor backgroundColor() { return QColor(150, 150, 150); }

    explicit DesignerCanvas(DesignerDocument *doc, QWidget *parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    double scale() const { return m_zoom * m_ppu; }
    void setTool(Tool tool);
    Tool tool() const { return m_tool; }

    // Paper units <-> widget pixels.
    QPointF toPaper(const QPointF &widgetPos) const;
    QPointF toWidget(const QPointF &paperPos) const;
    QRectF toWidget(const QRectF &paperRect) const;

    // The field mime type the data tree drags ("DataSet\nField").
    static QString fieldMimeType();

    QSize sizeHint() const override;

Q_SIGNALS:
    void zoomChanged(double zoom);
    void toolFinished();                      // an insert tool placed its object
    void editTextRequested(Zemv::TextObject *text); // double click on a text, new text inserted
    void insertRefused(const QString &reason);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum Drag { NoDrag, MoveDrag, ResizeDrag, BandResizeDrag, RubberDrag, InsertDrag };

    void onDocumentChanged();
    void paintBands(QPainter &p);
    void paintSelection(QPainter &p);
    void paintDrag(QPainter &p);
    // Handles of an object, in paper units (8 for boxes, 2 for lines).
    QList<QPointF> handles(const ReportComponent *c) const;
    int handleAt(const QPointF &paper, ReportComponent **owner) const;
    ReportComponent *objectAt(const QPointF &paper) const;
    Band *bandEdgeAt(const QPointF &paper) const;
    QRectF resizedRect(const QRectF &start, int handle, const QPointF &delta, bool line) const;
    QPointF snappedDelta(const QPointF &delta) const;
    QRectF paperRectOf(const ReportComponent *c) const; // stored rect on the paper (no band alignment)
    void updateCursor(const QPointF &paper);
    ObjectKind toolKind() const;

    DesignerDocument *m_doc;
    DesignPageRenderer m_renderer;
    double m_zoom = 1.0;
    double m_ppu = 1.0;
    Tool m_tool = SelectTool;

    Drag m_drag = NoDrag;
    QPointF m_pressPaper;
    QPointF m_currentPaper;
    bool m_moved = false;
    bool m_shift = false;
    int m_handle = -1;
    ReportComponent *m_dragObject = nullptr;
    Band *m_dragBand = nullptr;
    QRectF m_dragStartRect;
    QRectF m_dropIndicator;
};

} // namespace Zemv
