#pragma once

#include "designpagelayout.h"
#include "designercommands.h"

#include "report/model/reporttypes.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUndoStack>

namespace Zemv {

class Band;
class Report;
class ReportComponent;
class ReportPage;
class TextObject;

// The designer's editing of one layout, free of widgets: selection, grid, and
// every change to the layout as an undoable command (insert, delete, move,
// resize, properties, alignment, clipboard). The designer's canvas and panels
// only translate mouse, keyboard and editors into these calls; tests drive
// them directly.
//
// The report is not owned: the designer edits the caller's layout in place
// (after the designer closes, the caller's report holds the edited layout and
// its file name). Positions are layout units: paper coordinates for the page
// (see DesignPageLayout), band coordinates for objects.
class DesignerDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignerDocument(Report *report, QObject *parent = nullptr);
    ~DesignerDocument() override;

    Report *report() const { return m_report; }
    QUndoStack *undoStack() const { return m_undo; }

    // --- Pages
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index);
    ReportPage *page() const;
    const DesignPageLayout &layout() const { return m_layout; }

    // --- File
    QString fileName() const;
    bool isModified() const;
    // Writes the layout to its file name (save) or to a new one (saveAs; the
    // report takes that name). Another layout file that saveAs replaces is
    // kept first as "<name>.fr3.bak". False with errorString() on failure;
    // nothing changes then.
    bool save();
    bool saveAs(const QString &path);
    QString errorString() const { return m_error; }
    // Throws away every change since the layout was opened or last saved.
    void revert();

    // --- Selection (objects, a band, or the page)
    QList<ReportComponent *> selection() const { return m_selection; }
    QList<ReportComponent *> selectedObjects() const; // objects inside bands only
    bool isSelected(const ReportComponent *c) const;
    void setSelection(const QList<ReportComponent *> &components);
    void select(ReportComponent *c, bool add = false);
    void toggleSelected(ReportComponent *c);
    void clearSelection();
    void selectAll(); // every object on the page

    // --- Grid
    double gridSize() const { return m_grid; }
    void setGridSize(double units);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on);
    double snap(double v) const;

    // --- Edits (each one undoable step; false / null when nothing changed)
    // A text, picture, line or rectangle in `band` at a band rect; selected afterwards.
    ReportComponent *insertObject(ObjectKind kind, Band *band, const QRectF &rect);
    // A text object showing the data field ([DS."Field"]) at a band position.
    TextObject *insertField(Band *band, const QPointF &pos, const QString &dataSet, const QString &field);
    // A band of the kind, below the others of its place on the page.
    Band *insertBand(BandKind kind);
    // Moves the selected objects by a delta (band units). With `nudge`,
    // consecutive calls merge into one undo step (arrow keys).
    bool moveSelection(double dx, double dy, bool nudge = false);
    bool resizeSelection(double dw, double dh, bool nudge = false);
    // Moves objects by a paper delta; an object whose centre lands in another
    // band moves into that band.
    bool moveObjects(const QList<ReportComponent *> &objects, const QPointF &delta);
    // New bounds for one component (band units for objects, Height for bands).
    bool setBounds(ReportComponent *c, const QRectF &rect);
    // A band's height; the bands below it on the page move with it.
    bool resizeBand(Band *band, double height);
    bool deleteSelection();
    bool setProperty(const QString &name, const QVariant &value); // on the selection
    bool setProperty(const QList<ReportComponent *> &components, const QString &name, const QVariant &value);

    // Loads a picture file into the selected picture objects (embedded).
    bool loadPicture(const QString &path);

    enum Arrangement {
        AlignLefts, AlignRights, AlignTops, AlignBottoms, AlignHorizontalCenters, AlignVerticalCenters,
        SpaceHorizontally, SpaceVertically, SameWidth, SameHeight
    };
    // Arranges the selected objects relative to the first selected one.
    bool arrange(Arrangement how);

    // --- Clipboard: objects as a small layout file
    static QString mimeType();
    QByteArray copySelection() const;
    bool cutSelection();
    // Pastes into `target` (null: the band of the selection, else the first
    // data band, else the first band); the pasted objects become the selection.
    QList<ReportComponent *> paste(const QByteArray &data, Band *target = nullptr);

    // Called by the commands after they changed the layout.
    void layoutChanged();

Q_SIGNALS:
    void changed();
    void selectionChanged();
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString &fileName);
    void pageChanged(int index);

private:
    void prepareNewComponent(ReportComponent *c);
    Band *defaultBand() const;
    void ensureLayoutDataSet(const QString &name);
    bool pushGeometry(const QList<GeometryCommand::Change> &changes, const QString &text, bool nudge);

    Report *m_report;
    QUndoStack *m_undo;
    DesignPageLayout m_layout;
    QList<ReportComponent *> m_selection;
    QByteArray m_savedState; // the layout as opened or last saved (revert)
    QString m_error;
    int m_pageIndex = 0;
    double m_grid = 4;
    bool m_snap = true;
};

} // namespace Zemv
