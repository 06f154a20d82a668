/*
 * A report window over a ReportClient, which holds the report's definition, its search queries and
 * its renderer. The constructor builds the controls, loads the definition into them and wires each
 * button to a slot. A search replaces the queries the grid reads, so the RowSetModel is detached
 * before any search or table change and attached again afterwards; attachGrid falls back to the
 * "EmptyPnl" label when no main data set is open. The PreviewWidget is created on the first View
 * and stacked in DataPanel beside the grid and that label; until then m_preview is null, and every
 * preview-related slot checks it. m_loading is raised while code sets the table list, so
 * srcTblListChange ignores those changes.
 */
#include "trptclientform.h"

#include "clientdialogs.h"
#include "helpfile.h"
#include "renameview.h"
#include "reportexportflow.h"
#include "rowsetmodel.h"
#include "windowdocker.h"

#include "client/reportclient.h"
#include "client/rowsetdataset.h"
#include "client/sourcetables.h"
#include "core/commatext.h"
#include "core/reportpaths.h"
#include "core/userdialogs.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tbldesc.h"
#include "query/conditionlist.h"
#include "query/customqueryfields.h"
#include "query/tsqldesignform.h"
#include "report/preparedreport.h"
#include "report/report.h"
#include "report/ui/previewwidget.h"
#include "report/ui/previewwindow.h"
#include "report/ui/printdialogrunner.h"
#include "report/ui/printplan.h"
#include "report/ui/reportprinter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace Zemv {

namespace {

// Parses the stored condition text into its readable form; if parsing fails, the raw text is
// returned, so the box always shows something.
QString conditionDisplayText(const QString &conditionText)
{
    ConditionList list;
    if (!list.fromText(conditionText))
        return conditionText;
    return list.toDisplayText();
}

} // namespace

// The order matters: the controls exist before the model and docker use them, and the table list
// is filled before its signal is connected. The definition is loaded after the signals are
// connected, and the modified flag is cleared last, after the loading steps that may have set it.
TRptClientForm::TRptClientForm(DSN *dataSource, const QString &baseFolder, const QString &reportFileName,
                               QWidget *owner)
    : QWidget(owner, Qt::Window),
      m_client(std::make_unique<ReportClient>(dataSource, baseFolder, reportFileName))
{
    setObjectName(QStringLiteral("TRptClientForm"));
    m_ui.build(this);
    m_model = new RowSetModel(this);
    m_ui.MyGrid->setModel(m_model);
    m_docker = new WindowDocker(this);

    // Shown in the data area instead of the grid while a search has no rows
    // to show (cancelled or failed).
    auto *empty = new QLabel(QStringLiteral("No records to show. Press Search to find them."), m_ui.DataPanel);
    // attachGrid and runSearch find this page again by this object name.
    empty->setObjectName(QStringLiteral("EmptyPnl"));
    empty->setAlignment(Qt::AlignCenter);
    // A disabled label draws its text greyed.
    empty->setEnabled(false);
    m_ui.DataPanel->addWidget(empty);

    m_drillDownMenu = new QMenu(this);
    m_drillDownMenu->setObjectName(QStringLiteral("DrillDownMenu"));
    // Only Open has a slot; choosing Cancel just closes the menu.
    m_drillDownMenu->addAction(QStringLiteral("Open"), this, &TRptClientForm::Open1Click)
        ->setObjectName(QStringLiteral("Open1"));
    m_drillDownMenu->addSeparator();
    m_drillDownMenu->addAction(QStringLiteral("Cancel"))->setObjectName(QStringLiteral("Cancel1"));

    // Features whose windows come later are present but not offered.
    m_ui.NewViewBtn->setEnabled(false);
    m_ui.NewViewBtn->setToolTip(QStringLiteral("The layout wizard is not part of this version."));
    m_ui.EMailBtn->setEnabled(false);
    m_ui.EMailBtn->setToolTip(QStringLiteral("Sending reports by e-mail is not part of this version."));

    // This starting size is what loadDefinition writes into the definition as the default width
    // and height.
    resize(ReportDefinition::DefaultWidth, ReportDefinition::DefaultHeight);
    setWindowTitle(m_client->caption());
    fillSourceTables();
    connectControls();
    loadDefinition();
    m_client->search().openFixedDataSets();

    // The grid is the page shown first, and the zoom box appears only with the preview.
    m_ui.setZoomBoxVisible(false);
    m_ui.DataPanel->setCurrentWidget(m_ui.MyGrid);
    UpdateStatus();
    // Loading and applying may have marked the definition modified; a freshly opened window starts
    // unmodified.
    m_client->definition().setModified(false);
}

// A running preparation is stopped first. The grid is then detached, and the dock widget is
// removed with deleteLater so it goes once current event handling is done.
TRptClientForm::~TRptClientForm()
{
    if (m_preview && m_preview->isPreparing())
        m_preview->cancelPreparation();
    // The grid must not read a query the client is about to free.
    m_model->setQuery(nullptr);
    if (QDockWidget *dock = m_docker->dockWidget())
        dock->deleteLater();
}

bool TRptClientForm::isModified() const
{
    return m_client->definition().isModified();
}

// Connects each control to its slot. Checkable buttons pass their new state to slots that take a
// bool.
void TRptClientForm::connectControls()
{
    connect(m_ui.SrcBtn, &QPushButton::clicked, this, &TRptClientForm::SrcBtnClick);
    connect(m_ui.ViewBtn, &QPushButton::clicked, this, &TRptClientForm::ViewBtnClick);
    connect(m_ui.BitBtn9, &QPushButton::clicked, this, &TRptClientForm::BitBtn9Click);
    connect(m_ui.BitBtn10, &QPushButton::clicked, this, &TRptClientForm::BitBtn10Click);
    connect(m_ui.EditBtn, &QPushButton::clicked, this, &TRptClientForm::EditBtnClick);
    connect(m_ui.HelpBtn, &QPushButton::clicked, this, &TRptClientForm::HelpBtnClick);
    connect(m_ui.SaveBtn, &QPushButton::clicked, this, &TRptClientForm::SaveBtnClick);
    // currentIndexChanged also fires on programmatic changes, which is why srcTblListChange checks
    // m_loading.
    connect(m_ui.srcTblList, &QComboBox::currentIndexChanged, this, &TRptClientForm::srcTblListChange);
    connect(m_ui.SortBtn, &QPushButton::clicked, this, &TRptClientForm::SortBtnClick);
    connect(m_ui.CondBtn, &QPushButton::clicked, this, &TRptClientForm::editConditions);
    connect(m_ui.BitBtn1, &QPushButton::clicked, this, &TRptClientForm::editTableLinks);
    connect(m_ui.OpenSQLBtn, &QPushButton::clicked, this, &TRptClientForm::OpenSQLBtnClick);
    connect(m_ui.EditViewBtn, &QPushButton::clicked, this, &TRptClientForm::EditViewBtnClick);
    connect(m_ui.ClearViewBtn, &QPushButton::clicked, this, &TRptClientForm::ClearViewBtnClick);
    connect(m_ui.FRBrowse, &QPushButton::clicked, this, &TRptClientForm::FRBrowseClick);
    connect(m_ui.FirstBtn, &QToolButton::clicked, this, &TRptClientForm::FirstBtnClick);
    connect(m_ui.PrevBtn, &QToolButton::clicked, this, &TRptClientForm::PrevBtnClick);
    connect(m_ui.NextBtn, &QToolButton::clicked, this, &TRptClientForm::NextBtnClick);
    connect(m_ui.LastBtn, &QToolButton::clicked, this, &TRptClientForm::LastBtnClick);
    // A zoom typed into the box applies when it is complete (Enter or leaving
    // the box), not at every keystroke; a chosen entry applies at once.
    connect(m_ui.ZoomLevel, &QComboBox::activated, this, &TRptClientForm::ZoomLevelChange);
    // This relies on ZoomLevel being an editable combo box, since only then does lineEdit() return
    // an editor.
    connect(m_ui.ZoomLevel->lineEdit(), &QLineEdit::editingFinished, this, &TRptClientForm::ZoomLevelChange);
    connect(m_ui.WheelZoomBtn, &QToolButton::clicked, this, &TRptClientForm::WheelZoomBtnClick);
    connect(m_ui.FindBtn, &QToolButton::clicked, this, &TRptClientForm::FindBtnClick);
    connect(m_ui.FindNextBtn, &QToolButton::clicked, this, &TRptClientForm::FindNextBtnClick);
    connect(m_ui.OutlineBtn, &QToolButton::clicked, this, &TRptClientForm::OutlineBtnClick);
    connect(m_ui.TopBtn, &QToolButton::clicked, this, &TRptClientForm::TopBtnClick);
    connect(m_ui.DockBtn, &QToolButton::clicked, this, &TRptClientForm::DockBtnClick);
    // The X button goes through the normal close path, so closeEvent still asks about unsaved
    // changes.
    connect(m_ui.SpeedButton1, &QToolButton::clicked, this, &QWidget::close);
    connect(m_ui.FullPageBtn, &QToolButton::clicked, this, &TRptClientForm::FullPageBtnClick);
    connect(m_ui.PageWidthBtn, &QToolButton::clicked, this, &TRptClientForm::PageWidthBtnClick);
    connect(m_ui.fr100PctBtn, &QToolButton::clicked, this, &TRptClientForm::fr100PctBtnClick);
    connect(m_ui.TwoPageBtn, &QToolButton::clicked, this, &TRptClientForm::TwoPageBtnClick);
    connect(m_ui.MyGrid, &QTableView::doubleClicked, this, &TRptClientForm::MyGridDblClick);
    connect(m_ui.MyGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The query's cursor follows the grid: linked tables and
                // drill-down read the current row from it.
                if (Query *q = m_model->query(); q && current.isValid())
                    q->seek(current.row());
            });
}

// --- creation and the definition ------------------------------------------------

void TRptClientForm::fillSourceTables()
{
    // m_loading keeps srcTblListChange from clearing the boxes while the list is refilled; index
    // -1 leaves no table selected until the definition chooses one.
    m_loading = true;
    m_ui.srcTblList->clear();
    m_ui.srcTblList->addItems(m_client->sourceTables());
    m_ui.srcTblList->setCurrentIndex(-1);
    m_loading = false;
}

void TRptClientForm::loadDefinition()
{
    ReportDefinition &def = m_client->definition();
    // Keys that default to the window's current state read it from here.
    def.setWidth(width());
    def.setHeight(height());
    def.setOnTop(m_ui.TopBtn->isChecked());
    def.setDockable(m_ui.DockBtn->isChecked());
    def.setOutlineVisible(m_ui.OutlineBtn->isChecked());
    def.setWheelZoom(m_wheelZoom);
    // If loading fails, the error is shown, but the definition as it stands is still applied to
    // the controls.
    QString error;
    if (!m_client->load(&error))
        UserDialogs::instance()->message(error, UserDialogs::Error, this);
    applyDefinition();
}

void TRptClientForm::applyDefinition()
{
    const ReportDefinition &def = m_client->definition();
    m_loading = true;
    // Restoring the index must not run srcTblListChange, which would clear the condition, order
    // and view boxes just filled from the definition.
    m_ui.srcTblList->setCurrentIndex(m_client->hasSelection() ? def.tableNumber() : -1);
    m_loading = false;
    m_ui.rptName->setText(def.viewName());
    m_ui.SortOrderBox->setText(def.order());
    m_ui.ConditionBox->setText(conditionDisplayText(def.conditions()));
    m_ui.ConditionBox->setToolTip(m_ui.ConditionBox->text());
    // Only fills the host's mail subject if it is still empty.
    updateMailSubject(def.viewName(), true);

    m_ui.OutlineBtn->setChecked(def.outlineVisible());
    m_wheelZoom = def.wheelZoom();
    m_ui.WheelZoomBtn->setChecked(m_wheelZoom);
    // The stored normal size is applied before any minimized or maximized state, so that size is
    // the one the window returns to; the Normal state leaves the window as it is.
    resize(def.width(), def.height());
    switch (def.windowState()) {
    case ReportDefinition::Minimized:
        setWindowState(Qt::WindowMinimized);
        break;
    case ReportDefinition::Maximized:
        setWindowState(Qt::WindowMaximized);
        break;
    default:
        break;
    }
    // Both exactly as the buttons do it (the two form one group: on top wins).
    m_ui.TopBtn->setChecked(def.onTop());
    // For example, a definition with both onTop and dockable true gives TopBtn down, DockBtn up
    // and only the stays-on-top flag set. setChecked emits no clicked signal, so the flag or
    // docking is applied here directly.
    m_ui.DockBtn->setChecked(def.dockable() && !def.onTop());
    if (def.onTop())
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    else if (def.dockable())
        m_docker->setDockable(true);
    updateEnabling();
}

// Without a selected table there is nothing to save, no view to pick and no condition to edit.
void TRptClientForm::updateEnabling()
{
    const bool selected = m_client->hasSelection();
    m_ui.SaveBtn->setEnabled(selected);
    m_ui.ViewPnl->setEnabled(selected);
    m_ui.CondBtn->setEnabled(selected);
    // The custom SQL editor is reachable only for the custom query.
    m_ui.OpenSQLBtn->setVisible(m_client->isCustomQuerySelected());
}

void TRptClientForm::setModified()
{
    m_client->definition().setModified(true);
}

void TRptClientForm::setHostParams(const QString &text)
{
    m_client->setHostParams(text);
}

// Stores the host's getter and setter for the mail subject, then fills the subject at once if it
// is empty.
void TRptClientForm::setMailSubjectAccess(std::function<QString()> get, std::function<void(const QString &)> set)
{
    m_getSubject = std::move(get);
    m_setSubject = std::move(set);
    updateMailSubject(m_client->definition().viewName(), true);
}

// Does nothing without a setter. With onlyWhenEmpty and no getter, the subject cannot be checked,
// so it is overwritten.
void TRptClientForm::updateMailSubject(const QString &viewName, bool onlyWhenEmpty)
{
    if (!m_setSubject)
        return;
    if (onlyWhenEmpty && m_getSubject && !m_getSubject().isEmpty())
        return;
    m_setSubject(ReportDefinition::mailSubject(viewName));
}

// Keeps the definition and the name box in step; it does not mark the definition modified by
// itself.
void TRptClientForm::setViewName(const QString &name)
{
    m_client->definition().setViewName(name);
    m_ui.rptName->setText(name);
}

// --- modes ----------------------------------------------------------------------

void TRptClientForm::showDefinitionPanel(bool on)
{
    m_ui.rptDesignPnl->setVisible(on);
    m_ui.EditBtn->setText(on ? QStringLiteral("Hide") : QStringLiteral("Edit"));
}

void TRptClientForm::EditBtnClick()
{
    // isVisibleTo(this) reads the panel's own state even while the form itself is hidden, so the
    // toggle stays correct.
    showDefinitionPanel(!m_ui.rptDesignPnl->isVisibleTo(this));
}

void TRptClientForm::enterDesignMode()
{
    showDefinitionPanel(true);
}

// Hides the definition panel, gives the search a prompter tied to this window, and lets the grid
// drop its queries before acting on the client's run mode. ShowView clears the modified flag that
// showing may set. ViewMissing only reports the message, leaving the grid detached.
void TRptClientForm::enterRunMode()
{
    showDefinitionPanel(false);
    m_client->search().setPrompter(ClientDialogs::instance()->prompter(this));
    detachGrid();
    switch (m_client->runMode()) {
    case ReportClient::ShowGrid:
        attachGrid();
        showGrid();
        break;
    case ReportClient::ShowView:
        showView();
        m_client->definition().setModified(false);
        break;
    case ReportClient::ViewMissing:
        UserDialogs::instance()->message(m_client->runModeMessage(), UserDialogs::Error, this);
        break;
    }
}

// --- search and grid --------------------------------------------------------------

void TRptClientForm::detachGrid()
{
    m_model->setQuery(nullptr);
}

void TRptClientForm::attachGrid()
{
    // Only an open main data set is given to the grid; otherwise the model is emptied and the data
    // area shows the empty label.
    Query *query = m_client->search().mainDataSetOpen() ? m_client->search().mainQuery() : nullptr;
    m_model->setQuery(query);
    if (!query) {
        m_ui.DataPanel->setCurrentWidget(m_ui.DataPanel->findChild<QLabel *>(QStringLiteral("EmptyPnl")));
        return;
    }
    // Each column gets the width the model suggests for the grid's font.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_ui.MyGrid->setColumnWidth(c, m_model->suggestedWidth(c, m_ui.MyGrid->fontMetrics()));
    // Selecting row 0 also moves the query cursor there, so linked tables and drill-down read the
    // first row; an empty result leaves no current row.
    if (m_model->rowCount() > 0) {
        m_ui.MyGrid->setCurrentIndex(m_model->index(0, 0));
        query->seek(0);
    }
}

void TRptClientForm::showGrid()
{
    // Without a query, the data area keeps showing the empty label that attachGrid chose.
    if (m_model->query())
        m_ui.DataPanel->setCurrentWidget(m_ui.MyGrid);
    m_ui.setZoomBoxVisible(false);
    UpdateStatus();
}

bool TRptClientForm::gridHasOpenDataSet() const
{
    return m_model->query() && m_client->search().mainDataSetOpen();
}

bool TRptClientForm::runSearch()
{
    // Without a selected table nothing is searched and the grid is left as it is.
    if (!m_client->hasSelection())
        return false;
    m_client->search().setPrompter(ClientDialogs::instance()->prompter(this));
    // The search replaces the queries the grid reads: let go of them first,
    // and show no grid while prompts are answered.
    detachGrid();
    m_ui.DataPanel->setCurrentWidget(m_ui.DataPanel->findChild<QLabel *>(QStringLiteral("EmptyPnl")));
    const ReportSearch::Result result = m_client->runSearch();
    // The grid is attached before the result is checked, so whatever the search left open is shown
    // even when it was cancelled or failed, and false is returned for any result but Done.
    attachGrid();
    if (result != ReportSearch::Done)
        return false;
    showGrid();
    return true;
}

// Existing rows are reused only when they are open and the grid is the shown page. For example,
// while the preview is shown, a View searches again even if a data set is open.
bool TRptClientForm::searchWhenNeeded()
{
    const bool gridHidden = m_ui.DataPanel->currentWidget() != m_ui.MyGrid;
    if (gridHasOpenDataSet() && !gridHidden)
        return true;
    return runSearch();
}

void TRptClientForm::SrcBtnClick()
{
    // No new search is started while a report is being prepared.
    if (m_preview && m_preview->isPreparing())
        return;
    runSearch();
}

void TRptClientForm::srcTblListChange(int index)
{
    // Ignores changes made by fillSourceTables and applyDefinition.
    if (m_loading)
        return;
    // The grid lets go of the old table's query before the client switches tables. The condition,
    // order and view boxes are then cleared, since they described the previous table.
    detachGrid();
    m_client->selectSourceTable(index);
    m_ui.ConditionBox->clear();
    m_ui.SortOrderBox->clear();
    m_ui.rptName->clear();
    updateEnabling();
    attachGrid();
}

// Field names are given only for the custom query, read from its SQL text. On failure a warning is
// shown and whatever fields were collected, possibly none, are still joined and returned.
QString TRptClientForm::customQueryFieldText()
{
    if (!m_client->isCustomQuerySelected())
        return QString();
    QStringList fields;
    QString error;
    if (!CustomQueryFields::fieldList(m_client->dataSource(), m_client->definition().sqlInfo().statementText(),
                                      &fields, &error))
        UserDialogs::instance()->message(error, UserDialogs::Warning, this);
    return CommaText::join(fields);
}

// Closes only an open data set, detaching the grid first so the model never reads a closed query.
void TRptClientForm::closeGridDataSet()
{
    if (gridHasOpenDataSet()) {
        detachGrid();
        m_client->search().closeMainDataSet();
    }
}

// Marks the definition modified before the dialog, whatever the outcome. The data set is closed
// only when the order text changed; for example, going from "Name" to "Name DESC" forces the next
// View or Search to query again.
void TRptClientForm::SortBtnClick()
{
    if (!m_client->hasSelection())
        return;
    setModified();
    ReportDefinition &def = m_client->definition();
    const QString fieldText = customQueryFieldText();
    const QString before = def.order();
    const QString after = ClientDialogs::instance()->editSortOrder(m_client->dataSource(), def.tableNumber(),
                                                                   before, fieldText, this);
    def.setOrder(after);
    m_ui.SortOrderBox->setText(after);
    m_ui.ConditionBox->setText(conditionDisplayText(def.conditions()));
    if (after != before)
        closeGridDataSet();
}

// The dialog edits a copy of the text. A cancelled dialog or an identical result leaves the
// definition, the modified flag and the open rows untouched, while the boxes are refreshed in
// every case.
void TRptClientForm::editConditions()
{
    if (!m_client->hasSelection())
        return;
    ReportDefinition &def = m_client->definition();
    const QString fieldText = customQueryFieldText();
    QString text = def.conditions();
    if (ClientDialogs::instance()->editConditions(m_client->dataSource(), def.tableNumber(), text, fieldText,
                                                  m_ui.srcTblList->currentText(), this)
        && text != def.conditions()) {
        // Only a changed filter makes the report unsaved and the grid's rows stale.
        def.setConditions(text);
        setModified();
        closeGridDataSet();
    }
    m_ui.ConditionBox->setText(conditionDisplayText(def.conditions()));
    m_ui.ConditionBox->setToolTip(m_ui.ConditionBox->text());
    m_ui.SortOrderBox->setText(def.order());
}

void TRptClientForm::editTableLinks()
{
    // The links live in the report's own definition file, whatever the view is called.
    QString error;
    // An empty path means no definition file could be found; the error is shown and the dialog is
    // not opened.
    const QString path = m_client->definitionPath(&error);
    if (path.isEmpty()) {
        UserDialogs::instance()->message(error, UserDialogs::Error, this);
        return;
    }
    // The client is told about the links only when the dialog reports a change.
    if (ClientDialogs::instance()->editLinks(m_client->definition().links(), m_client->dataSource(), path, this))
        m_client->linksChanged();
}

void TRptClientForm::OpenSQLBtnClick()
{
    // The editor edits the definition's SQL info in place and deletes itself when closed, so the
    // form keeps no pointer to it. Backslash escapes are off when there is no data source.
    auto *editor = new TSQLDesignForm(&m_client->definition().sqlInfo(), this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setBackslashEscapes(m_client->dataSource() && m_client->dataSource()->backslashEscapes());
    editor->bind();
    // Run SQL goes through SrcBtnClick, so it is skipped during preparation just like the Search
    // button.
    connect(editor, &TSQLDesignForm::runSqlRequested, this, &TRptClientForm::SrcBtnClick);
    editor->show();
}

void TRptClientForm::HelpBtnClick()
{
    HelpFile::showTopic(1, this);
}

void TRptClientForm::MyGridDblClick()
{
    // Needs a grid query, a selected table and a drill-down callback set by the host. The table
    // name comes from the main slot's descriptor and is empty without one.
    Query *query = m_model->query();
    if (!query || !m_client->hasSelection() || !m_drillDown)
        return;
    const FrxTableInfo &slot = m_client->search().slot(m_client->search().mainPosition());
    const QString table = slot.descriptor() ? slot.descriptor()->tableName() : QString();
    // Uses the grid's current row, or the query cursor when the grid has none.
    const int row = m_ui.MyGrid->currentIndex().isValid() ? m_ui.MyGrid->currentIndex().row() : query->at();
    const QString key = m_client->dataSource()->keyString(query->rowSet(), row, table);
    m_drillDown(table, key, 2);
}

// --- saving and closing --------------------------------------------------------------

void TRptClientForm::takeWindowState()
{
    // Minimized is tested first, so a state that is both minimized and maximized is saved as
    // Minimized.
    ReportDefinition &def = m_client->definition();
    const Qt::WindowStates state = window()->windowState();
    def.setWindowState(state & Qt::WindowMinimized   ? ReportDefinition::Minimized
                       : state & Qt::WindowMaximized ? ReportDefinition::Maximized
                                                     : ReportDefinition::Normal);
    // When minimized or maximized, the normal geometry is saved. For example, a window maximized
    // from 800x600 saves Maximized with 800x600, so the next applyDefinition restores that size.
    const QSize size = state & (Qt::WindowMinimized | Qt::WindowMaximized) ? normalGeometry().size() : this->size();
    def.setWidth(size.width());
    def.setHeight(size.height());
    def.setStartDocked(m_docker->isDocked());
}

void TRptClientForm::SaveBtnClick()
{
    // Copies every saved setting from the controls into the definition before saving. The zoom is
    // 1.0 when no preview exists.
    ReportDefinition &def = m_client->definition();
    setViewName(m_ui.rptName->text());
    def.setZoom(m_preview ? m_preview->zoom() : 1.0);
    def.setOnTop(m_ui.TopBtn->isChecked());
    def.setDockable(m_ui.DockBtn->isChecked());
    def.setOutlineVisible(m_ui.OutlineBtn->isChecked());
    def.setWheelZoom(m_wheelZoom);
    takeWindowState();
    QString error;
    // A failed save shows the error and leaves the definition modified, which closeEvent reads as
    // "not saved".
    if (!m_client->save(&error))
        UserDialogs::instance()->message(error, UserDialogs::Error, this);
}

void TRptClientForm::setVisible(bool visible)
{
    // m_docker is checked because it may not exist yet when this runs.
    QWidget::setVisible(visible);
    // Inside its dock widget the window shows and hides with it.
    if (QDockWidget *dock = m_docker ? m_docker->dockWidget() : nullptr)
        dock->setVisible(visible);
}

void TRptClientForm::closeEvent(QCloseEvent *event)
{
    // The preparation of a report is still running up the stack: stop it
    // and close once it has returned.
    if (m_preview && m_preview->isPreparing()) {
        m_preview->cancelPreparation();
        event->ignore();
        // A zero-delay timer asks to close again after control returns to the event loop, when the
        // cancelled preparation has unwound.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (isModified()) {
        // Yes saves first, No discards, and Cancel or any other answer keeps the window open.
        switch (UserDialogs::instance()->ask(QStringLiteral("Save Changes?"), UserDialogs::YesNoCancel, this)) {
        case UserDialogs::Yes:
            SaveBtnClick();
            if (isModified()) { // not saved: the error was shown; keep the window
                event->ignore();
                return;
            }
            break;
        case UserDialogs::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    // The docker is released only once the close is accepted.
    m_docker->release();
    event->accept();
}

// --- view ---------------------------------------------------------------------------

bool TRptClientForm::askCreateView()
{
    // New View runs the layout wizard, which this version does not have, so
    // the question's Yes could not be honoured: say what is missing instead.
    UserDialogs::instance()->message(QStringLiteral("In order to View or Print, you need to create a View Layout."),
                                     UserDialogs::Information, this);
    // Returns false every time, so View and Print stop when no view is named.
    return false;
}

void TRptClientForm::ensurePreview()
{
    // The preview is created once, on first use, as another page of DataPanel. It takes the
    // drill-down menu and the current wheel-zoom setting, and each of its page, progress and
    // finish signals refreshes the status bar.
    if (m_preview)
        return;
    m_preview = new PreviewWidget(m_ui.DataPanel);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setContextMenu(m_drillDownMenu);
    m_preview->setWheelZoom(m_wheelZoom);
    m_ui.DataPanel->addWidget(m_preview);
    connect(m_preview, &PreviewWidget::pageChanged, this, &TRptClientForm::UpdateStatus);
    connect(m_preview, &PreviewWidget::progress, this, &TRptClientForm::UpdateStatus);
    connect(m_preview, &PreviewWidget::preparationFinished, this, &TRptClientForm::UpdateStatus);
    connect(m_preview, &PreviewWidget::objectClicked, this,
            [this](const PreviewObject &object, Qt::MouseButton button) { onObjectClicked(object, button); });
}

// The page is removed from the stack before deletion, and the pointer is cleared at once so other
// methods see that there is no preview.
void TRptClientForm::destroyPreview()
{
    if (!m_preview)
        return;
    m_ui.DataPanel->removeWidget(m_preview);
    m_preview->deleteLater();
    m_preview = nullptr;
}

bool TRptClientForm::showView()
{
    // The logo is reset before the early returns. The steps then run in a fixed order: a table
    // must be selected, a view named and data searched before the layout is loaded and given the
    // data sets.
    m_client->render().events().resetLogo();
    if (!m_client->hasSelection())
        return false;
    if (m_client->definition().viewName().isEmpty() && !askCreateView())
        return false;
    if (!searchWhenNeeded())
        return false;
    ReportRender &render = m_client->render();
    render.loadView(m_client->definition().viewName()); // a layout that does not load shows empty
    render.setDataSets(m_client->search().allDataSets());
    m_ui.setZoomBoxVisible(true);
    ensurePreview();
    m_ui.DataPanel->setCurrentWidget(m_preview);
    const bool ok = m_preview->showReport(&render.report());
    // m_preview is checked again rather than assumed after showReport returns.
    if (m_preview)
        m_preview->setOutlineVisible(m_ui.OutlineBtn->isChecked());
    // A failure with an empty error string shows no message.
    if (!ok && m_preview && !m_preview->errorString().isEmpty())
        UserDialogs::instance()->message(m_preview->errorString(), UserDialogs::Error, this);
    UpdateStatus();
    return ok;
}

void TRptClientForm::ViewBtnClick()
{
    // Ignored while a report is being prepared.
    if (m_preview && m_preview->isPreparing())
        return;
    showView();
}

void TRptClientForm::showReportAgain()
{
    // The report is shown where View shows it; without an embedded preview
    // the engine's own preview window shows it.
    auto prepared = std::make_shared<PreparedReport>();
    QString error;
    m_client->render().setDataSets(m_client->search().allDataSets());
    if (!m_client->render().prepare(prepared.get(), &error))
        return;
    if (m_preview) {
        m_preview->setPreparedReport(prepared);
    } else {
        // The separate preview window is created once and deletes itself when closed; its title
        // follows the form's title at each showing.
        if (!m_ownPreview) {
            m_ownPreview = new PreviewWindow(this);
            m_ownPreview->setAttribute(Qt::WA_DeleteOnClose);
        }
        m_ownPreview->setWindowTitle(windowTitle());
        m_ownPreview->preview()->setPreparedReport(prepared);
        m_ownPreview->show();
        m_ownPreview->raise();
    }
    UpdateStatus();
}

void TRptClientForm::BitBtn9Click()
{
    // Checks in order: no running preparation, a named view, a selected table, then open data
    // (searching if needed).
    if (m_preview && m_preview->isPreparing())
        return;
    if (m_client->definition().viewName().isEmpty() && !askCreateView())
        return;
    if (!m_client->hasSelection())
        return;
    if (!gridHasOpenDataSet() && !runSearch())
        return;
    ReportRender &render = m_client->render();
    render.loadView(m_client->definition().viewName());
    render.setDataSets(m_client->search().allDataSets());
    auto prepared = std::make_shared<PreparedReport>();
    QString error;
    if (!render.prepare(prepared.get(), &error)) {
        UserDialogs::instance()->message(error, UserDialogs::Error, this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // The print dialog is given the prepared page count; printing runs only if the dialog is
    // accepted.
    if (PrintDialogRunner::exec(printer, prepared->pageCount(), 1, this)) {
        ReportPrinter reportPrinter;
        if (!reportPrinter.print(*prepared, printer, PrintPlan::fromPrinter(printer, prepared->pageCount(), 1)))
            UserDialogs::instance()->message(reportPrinter.errorString(), UserDialogs::Error, this);
    }
    // Whether or not anything was printed, the report is then shown: in the embedded preview with
    // this prepared copy, or prepared again for the separate window.
    if (m_preview)
        m_preview->setPreparedReport(prepared);
    else
        showReportAgain();
    UpdateStatus();
}

void TRptClientForm::BitBtn10Click()
{
    if (m_preview && m_preview->isPreparing())
        return;
    // The flow is given a callback that makes sure data is open, searching when it is not; the
    // report is shown again only when the flow succeeds.
    ReportExportFlow flow(*m_client, this, [this] { return gridHasOpenDataSet() || runSearch(); });
    if (flow.run())
        showReportAgain();
}

void TRptClientForm::EditViewBtnClick()
{
    if (m_preview && m_preview->isPreparing())
        return;
    // Searches when no data set is open or when the grid is not the shown page.
    if (!gridHasOpenDataSet() || m_ui.DataPanel->currentWidget() != m_ui.MyGrid)
        runSearch();
    ReportRender &render = m_client->render();
    ReportDefinition &def = m_client->definition();
    // The renderer's layout and data sets are cleared before the view is loaded.
    render.clearLayout();
    render.clearDataSets();
    QString error;
    // With no view yet the designer saves a new layout under the report's
    // default view name.
    const QString viewName = def.viewName().isEmpty() ? ReportDefinition::defaultViewName(m_client->reportFileName())
                                                      : def.viewName();
    const QString path = render.viewPath(viewName, &error);
    if (path.isEmpty()) {
        UserDialogs::instance()->message(error, UserDialogs::Error, this);
        return;
    }
    // If the view does not load, the designer opens an empty layout whose file name is already set
    // to the view's path, so saving writes there.
    if (!render.loadView(viewName))
        render.report().setFileName(path);
    render.setDataSets(m_client->search().allDataSets());
    // With no view yet, "before" is empty, so any file saved by the designer counts as new.
    const QString before = def.viewName().isEmpty() ? QString() : render.report().fileName();
    ClientDialogs::instance()->design(&render.report(), this);
    const QString after = render.report().fileName();
    // A file saved under a new name becomes the view, named relative to the reports folder with a
    // leading backslash; a file outside that folder only produces a warning.
    if (!after.isEmpty() && after != before && QFileInfo::exists(after)) {
        QString name = ReportPaths(m_client->reportsFolder()).nameOf(after);
        if (!name.isEmpty()) {
            if (!name.startsWith(QLatin1Char('\\')))
                name.prepend(QLatin1Char('\\'));
            setViewName(name);
            updateMailSubject(name, false);
        } else {
            UserDialogs::instance()->message(
                QStringLiteral("The layout was saved outside the reports folder and cannot be the report's view: ")
                    + after,
                UserDialogs::Warning, this);
        }
    }
    // The definition is marked modified whatever the designer did.
    setModified();
}

void TRptClientForm::ClearViewBtnClick()
{
    m_client->clearView();
    m_ui.rptName->clear();
}

void TRptClientForm::FRBrowseClick()
{
    // Splits the view name on backslashes. For example, "\Sub\Monthly.fr3" gives folderPart
    // "\Sub", stripped to "Sub", and baseName "Monthly", so the dialog opens at the resolved Sub
    // folder on Monthly.
    setModified();
    const QString view = m_ui.rptName->text();
    QString folderPart = view.section(QLatin1Char('\\'), 0, -2);
    while (folderPart.startsWith(QLatin1Char('\\')))
        folderPart.remove(0, 1);
    const QString baseName = QFileInfo(view.section(QLatin1Char('\\'), -1)).completeBaseName();
    const ReportPaths paths(m_client->reportsFolder());
    QString folder = folderPart.isEmpty() ? m_client->reportsFolder() : paths.resolve(folderPart);
    // A folder that does not resolve falls back to the reports folder.
    if (folder.isEmpty())
        folder = m_client->reportsFolder();
    const QString initial = baseName.isEmpty() ? folder : folder + QLatin1Char('/') + baseName;
    const QString file = UserDialogs::instance()->getOpenFileName(
        QStringLiteral("Open"), initial, QStringLiteral("Report Views (*.fr3);;Fast Report 2.x (*.frf)"), this);
    if (file.isEmpty())
        return;
    // Only files inside the reports folder can be a view; for any other file the name stays
    // unchanged.
    QString name = paths.nameOf(file);
    if (name.isEmpty()) {
        UserDialogs::instance()->message(QStringLiteral("A view must be a file in the reports folder %1.")
                                             .arg(m_client->reportsFolder()),
                                         UserDialogs::Warning, this);
        return;
    }
    if (!name.startsWith(QLatin1Char('\\')))
        name.prepend(QLatin1Char('\\'));
    setViewName(name);
}

bool TRptClientForm::RenameView(const QString &oldDefinitionPath, const QString &newDefinitionPath)
{
    return ViewRenaming::renameView(oldDefinitionPath, newDefinitionPath);
}

// --- tool bar -------------------------------------------------------------------------

void TRptClientForm::moveGrid(int how)
{
    // how is 0 first, 1 prior, 2 next, and any other value last. For example, with 5 rows and row
    // 4 current, next stays on 4 via qMin(4, 5).
    Query *query = m_model->query();
    const int rows = m_model->rowCount();
    if (!query || rows == 0)
        return;
    const QModelIndex current = m_ui.MyGrid->currentIndex();
    // With no current index, the query cursor gives the starting row.
    int row = current.isValid() ? current.row() : query->at();
    switch (how) {
    case 0: row = 0; break;
    case 1: row = qMax(0, row - 1); break;
    case 2: row = qMin(rows - 1, row + 1); break;
    default: row = rows - 1; break;
    }
    // The current column is kept; an invalid index reports column -1, which qMax turns into 0. The
    // query cursor then follows the grid.
    m_ui.MyGrid->setCurrentIndex(m_model->index(row, qMax(0, current.column())));
    query->seek(row);
}

namespace {
// The values run 0 to 3 to match the cases in moveGrid.
enum Move { MoveFirst, MovePrior, MoveNext, MoveLast };
}

// Each navigation slot moves the grid when it is shown, otherwise the preview if one exists, and
// refreshes the status in every case.
#define ZEMV_NAVIGATE(Slot, how, previewCall)                                                          \
    void TRptClientForm::Slot()                                                                        \
    {                                                                                                  \
        if (m_ui.DataPanel->currentWidget() == m_ui.MyGrid)                                            \
            moveGrid(how);                                                                             \
        else if (m_preview)                                                                            \
            m_preview->previewCall();                                                                  \
        UpdateStatus();                                                                                \
    }
ZEMV_NAVIGATE(FirstBtnClick, MoveFirst, first)
ZEMV_NAVIGATE(PrevBtnClick, MovePrior, prior)
ZEMV_NAVIGATE(NextBtnClick, MoveNext, next)
ZEMV_NAVIGATE(LastBtnClick, MoveLast, last)
#undef ZEMV_NAVIGATE

void TRptClientForm::ZoomLevelChange()
{
    bool ok = false;
    // Text is read as a whole percentage after trimming. For example, "150" gives 1.5, while
    // "150%" or "abc" fails to parse and gives 1.0.
    const int percent = m_ui.ZoomLevel->currentText().trimmed().toInt(&ok);
    if (m_preview)
        m_preview->setZoom((ok ? percent : 100) * 0.01);
    UpdateStatus();
}

void TRptClientForm::WheelZoomBtnClick(bool down)
{
    // Stored so a preview created later by ensurePreview starts with the same setting.
    m_wheelZoom = down;
    if (m_preview)
        m_preview->setWheelZoom(down);
}

void TRptClientForm::FindBtnClick()
{
    if (m_preview)
        m_preview->find();
    UpdateStatus();
}

void TRptClientForm::FindNextBtnClick()
{
    if (m_preview)
        m_preview->findNext();
    UpdateStatus();
}

void TRptClientForm::OutlineBtnClick(bool down)
{
    if (m_preview)
        m_preview->setOutlineVisible(down);
    setModified();
}

void TRptClientForm::TopBtnClick(bool down)
{
    // Keep on Top and Allow Dock form one group: at most one is down.
    if (down && m_ui.DockBtn->isChecked()) {
        m_ui.DockBtn->setChecked(false);
        m_docker->setDockable(false);
    }
    const bool visible = isVisible();
    // Re-shown only if it was visible before.
    setWindowFlag(Qt::WindowStaysOnTopHint, down);
    if (visible)
        show(); // changing the flag hides a top-level window
    setModified();
}

void TRptClientForm::DockBtnClick(bool down)
{
    // Pressing Allow Dock releases Keep on Top, clears the flag and re-shows the window if it was
    // visible.
    if (down && m_ui.TopBtn->isChecked()) {
        m_ui.TopBtn->setChecked(false);
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (visible)
            show();
    }
    m_docker->setDockable(down);
    setModified();
}

void TRptClientForm::FullPageBtnClick()
{
    // Without a preview the zoom buttons only refresh the status.
    if (m_preview)
        m_preview->setZoomMode(PreviewLayout::WholePage);
    UpdateStatus();
}

void TRptClientForm::PageWidthBtnClick()
{
    if (m_preview)
        m_preview->setZoomMode(PreviewLayout::PageWidth);
    UpdateStatus();
}

void TRptClientForm::fr100PctBtnClick()
{
    if (m_preview)
        m_preview->setZoom(1.0);
    UpdateStatus();
}

void TRptClientForm::TwoPageBtnClick()
{
    if (m_preview)
        m_preview->setZoomMode(PreviewLayout::TwoPages);
    UpdateStatus();
}

// Wheel events that children leave unhandled reach this form. While the preview is shown, they
// scroll or zoom it according to m_wheelZoom.
void TRptClientForm::wheelEvent(QWheelEvent *event)
{
    // Wheel turns over the window's other controls still scroll the report.
    if (m_preview && m_ui.DataPanel->currentWidget() == m_preview) {
        m_preview->wheelScroll(event->angleDelta().y(), false, m_wheelZoom);
        UpdateStatus();
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void TRptClientForm::UpdateStatus()
{
    // Zoom modes and find act on the shown report only.
    const bool previewShown = m_preview && m_ui.DataPanel->currentWidget() == m_preview;
    // The zoom and find buttons are disabled whenever the grid or empty label is shown.
    for (QToolButton *b : {m_ui.FullPageBtn, m_ui.PageWidthBtn, m_ui.fr100PctBtn, m_ui.TwoPageBtn, m_ui.FindBtn,
                           m_ui.FindNextBtn})
        b->setEnabled(previewShown);
    // Without a preview the status bar is hidden. Once a preview exists, the bar shows its page
    // count even while the grid is displayed.
    if (!m_preview) {
        m_ui.StatBar->hide();
        return;
    }
    m_ui.StatBar->showMessage(QStringLiteral("Page %1 of %2").arg(m_preview->pageNo()).arg(m_preview->pageCount()));
    m_ui.StatBar->show();
}

// --- drill-down from the report ---------------------------------------------------------

void TRptClientForm::onObjectClicked(const PreviewObject &object, Qt::MouseButton button)
{
    // The mouse button is not used. The data set name is kept only for objects in a master or
    // detail band; the tag is kept for every click, for Open1Click to use.
    m_drillDataSet = object.isInMasterOrDetailBand() ? object.dataSetName : QString();
    m_drillTag = object.tag;
}

void TRptClientForm::Open1Click()
{
    // Needs the host's callback, an open main data set and a tag from the last clicked object.
    if (!m_drillDown || !m_client->search().mainDataSet() || m_drillTag.isEmpty())
        return;
    m_drillDown(m_drillDataSet, m_drillTag, 1);
}

} // namespace Zemv
