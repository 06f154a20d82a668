/*
 * Builds and drives the stacked data area: a read-only, single-row grid over a RowSetModel, a
 * disabled note label, and a PreviewWidget made lazily by showPreview. The model holds the Query,
 * and the query's cursor is kept on the grid's current row by seeking on every row change and
 * every grid move. Report commands go to the preview when it exists and are dropped before then.
 * The wheel mode and the context menu are stored so that a preview made later starts with them.
 */
#include "reportviewpanel.h"

#include "rowsetmodel.h"

#include "data/query.h"
#include "report/ui/previewwidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace Zemv {

ReportViewPanel::ReportViewPanel(QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("DataPanel"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("MyGrid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights: the view never measures 100,000 rows.
    const int rowHeight = m_grid->fontMetrics().height() + 6;
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    addWidget(m_grid);
    m_model = new RowSetModel(this);
    m_grid->setModel(m_model);

    // Shown instead of the grid while a search has no rows to show
    // (cancelled or failed).
    m_emptyNote = new QLabel(QStringLiteral("No records to show. Press Search to find them."), this);
    m_emptyNote->setObjectName(QStringLiteral("EmptyPnl"));
    m_emptyNote->setAlignment(Qt::AlignCenter);
    // Disabled so the note draws greyed and takes no input.
    m_emptyNote->setEnabled(false);
    addWidget(m_emptyNote);

    // The preview's own minimum would otherwise widen the whole window.
    setMinimumSize(240, 120);
    setCurrentWidget(m_grid);

    connect(m_grid, &QTableView::doubleClicked, this, &ReportViewPanel::rowActivated);
    // The selection model is the one setModel just made, so this connection has to follow
    // setModel.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The query's cursor follows the grid: linked tables and
                // drill-down read the current row from it.
                if (Query *q = m_model->query(); q && current.isValid())
                    q->seek(current.row());
            });
}

ReportViewPanel::~ReportViewPanel()
{
    // A running preparation is cancelled before the panel's children, the preview among them, are
    // destroyed.
    if (isPreparing())
        m_preview->cancelPreparation();
    // The grid must not read a query that its owner is about to free.
    m_model->setQuery(nullptr);
}

bool ReportViewPanel::isPreparing() const
{
    // m_preview is a QPointer, so it reads null both before the first view and after the preview
    // has been deleted.
    return m_preview && m_preview->isPreparing();
}

Query *ReportViewPanel::query() const
{
    return m_model->query();
}

void ReportViewPanel::setQuery(Query *query)
{
    m_model->setQuery(query);
    if (!query) {
        // A null query only switches to the note. A non-null one does not bring the grid forward;
        // showGrid does that.
        setCurrentWidget(m_emptyNote);
        return;
    }
    // Widths are set once per query, from the model's suggestion for each column in the grid's
    // font.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, m_model->suggestedWidth(c, m_grid->fontMetrics()));
    // With zero rows neither the grid's current index nor the query's cursor is moved.
    if (m_model->rowCount() > 0) {
        m_grid->setCurrentIndex(m_model->index(0, 0));
        query->seek(0);
    }
}

int ReportViewPanel::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        return current.row();
    // Without a current index the query's own position is used; with neither a current index nor a
    // query the answer is -1.
    return m_model->query() ? m_model->query()->at() : -1;
}

bool ReportViewPanel::isGridShown() const
{
    return currentWidget() == m_grid;
}

bool ReportViewPanel::isPreviewShown() const
{
    return m_preview && currentWidget() == m_preview;
}

void ReportViewPanel::showGrid()
{
    // Without a query nothing changes, so the note or the report stays in front.
    if (m_model->query())
        setCurrentWidget(m_grid);
}

void ReportViewPanel::showEmptyNote()
{
    setCurrentWidget(m_emptyNote);
}

PreviewWidget *ReportViewPanel::showPreview()
{
    // Made once; later calls only bring it forward. The context menu and wheel mode it gets are
    // those stored at this moment, and a menu set afterwards does not reach a preview that already
    // exists.
    if (!m_preview) {
        m_preview = new PreviewWidget(this);
        m_preview->setObjectName(QStringLiteral("Preview"));
        m_preview->setContextMenu(m_contextMenu);
        m_preview->setWheelZoom(m_wheelZoom);
        addWidget(m_preview);
        connect(m_preview, &PreviewWidget::pageChanged, this, &ReportViewPanel::statusChanged);
        connect(m_preview, &PreviewWidget::progress, this, &ReportViewPanel::statusChanged);
        connect(m_preview, &PreviewWidget::preparationFinished, this, &ReportViewPanel::statusChanged);
        connect(m_preview, &PreviewWidget::objectClicked, this, &ReportViewPanel::objectClicked);
    }
    setCurrentWidget(m_preview);
    return m_preview;
}

void ReportViewPanel::moveGrid(NavigationMove move)
{
    Query *query = m_model->query();
    const int rows = m_model->rowCount();
    if (!query || rows == 0)
        return;
    const QModelIndex current = m_grid->currentIndex();
    // Starts from the grid's current row, or the query's position when the grid has none.
    int row = current.isValid() ? current.row() : query->at();
    switch (move) {
    case NavigationMove::First: row = 0; break;
    // Clamped at both ends: Prior on row 0 stays on 0, and Next on the last of 10 rows stays on 9.
    case NavigationMove::Prior: row = qMax(0, row - 1); break;
    case NavigationMove::Next: row = qMin(rows - 1, row + 1); break;
    case NavigationMove::Last: row = rows - 1; break;
    }
    // An invalid current index has column -1, which qMax turns into 0; otherwise the column is
    // kept.
    m_grid->setCurrentIndex(m_model->index(row, qMax(0, current.column())));
    query->seek(row);
}

void ReportViewPanel::navigate(NavigationMove move)
{
    // Moves go to the grid only when it is in front. Otherwise they go to the preview, even while
    // the note is shown, and are dropped only when no preview exists yet.
    if (isGridShown()) {
        moveGrid(move);
        return;
    }
    if (!m_preview)
        return;
    switch (move) {
    case NavigationMove::First: m_preview->first(); break;
    case NavigationMove::Prior: m_preview->prior(); break;
    case NavigationMove::Next: m_preview->next(); break;
    case NavigationMove::Last: m_preview->last(); break;
    }
}

void ReportViewPanel::setZoom(double factor)
{
    if (m_preview)
        m_preview->setZoom(factor);
}

void ReportViewPanel::setZoomMode(PreviewLayout::ZoomMode mode)
{
    if (m_preview)
        m_preview->setZoomMode(mode);
}

void ReportViewPanel::setOutlineVisible(bool visible)
{
    if (m_preview)
        m_preview->setOutlineVisible(visible);
}

void ReportViewPanel::find()
{
    if (m_preview)
        m_preview->find();
}

void ReportViewPanel::findNext()
{
    if (m_preview)
        m_preview->findNext();
}

void ReportViewPanel::setWheelZoom(bool on)
{
    // Stored even without a preview, so a preview made later starts in this mode.
    m_wheelZoom = on;
    if (m_preview)
        m_preview->setWheelZoom(on);
}

bool ReportViewPanel::wheelScroll(int delta)
{
    if (!isPreviewShown())
        return false;
    // The stored wheel mode decides whether the turn zooms or scrolls; the true tells the caller
    // the event was used.
    m_preview->wheelScroll(delta, false, m_wheelZoom);
    return true;
}

} // namespace Zemv
