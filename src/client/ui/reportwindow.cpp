/*
 * Drives the report window. The constructor builds the UI, the row fetcher, the drill-down menu
 * and the mail helper, wires every control, then loads the definition through ReportClient and
 * applies it to the controls. runSearch detaches the grid, runs the client's search, reattaches
 * the grid and starts a RowFetch that reads the remaining rows in slices; searchAllRows completes
 * that reading before a report needs every row. Tool bar signals reach the view panel through
 * small forwarding slots that refresh the status line. Saving copies the controls' state into the
 * definition, and closing asks about unsaved changes.
 */
#include "reportwindow.h"

#include "clientdialogs.h"
#include "dcreportactions.h"
#include "helpfile.h"
#include "client/renameview.h"
#include "reportexportflow.h"
#include "reportmailing.h"
#include "reportviewpanel.h"
#include "rowsetmodel.h"
#include "windowdocker.h"

#include "client/reportclient.h"
#include "client/rowfetch.h"
#include "client/rowsetdataset.h"
#include "client/sourcetables.h"
#include "core/closequestion.h"
#include "core/commatext.h"
#include "core/reportpaths.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"
#include "core/userdialogs.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tbldesc.h"
#include "query/conditionlist.h"
#include "query/customqueryfields.h"
#include "query/ui/customquerydialog.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/ui/previewwidget.h"
#include "report/ui/previewwindow.h"
#include "report/ui/printdialogrunner.h"
#include "report/ui/printplan.h"
#include "report/ui/reportprinter.h"
#include "wizard/ui/newviewflow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace Zemv {

namespace {

// Falls back to the stored text when it does not parse, so a condition the list cannot read still
// shows instead of going blank.
QString conditionDisplayText(const QString &conditionText)
{
    ConditionList list;
    if (!list.fromText(conditionText))
        return conditionText;
    return list.toDisplayText();
}

} // namespace

ReportWindow::ReportWindow(const Session &session, const QString &reportFileName, QWidget *owner)
    : QWidget(owner, Qt::Window),
      m_client(std::make_unique<ReportClient>(session, reportFileName))
{
    setObjectName(QStringLiteral("TRptClientForm"));
    // The definition keeps each report's size and state; the window's place
    // on the screen is remembered here.
    WindowPlacement::manage(this, {}, WindowPlacement::Position);
    HelpViewer::installF1(this, [this] { showHelp(); });
    m_ui.build(this);
    m_docker = new WindowDocker(this);
    m_fetch = new RowFetch(this);
    m_cancelFetchKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape cancels reading only while a fetch runs; startFetch and onFetchFinished switch the
    // shortcut on and off.
    m_cancelFetchKey->setEnabled(false);

    m_drillDownMenu = new QMenu(this);
    m_drillDownMenu->setObjectName(QStringLiteral("DrillDownMenu"));
    m_drillDownMenu->addAction(QStringLiteral("Open"), this, &ReportWindow::drillDownFromReport)
        ->setObjectName(QStringLiteral("Open1"));
    m_drillDownMenu->addSeparator();
    m_drillDownMenu->addAction(QStringLiteral("Cancel"))->setObjectName(QStringLiteral("Cancel1"));
    // Open drills down with what the last object click stored (onObjectClicked). Cancel has no
    // slot and only closes the menu.
    m_ui.viewPanel->setContextMenu(m_drillDownMenu);

    // Features whose windows come later are present but not offered.
    m_mailing = new ReportMailing(*m_client, this, m_ui.mailButton, [this] { return searchAllRows(false); },
                                  [this] { showReportAgain(); });

    // Set before loadDefinition, which takes this size as the default for the stored one.
    resize(ReportDefinition::DefaultWidth, ReportDefinition::DefaultHeight);
    setWindowTitle(m_client->caption());
    // The list is filled before the definition loads, because applyDefinition selects the table by
    // its index in this list.
    fillSourceTables();
    connectControls();
    loadDefinition();
    m_client->search().openFixedDataSets();
    // A long search shows its first rows at once; the grid fills while the
    // window stays usable (see startFetch).
    m_client->search().setFirstRows(FirstRows);

    m_ui.toolBar->setZoomBoxVisible(false);
    m_ui.viewPanel->setCurrentWidget(m_ui.viewPanel->grid());
    updateStatus();
    // Cleared last, after everything the constructor did to the definition and the controls, so a
    // freshly opened window starts unmodified.
    m_client->definition().setModified(false);
}

ReportWindow::~ReportWindow()
{
    // Reading stops and any preparation is cancelled before the grid lets go of the query.
    m_fetch->stop();
    if (isPreparing())
        preview()->cancelPreparation();
    // The grid must not read a query the client is about to free.
    m_ui.viewPanel->setQuery(nullptr);
    // The dock widget holding the window, if any, is deleted from the event loop after this
    // destructor returns.
    if (QDockWidget *dock = m_docker->dockWidget())
        dock->deleteLater();
}

PreviewWidget *ReportWindow::preview() const
{
    return m_ui.viewPanel->preview();
}

bool ReportWindow::isPreparing() const
{
    return m_ui.viewPanel->isPreparing();
}

bool ReportWindow::isModified() const
{
    return m_client->definition().isModified();
}

void ReportWindow::connectControls()
{
    connect(m_ui.searchButton, &QPushButton::clicked, this, &ReportWindow::search);
    connect(m_ui.viewButton, &QPushButton::clicked, this, &ReportWindow::viewReport);
    connect(m_ui.printButton, &QPushButton::clicked, this, &ReportWindow::print);
    connect(m_ui.exportButton, &QPushButton::clicked, this, &ReportWindow::exportReport);
    connect(m_ui.editButton, &QPushButton::clicked, this, &ReportWindow::toggleDefinitionPanel);
    connect(m_ui.helpButton, &QPushButton::clicked, this, &ReportWindow::showHelp);
    connect(m_ui.saveButton, &QPushButton::clicked, this, &ReportWindow::saveDefinition);
    // This also fires when the list is filled or set from the definition; m_loading makes
    // selectSourceTable ignore those changes.
    connect(m_ui.sourceTableList, &QComboBox::currentIndexChanged, this, &ReportWindow::selectSourceTable);
    connect(m_ui.sortOrderButton, &QPushButton::clicked, this, &ReportWindow::editSortOrder);
    connect(m_ui.conditionsButton, &QPushButton::clicked, this, &ReportWindow::editConditions);
    connect(m_ui.tableLinksButton, &QPushButton::clicked, this, &ReportWindow::editTableLinks);
    connect(m_ui.customSqlButton, &QPushButton::clicked, this, &ReportWindow::openCustomQueryEditor);
    connect(m_ui.editViewButton, &QPushButton::clicked, this, &ReportWindow::editView);
    connect(m_ui.clearViewButton, &QPushButton::clicked, this, &ReportWindow::clearView);
    connect(m_ui.browseViewButton, &QPushButton::clicked, this, &ReportWindow::browseView);
    connect(m_ui.newViewButton, &QPushButton::clicked, this, &ReportWindow::newView);
    const PreviewToolBar *bar = m_ui.toolBar;
    connect(bar, &PreviewToolBar::navigate, this, &ReportWindow::navigate);
    connect(bar, &PreviewToolBar::zoomEntered, this, &ReportWindow::setZoom);
    connect(bar, &PreviewToolBar::zoomModeChosen, this, &ReportWindow::setZoomMode);
    connect(bar, &PreviewToolBar::actualSizeChosen, this, &ReportWindow::zoomToActualSize);
    connect(bar, &PreviewToolBar::wheelZoomToggled, this, &ReportWindow::setWheelZoom);
    connect(bar, &PreviewToolBar::findRequested, this, &ReportWindow::find);
    connect(bar, &PreviewToolBar::findNextRequested, this, &ReportWindow::findNext);
    connect(bar, &PreviewToolBar::outlineToggled, this, &ReportWindow::setOutlineVisible);
    connect(bar, &PreviewToolBar::keepOnTopToggled, this, &ReportWindow::setKeepOnTop);
    connect(bar, &PreviewToolBar::allowDockToggled, this, &ReportWindow::setAllowDock);
    connect(bar, &PreviewToolBar::closeRequested, this, &QWidget::close);
    const ReportViewPanel *panel = m_ui.viewPanel;
    connect(panel, &ReportViewPanel::rowActivated, this, &ReportWindow::drillDownFromGrid);
    connect(panel, &ReportViewPanel::statusChanged, this, &ReportWindow::updateStatus);
    connect(panel, &ReportViewPanel::objectClicked, this, &ReportWindow::onObjectClicked);
    // The row count in the status line follows the rows as they arrive.
    connect(m_fetch, &RowFetch::rowsFetched, panel->model(), &RowSetModel::syncRowCount);
    connect(panel->model(), &RowSetModel::rowsInserted, this, &ReportWindow::updateStatus);
    connect(m_fetch, &RowFetch::finished, this, &ReportWindow::onFetchFinished);
    connect(m_ui.cancelFetchButton, &QPushButton::clicked, this, &ReportWindow::cancelFetch);
    connect(m_cancelFetchKey, &QShortcut::activated, this, &ReportWindow::cancelFetch);
}

// --- creation and the definition ------------------------------------------------

void ReportWindow::fillSourceTables()
{
    // m_loading stays set while the list is cleared and refilled, so those index changes select no
    // table. -1 leaves no table chosen until the definition picks one.
    m_loading = true;
    m_ui.sourceTableList->clear();
    m_ui.sourceTableList->addItems(m_client->sourceTables());
    m_ui.sourceTableList->setCurrentIndex(-1);
    m_loading = false;
}

void ReportWindow::loadDefinition()
{
    ReportDefinition &def = m_client->definition();
    // Keys that default to the window's current state read it from here.
    def.setWidth(width());
    def.setHeight(height());
    def.setOnTop(m_ui.toolBar->keepOnTopButton()->isChecked());
    def.setDockable(m_ui.toolBar->allowDockButton()->isChecked());
    def.setOutlineVisible(m_ui.toolBar->outlineButton()->isChecked());
    def.setWheelZoom(m_ui.viewPanel->wheelZoom());
    // A load error is shown, but the definition is applied anyway, holding whatever was read plus
    // the defaults set above.
    if (const Status loaded = m_client->load(); !loaded)
        UserDialogs::instance()->message(loaded.errorString(), UserDialogs::Error, this);
    applyDefinition();
}

void ReportWindow::applyDefinition()
{
    const ReportDefinition &def = m_client->definition();
    m_loading = true;
    // m_loading keeps this change from reaching selectSourceTable, which would detach the grid and
    // clear the boxes filled next.
    m_ui.sourceTableList->setCurrentIndex(m_client->hasSelection() ? def.tableNumber() : -1);
    m_loading = false;
    m_ui.viewNameBox->setText(def.viewName());
    m_ui.sortOrderBox->setText(def.order());
    m_ui.conditionBox->setText(conditionDisplayText(def.conditions()));
    m_ui.conditionBox->setToolTip(m_ui.conditionBox->text());
    // true: a subject the host already has is kept.
    updateMailSubject(def.viewName(), true);

    m_ui.toolBar->outlineButton()->setChecked(def.outlineVisible());
    m_ui.viewPanel->setWheelZoom(def.wheelZoom());
    m_ui.toolBar->wheelZoomButton()->setChecked(def.wheelZoom());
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
    m_ui.toolBar->keepOnTopButton()->setChecked(def.onTop());
    // Dock shows as down only for a dockable report that is not on top, so a definition with both
    // set opens on top and not dockable.
    m_ui.toolBar->allowDockButton()->setChecked(def.dockable() && !def.onTop());
    if (def.onTop())
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    else if (def.dockable())
        m_docker->setDockable(true);
    updateEnabling();
}

void ReportWindow::updateEnabling()
{
    const bool selected = m_client->hasSelection();
    m_ui.saveButton->setEnabled(selected);
    m_ui.viewGroup->setEnabled(selected);
    m_ui.conditionsButton->setEnabled(selected);
    // The custom SQL editor is reachable only for the custom query.
    m_ui.customSqlButton->setVisible(m_client->isCustomQuerySelected());
}

void ReportWindow::setModified()
{
    m_client->definition().setModified(true);
}

void ReportWindow::setHostParams(const QString &text)
{
    m_client->setHostParams(text);
}

void ReportWindow::setMailHost(MailPanel::DefaultsSource defaults, MailPanel::AddressLookup lookup)
{
    m_mailing->setHost(std::move(defaults), std::move(lookup));
}

void ReportWindow::setMailSubjectAccess(std::function<QString()> get, std::function<void(const QString &)> set)
{
    m_getSubject = std::move(get);
    m_setSubject = std::move(set);
    updateMailSubject(m_client->definition().viewName(), true);
}

void ReportWindow::updateMailSubject(const QString &viewName, bool onlyWhenEmpty)
{
    if (!m_setSubject)
        return;
    // With onlyWhenEmpty, a host subject that is not empty is kept; without a getter the subject
    // is always written.
    if (onlyWhenEmpty && m_getSubject && !m_getSubject().isEmpty())
        return;
    m_setSubject(ReportDefinition::mailSubject(viewName));
}

void ReportWindow::setViewName(const QString &name)
{
    m_client->definition().setViewName(name);
    m_ui.viewNameBox->setText(name);
}

// --- modes ----------------------------------------------------------------------

void ReportWindow::showDefinitionPanel(bool on)
{
    m_ui.definitionPanel->setVisible(on);
    m_ui.editButton->setText(on ? QStringLiteral("Hide") : QStringLiteral("Edit"));
}

void ReportWindow::toggleDefinitionPanel()
{
    // isVisibleTo counts the panel's own state even while the window itself is hidden.
    showDefinitionPanel(!m_ui.definitionPanel->isVisibleTo(this));
}

void ReportWindow::enterDesignMode()
{
    showDefinitionPanel(true);
}

void ReportWindow::enterRunMode()
{
    showDefinitionPanel(false);
    // Prompts raised from here on use this window as their parent.
    m_client->search().setPrompter(ClientDialogs::instance()->prompter(this));
    detachGrid();
    switch (m_client->runMode()) {
    // The grid mode shows the search's messages, attaches the grid, starts reading the remaining
    // rows and then brings the grid forward.
    case ReportClient::ShowGrid:
        showSearchMessages();
        attachGrid();
        startFetch();
        showGrid();
        break;
    case ReportClient::ShowView:
        showView();
        // Cleared after showing, so whatever showView changed in the definition does not count as
        // an unsaved edit.
        m_client->definition().setModified(false);
        break;
    case ReportClient::ViewMissing:
        UserDialogs::instance()->message(m_client->runModeMessage(), UserDialogs::Error, this);
        break;
    }
}

bool ReportWindow::startDCReport(DCPageSource::DrawPage drawPage, const DCPageSettings &settings)
{
    // A window of its own on the screen: DC pages are usually shown larger.
    WindowPlacement::manage(this, QStringLiteral("DCReport"), WindowPlacement::Everything);
    m_ui.definitionPanel->hide();
    m_ui.editButton->hide();
    m_ui.searchButton->hide();
    m_ui.viewButton->hide();
    detachGrid();
    m_ui.toolBar->setZoomBoxVisible(true);
    // A QPointer, so the checks after showReport see null if the preview was deleted meanwhile.
    QPointer<PreviewWidget> shown = m_ui.viewPanel->showPreview();

    // The report's name is the name the host gave, as given.
    const QString name = m_client->reportFileName();
    m_dc = std::make_unique<DCReport>();
    // On a failed set-up the preview is already in front, but with no report in it, and the caller
    // gets false.
    if (!m_dc->setUp(name, settings, std::move(drawPage))) {
        UserDialogs::instance()->message(m_dc->errorString(), UserDialogs::Error, this);
        return false;
    }
    // The host's own subject stays; an empty one, or the one this window
    // wrote for its former view, names the report.
    const QString ownSubject = ReportDefinition::mailSubject(m_client->definition().viewName());
    // Both values are read before setViewName replaces the view name that ownSubject was built
    // from.
    const bool replaceSubject = !m_getSubject || m_getSubject().isEmpty() || m_getSubject() == ownSubject;
    setViewName(name);
    if (replaceSubject)
        updateMailSubject(name, false);
    // Nothing of a DC report is saved: closing asks nothing.
    m_client->definition().setModified(false);
    // A message's attachments are the host's pages, drawn once more for it;
    // once it is queued the window closes (showReportAgain).
    m_mailing->panel()->setReportSource([this](PreparedReport *out) -> Result<MailPanel::ReportResult> {
        if (m_dc->prepare(out))
            return MailPanel::ReportResult::Prepared;
        return Failure(m_dc->errorString());
    });

    const bool ok = shown->showReport(&m_dc->report());
    // The window may have been closed while the host drew the pages.
    if (shown)
        shown->setOutlineVisible(m_ui.toolBar->outlineButton()->isChecked());
    // An error with text is shown instead of any page-limit warning; otherwise a limit message
    // that is not empty is shown as a warning.
    if (!ok && shown && !shown->errorString().isEmpty())
        UserDialogs::instance()->message(shown->errorString(), UserDialogs::Error, this);
    else if (!m_dc->pages().limitMessage().isEmpty())
        UserDialogs::instance()->message(m_dc->pages().limitMessage(), UserDialogs::Warning, this);
    updateStatus();
    return ok;
}

// --- search and grid --------------------------------------------------------------

void ReportWindow::detachGrid()
{
    // The query may be replaced or closed next: it is no longer read from here.
    if (m_fetch->isRunning()) {
        // onFetchFinished is called here too, so the cancel controls are switched off and the row
        // count synced before the query goes.
        m_fetch->stop();
        onFetchFinished();
    }
    m_ui.viewPanel->setQuery(nullptr);
}

void ReportWindow::attachGrid()
{
    // Only an open main data set reaches the grid; otherwise the null puts the note in front.
    m_ui.viewPanel->setQuery(m_client->search().mainDataSetOpen() ? m_client->search().mainQuery() : nullptr);
}

void ReportWindow::showGrid()
{
    m_ui.viewPanel->showGrid();
    m_ui.toolBar->setZoomBoxVisible(false);
    updateStatus();
}

bool ReportWindow::gridHasOpenDataSet() const
{
    // Both are needed: the grid holds a query and the search still reports the main data set open.
    return m_ui.viewPanel->query() && m_client->search().mainDataSetOpen();
}

bool ReportWindow::runSearch()
{
    // A new search drops the export note from the status line.
    m_exportNote.clear();
    if (!m_client->hasSelection())
        return false;
    m_client->search().setPrompter(ClientDialogs::instance()->prompter(this));
    // The search replaces the queries the grid reads: let go of them first,
    // and show no grid while prompts are answered.
    detachGrid();
    m_ui.viewPanel->showEmptyNote();
    const ReportSearch::SearchOutcome result = m_client->runSearch();
    showSearchMessages();
    attachGrid();
    startFetch();
    // A search that did not end Done still attaches whatever query it left and starts its fetch,
    // but the grid comes forward only on Done, so otherwise the note stays.
    if (result != ReportSearch::Done)
        return false;
    showGrid();
    return true;
}

void ReportWindow::startFetch()
{
    // The search read the first rows only; the rest arrive between the
    // window's events, one short slice at a time, on this thread (the
    // connection is this thread's).
    m_fetch->start(gridHasOpenDataSet() ? m_ui.viewPanel->query() : nullptr);
    // The cancel button and Escape follow whether reading actually runs after start, not whether
    // it was asked for.
    const bool running = m_fetch->isRunning();
    m_ui.cancelFetchButton->setVisible(running);
    m_cancelFetchKey->setEnabled(running);
    updateStatus();
}

void ReportWindow::cancelFetch()
{
    // Only a request; the cancel controls are switched off in onFetchFinished.
    m_fetch->cancel();
}

void ReportWindow::onFetchFinished()
{
    // One last sync, so the model's count matches the query after the final slice.
    m_ui.viewPanel->model()->syncRowCount();
    m_ui.cancelFetchButton->hide();
    m_cancelFetchKey->setEnabled(false);
    updateStatus();
    // Only a failure gets a message box; a cancel shows only in the status line.
    if (m_fetch->outcome() == RowFetch::Outcome::Failed)
        UserDialogs::instance()->message(QStringLiteral("Not every row could be read: ") + m_fetch->errorString(),
                                         UserDialogs::Error, this);
}

bool ReportWindow::searchAllRows(bool searchAgain)
{
    // A report never quietly covers part of the search: rows whose reading
    // was cancelled or failed are searched for again.
    const RowFetch::Outcome outcome = m_fetch->outcome();
    const bool partial = outcome == RowFetch::Outcome::Cancelled || outcome == RowFetch::Outcome::Failed;
    // The search runs again when asked to, when the last reading was cut short, or when the grid
    // has no open data set. After Escape during a fetch the outcome is Cancelled, so a report
    // searches afresh rather than using the partial rows.
    if ((searchAgain || partial || !gridHasOpenDataSet()) && !runSearch())
        return false;
    // A fetch still running is finished here; otherwise the search completes the main fetch
    // itself.
    const Status read = m_fetch->isRunning() ? m_fetch->finish() : m_client->search().completeMainFetch();
    // finish() has told the user already (onFetchFinished).
    if (!read && !m_fetch->isRunning() && m_fetch->outcome() != RowFetch::Outcome::Failed)
        UserDialogs::instance()->message(read.errorString(), UserDialogs::Error, this);
    return read.ok();
}

void ReportWindow::showSearchMessages()
{
    // Each search message gets its own error box; the link problems share one warning, one per
    // line.
    for (const QString &text : m_client->search().messages())
        UserDialogs::instance()->message(text, UserDialogs::Error, this);
    const QStringList linkProblems = m_client->search().linkProblems();
    if (!linkProblems.isEmpty())
        UserDialogs::instance()->message(linkProblems.join(QLatin1Char('\n')), UserDialogs::Warning, this);
}

bool ReportWindow::searchWhenNeeded()
{
    // When the grid is not in front (note or report), the search always runs again; with the grid
    // in front, complete rows are reused.
    return searchAllRows(!m_ui.viewPanel->isGridShown());
}

void ReportWindow::search()
{
    // Ignored while a report is prepared, since a search replaces the queries the grid reads.
    if (isPreparing())
        return;
    runSearch();
}

void ReportWindow::selectSourceTable(int index)
{
    if (m_loading)
        return;
    // The grid lets go first, because choosing another table replaces the search's queries. The
    // boxes are cleared for the new table, and the grid is reattached to whatever is open
    // afterwards.
    detachGrid();
    m_client->selectSourceTable(index);
    m_ui.conditionBox->clear();
    m_ui.sortOrderBox->clear();
    m_ui.viewNameBox->clear();
    updateEnabling();
    attachGrid();
}

QString ReportWindow::customQueryFieldText()
{
    // Only the custom query offers field names; for any other table the text is empty.
    if (!m_client->isCustomQuerySelected())
        return QString();
    QStringList fields;
    const Status listed = CustomQueryFields::fieldList(m_client->dataSource(),
                                                       m_client->definition().sqlInfo().statementText(), &fields);
    // A listing error is only a warning; the fields found, possibly none, are still joined and
    // returned.
    if (!listed)
        UserDialogs::instance()->message(listed.errorString(), UserDialogs::Warning, this);
    return CommaText::join(fields);
}

void ReportWindow::closeGridDataSet()
{
    // Nothing happens unless the grid shows an open data set. Closing it makes the next report or
    // Send search again, since searchAllRows then finds no open data set.
    if (gridHasOpenDataSet()) {
        detachGrid();
        m_client->search().closeMainDataSet();
        updateStatus();
    }
}

void ReportWindow::editSortOrder()
{
    if (!m_client->hasSelection())
        return;
    ReportDefinition &def = m_client->definition();
    const QString fieldText = customQueryFieldText();
    const QString before = def.order();
    const QString after = ClientDialogs::instance()->editSortOrder(m_client->dataSource(), def.tableNumber(),
                                                                   before, fieldText, this);
    // The dialog's answer is stored and shown even when unchanged, and the condition box is
    // refreshed as well.
    def.setOrder(after);
    m_ui.sortOrderBox->setText(after);
    m_ui.conditionBox->setText(conditionDisplayText(def.conditions()));
    // Only a changed order is something to save ("Save Changes?") and makes the grid's rows stale.
    if (after != before) {
        setModified();
        closeGridDataSet();
    }
}

void ReportWindow::editConditions()
{
    if (!m_client->hasSelection())
        return;
    ReportDefinition &def = m_client->definition();
    const QString fieldText = customQueryFieldText();
    QString text = def.conditions();
    // The conditions are stored only when the dialog was accepted and the text differs; the boxes
    // are refreshed either way.
    if (ClientDialogs::instance()->editConditions(m_client->dataSource(), def.tableNumber(), text, fieldText,
                                                  m_ui.sourceTableList->currentText(), this)
        && text != def.conditions()) {
        // Only a changed filter makes the report unsaved and the grid's rows stale.
        def.setConditions(text);
        setModified();
        closeGridDataSet();
    }
    m_ui.conditionBox->setText(conditionDisplayText(def.conditions()));
    m_ui.conditionBox->setToolTip(m_ui.conditionBox->text());
    m_ui.sortOrderBox->setText(def.order());
}

void ReportWindow::editTableLinks()
{
    // The links live in the report's own definition file, whatever the view is called.
    const Result<QString> path = m_client->definitionPath();
    if (!path) {
        UserDialogs::instance()->message(path.errorString(), UserDialogs::Error, this);
        return;
    }
    if (ClientDialogs::instance()->editLinks(m_client->definition().links(), m_client->dataSource(), path.value(),
                                             this))
        m_client->linksChanged();
}

void ReportWindow::openCustomQueryEditor()
{
    // Not modal and deleted when closed. It edits the definition's SQL info in place, and its Run
    // SQL request starts an ordinary search.
    auto *editor = new CustomQueryDialog(&m_client->definition().sqlInfo(), this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Backslash escapes stay off when there is no data source.
    editor->setBackslashEscapes(m_client->dataSource() && m_client->dataSource()->backslashEscapes());
    editor->bind();
    connect(editor, &CustomQueryDialog::runSqlRequested, this, &ReportWindow::search);
    editor->show();
}

void ReportWindow::showHelp()
{
    if (m_dc)
        HelpFile::showTopic(QStringLiteral("DCReport"), this);
    else
        HelpFile::showTopic(1, this);
}

void ReportWindow::drillDownFromGrid()
{
    Query *query = m_ui.viewPanel->query();
    // Nothing happens without a grid query, a selected table or a drill-down handler.
    if (!query || !m_client->hasSelection() || !m_drillDown)
        return;
    // The key is read from the grid's current row in the query's row set, with the table name from
    // the main slot's descriptor, or empty when it has none.
    const FrxTableInfo &slot = m_client->search().slot(m_client->search().mainPosition());
    const QString table = slot.descriptor() ? slot.descriptor()->tableName() : QString();
    const int row = m_ui.viewPanel->currentRow();
    const QString key = m_client->dataSource()->keyString(query->rowSet(), row, table);
    m_drillDown(table, key, DrillDownKind::FromGrid);
}

// --- saving and closing --------------------------------------------------------------

void ReportWindow::takeWindowState()
{
    ReportDefinition &def = m_client->definition();
    const Qt::WindowStates state = window()->windowState();
    // Minimized wins when both flags are set.
    def.setWindowState(state & Qt::WindowMinimized   ? ReportDefinition::Minimized
                       : state & Qt::WindowMaximized ? ReportDefinition::Maximized
                                                     : ReportDefinition::Normal);
    // A minimized or maximized window stores its normal size, so an 800×600 window maximized on a
    // 1920×1080 screen saves 800×600.
    const QSize size = state & (Qt::WindowMinimized | Qt::WindowMaximized) ? normalGeometry().size() : this->size();
    def.setWidth(size.width());
    def.setHeight(size.height());
    def.setStartDocked(m_docker->isDocked());
}

void ReportWindow::saveDefinition()
{
    ReportDefinition &def = m_client->definition();
    // The name in the box is what gets saved, whatever was typed since it was last set.
    setViewName(m_ui.viewNameBox->text());
    // With no preview yet the zoom saved is 1.0, that is 100 %.
    def.setZoom(preview() ? preview()->zoom() : 1.0);
    def.setOnTop(m_ui.toolBar->keepOnTopButton()->isChecked());
    def.setDockable(m_ui.toolBar->allowDockButton()->isChecked());
    def.setOutlineVisible(m_ui.toolBar->outlineButton()->isChecked());
    def.setWheelZoom(m_ui.viewPanel->wheelZoom());
    takeWindowState();
    // closeEvent's save callback checks isModified afterwards to decide whether closing may go on.
    if (const Status saved = m_client->save(); !saved)
        UserDialogs::instance()->message(saved.errorString(), UserDialogs::Error, this);
}

void ReportWindow::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Inside its dock widget the window shows and hides with it.
    if (QDockWidget *dock = m_docker ? m_docker->dockWidget() : nullptr)
        dock->setVisible(visible);
}

void ReportWindow::closeEvent(QCloseEvent *event)
{
    // The preparation of a report is still running up the stack: stop it
    // and close once it has returned.
    if (isPreparing()) {
        preview()->cancelPreparation();
        event->ignore();
        // The retry comes from the event loop after the preparation's stack has unwound, and it
        // asks about unsaved changes as usual.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // Closing goes on only when, after the save, nothing is modified any more.
    if (isModified() && !mayCloseWithChanges(this, [this] {
            saveDefinition();
            return !isModified();
        })) {
        event->ignore();
        return;
    }
    // Rows still being read are not waited for; nothing of them is saved.
    m_fetch->cancel();
    m_docker->release();
    event->accept();
}

// --- tool bar -------------------------------------------------------------------------

void ReportWindow::navigate(NavigationMove move)
{
    m_ui.viewPanel->navigate(move);
    updateStatus();
}

void ReportWindow::setZoom(double factor)
{
    m_ui.viewPanel->setZoom(factor);
    updateStatus();
}

void ReportWindow::setZoomMode(PreviewLayout::ZoomMode mode)
{
    m_ui.viewPanel->setZoomMode(mode);
    updateStatus();
}

void ReportWindow::zoomToActualSize()
{
    // Actual size is the factor 1.0, that is 100 %.
    setZoom(1.0);
}

void ReportWindow::setWheelZoom(bool on)
{
    // Unlike the outline and the window buttons, the wheel mode does not mark the definition
    // modified.
    m_ui.viewPanel->setWheelZoom(on);
}

void ReportWindow::find()
{
    m_ui.viewPanel->find();
    updateStatus();
}

void ReportWindow::findNext()
{
    m_ui.viewPanel->findNext();
    updateStatus();
}

void ReportWindow::setOutlineVisible(bool visible)
{
    m_ui.viewPanel->setOutlineVisible(visible);
    // Changing the outline marks the definition modified, so closing asks to save it.
    setModified();
}

void ReportWindow::setKeepOnTop(bool on)
{
    // Keep on Top and Allow Dock form one group: at most one is down.
    QToolButton *dock = m_ui.toolBar->allowDockButton();
    // Turning Keep on Top on releases Allow Dock: its button is unchecked and docking is switched
    // off.
    if (on && dock->isChecked()) {
        dock->setChecked(false);
        m_docker->setDockable(false);
    }
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show(); // changing the flag hides a top-level window
    setModified();
}

void ReportWindow::setAllowDock(bool on)
{
    QToolButton *top = m_ui.toolBar->keepOnTopButton();
    // The reverse: docking clears Keep on Top and its window flag, showing the window again if it
    // was visible.
    if (on && top->isChecked()) {
        top->setChecked(false);
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (visible)
            show();
    }
    m_docker->setDockable(on);
    setModified();
}

void ReportWindow::wheelEvent(QWheelEvent *event)
{
    // Wheel turns over the window's other controls still scroll the report.
    if (m_ui.viewPanel->wheelScroll(event->angleDelta().y())) {
        updateStatus();
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void ReportWindow::updateStatus()
{
    // Zoom and find are enabled only while the report is in front.
    m_ui.toolBar->setReportActionsEnabled(m_ui.viewPanel->isPreviewShown());
    QString status;
    QStringList warnings;
    // The line speaks of what is shown: the report's pages, or the grid's rows.
    if (const PreviewWidget *shown = preview(); shown && m_ui.viewPanel->isPreviewShown()) {
        status = QStringLiteral("Page %1 of %2").arg(shown->pageNo()).arg(shown->pageCount());
        // The count grows while the pages are prepared.
        if (shown->isPreparing())
            status += QStringLiteral("\u2026");
        // What the layout asks for and the engine cannot honour: the first in
        // the line, all of them in the tooltip.
        warnings = shown->isPreparing() ? QStringList() : shown->warnings();
        if (!warnings.isEmpty())
            status += QStringLiteral("  \u2014  %1 warning%2: %3")
                          .arg(warnings.size())
                          .arg(warnings.size() == 1 ? QString() : QStringLiteral("s"), warnings.first());
    } else if (m_ui.viewPanel->isGridShown() && gridHasOpenDataSet()) {
        const int rows = m_ui.viewPanel->grid()->model() ? m_ui.viewPanel->grid()->model()->rowCount() : 0;
        // Singular for exactly one row: "1 row", but "0 rows" and "12 rows".
        status = rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
        // While the rows arrive the count grows; a cancelled reading says
        // that the grid holds only part of the search.
        if (m_fetch->isRunning())
            status += QStringLiteral("\u2026");
        else if (m_fetch->outcome() == RowFetch::Outcome::Cancelled)
            status += QStringLiteral("  \u2014  reading cancelled: the rest of the search was not read");
        else if (m_fetch->outcome() == RowFetch::Outcome::Failed)
            status += QStringLiteral("  \u2014  not every row could be read");
    }
    // The export note follows a dash after the rest, or stands alone when nothing else is shown.
    if (!m_exportNote.isEmpty())
        status += (status.isEmpty() ? QString() : QStringLiteral("  \u2014  ")) + m_exportNote;
    // An empty line hides the status bar instead of leaving a blank strip.
    if (status.isEmpty()) {
        m_ui.statusBar->clearMessage();
        m_ui.statusBar->hide();
        return;
    }
    // The tooltip holds every warning, one per line, and is empty when there are none.
    m_ui.statusBar->setToolTip(warnings.join(QLatin1Char('\n')));
    m_ui.statusBar->showMessage(status);
    m_ui.statusBar->show();
}

// --- drill-down from the report ---------------------------------------------------------

void ReportWindow::onObjectClicked(const PreviewObject &object, Qt::MouseButton button)
{
    // Only objects in a master or detail band carry a data set name; for others the name is empty.
    // Each click overwrites both values, so Open uses the latest one.
    m_drillDataSet = object.isInMasterOrDetailBand() ? object.dataSetName : QString();
    m_drillTag = object.tag;
}

void ReportWindow::drillDownFromReport()
{
    // Drill-down needs a handler, an open main data set and a tag from the last clicked object.
    if (!m_drillDown || !m_client->search().mainDataSet() || m_drillTag.isEmpty())
        return;
    m_drillDown(m_drillDataSet, m_drillTag, DrillDownKind::FromReport);
}

} // namespace Zemv
