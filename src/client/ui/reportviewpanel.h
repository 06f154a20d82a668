#pragma once

#include "previewtoolbar.h"

#include "report/ui/previewlayout.h"
#include "report/ui/previewwidget.h"

#include <QPointer>
#include <QStackedWidget>

class QLabel;
class QMenu;
class QTableView;

namespace Zemv {

class Query;
class RowSetModel;
struct PreviewObject;

// The report window's data area ("DataPanel"): the grid of the search's rows
// ("MyGrid"), a note while there are none to show ("EmptyPnl"), or the
// embedded report ("Preview", made on first use). It shows what the window
// asks for and moves through rows or pages; it decides nothing about the
// search or the report.
class ReportViewPanel : public QStackedWidget
{
    Q_OBJECT

public:
    explicit ReportViewPanel(QWidget *parent = nullptr);
    ~ReportViewPanel() override;

    QTableView *grid() const { return m_grid; }
    RowSetModel *model() const { return m_model; }
    // The embedded report, or null before the first view.
    PreviewWidget *preview() const { return m_preview; }
    bool isPreparing() const;

    // The grid reads `query` (null: nothing), sized to its columns, on the
    // first row; without a query the note is shown instead.
    void setQuery(Query *query);
    Query *query() const;
    // The row under the grid's cursor (the query's position when none is).
    int currentRow() const;

    bool isGridShown() const;
    bool isPreviewShown() const;
    // The grid when it has a query to show.
    void showGrid();
    void showEmptyNote();
    // Makes the embedded report when there is none yet and shows it.
    PreviewWidget *showPreview();
    // The menu the report offers on a right click.
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }

    // Rows in the grid, pages in the report, whichever is shown.
    void navigate(NavigationMove move);
    // The report's zoom; no effect before the first view.
    void setZoom(double factor);
    void setZoomMode(PreviewLayout::ZoomMode mode);
    void setOutlineVisible(bool visible);
    void find();
    void findNext();
    // Whether the mouse wheel zooms the report instead of scrolling it.
    void setWheelZoom(bool on);
    bool wheelZoom() const { return m_wheelZoom; }
    // A wheel turn over the window's other controls; false when no report is shown.
    bool wheelScroll(int delta);

signals:
    // The page, the page count or the preparation's progress changed.
    void statusChanged();
    void objectClicked(const PreviewObject &object, Qt::MouseButton button);
    // A double click on a grid row.
    void rowActivated();

private:
    void moveGrid(NavigationMove move);

    QTableView *m_grid;
    QLabel *m_emptyNote;
    RowSetModel *m_model;
    QPointer<PreviewWidget> m_preview;
    QMenu *m_contextMenu = nullptr;
    bool m_wheelZoom = false;
};

} // namespace Zemv
