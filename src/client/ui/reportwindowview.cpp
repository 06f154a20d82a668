/*
 * Carries out the report window's actions on the layout: making a new view, showing it in the
 * embedded preview, printing, exporting, opening the designer, and choosing or clearing the view
 * file. Most actions return at once while a report is being prepared. They then check the
 * definition's view name and the selection, search through the client, load the layout and give
 * the search's data sets to the renderer before preparing. A window opened for a DC report takes a
 * shorter path: print and export act on the pages already in the preview and close the window once
 * they succeed. createView, editView and browseView set a chosen name with setViewName and mark
 * the definition modified.
 */
#include "reportwindow.h"

#include "clientdialogs.h"
#include "dcreportactions.h"
#include "reportexportflow.h"

#include "client/renameview.h"
#include "client/reportclient.h"
#include "core/reportpaths.h"
#include "core/userdialogs.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/ui/previewwidget.h"
#include "report/ui/previewwindow.h"
#include "report/ui/printdialogrunner.h"
#include "report/ui/printplan.h"
#include "report/ui/reportprinter.h"
#include "wizard/ui/newviewflow.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QToolButton>

// The report window's view: making, showing, printing, exporting, designing
// and choosing the layout of the report.
namespace Zemv {

// --- view ---------------------------------------------------------------------------

bool ReportWindow::askCreateView()
{
    // Yes goes on with the view New View has just made; No, or a wizard
    // closed without a layout, stops.
    return NewViewFlow::askCreateView(this) && createView(false);
}

// Runs the new-view wizard with two hooks: search reads all rows for it, and setSubject puts the
// chosen name into the mail subject. The method returns false unless the wizard reports Created;
// thenView also shows the new view at once.
bool ReportWindow::createView(bool thenView)
{
    NewViewFlow::Hooks hooks;
    hooks.search = [this] { return searchAllRows(true); };
    hooks.setSubject = [this](const QString &viewName) { updateMailSubject(viewName, false); };
    NewViewFlow flow(*m_client, this, hooks);
    if (flow.run() != NewViewFlow::Created)
        return false;
    // The new layout is on disk already; the definition changes only when it
    // names another view than before.
    if (flow.viewName() != m_client->definition().viewName())
        setModified();
    setViewName(flow.viewName());
    if (thenView)
        showView();
    return true;
}

void ReportWindow::newView()
{
    // Ignored while a report is being prepared, as View, Print, Export and Edit View are.
    if (isPreparing())
        return;
    createView(true);
}

bool ReportWindow::showView()
{
    // The logo reset runs first, even when the method then returns false for lack of a selection.
    m_client->render().events().resetLogo();
    if (!m_client->hasSelection())
        return false;
    // With no view name the user is asked to make one; declining, or a wizard without a layout,
    // stops here.
    if (m_client->definition().viewName().isEmpty() && !askCreateView())
        return false;
    if (!searchWhenNeeded())
        return false;
    ReportRender &render = m_client->render();
    (void)render.loadView(m_client->definition().viewName()); // a layout that does not load shows empty
    render.setDataSets(m_client->search().allDataSets());
    m_ui.toolBar->setZoomBoxVisible(true);
    // showPreview hands back a guarded pointer, so the checks below see null if the widget was
    // destroyed while showReport ran.
    QPointer<PreviewWidget> shown = m_ui.viewPanel->showPreview();
    const bool ok = shown->showReport(&render.report());
    // The window may have been closed while the report was prepared.
    if (shown)
        shown->setOutlineVisible(m_ui.toolBar->outlineButton()->isChecked());
    // A message appears only when showing failed and the widget still exists with error text; a
    // failure with an empty error string stays silent.
    if (!ok && shown && !shown->errorString().isEmpty())
        UserDialogs::instance()->message(shown->errorString(), UserDialogs::Error, this);
    // The status is refreshed on every path that got this far, whether or not the report showed.
    updateStatus();
    return ok;
}

void ReportWindow::viewReport()
{
    if (isPreparing())
        return;
    showView();
}

void ReportWindow::showReportAgain()
{
    // A DC report's work is done once its pages have gone out.
    if (m_dc) {
        close();
        return;
    }
    // The report is shown where View shows it; without an embedded preview
    // the engine's own preview window shows it.
    auto prepared = std::make_shared<PreparedReport>();
    m_client->render().setDataSets(m_client->search().allDataSets());
    // A failed prepare returns with no message and no status refresh, leaving any earlier preview
    // as it was.
    if (!m_client->render().prepare(prepared.get()))
        return;
    if (PreviewWidget *embedded = preview()) {
        embedded->setPreparedReport(prepared);
    } else {
        // The standalone preview is created on first need and reused; WA_DeleteOnClose makes Qt
        // delete it when the user closes it.
        if (!m_ownPreview) {
            m_ownPreview = new PreviewWindow(this);
            m_ownPreview->setAttribute(Qt::WA_DeleteOnClose);
        }
        // Each time, the preview takes the window's current title, and raise brings it to the
        // front if it was already open.
        m_ownPreview->setWindowTitle(windowTitle());
        m_ownPreview->preview()->setPreparedReport(prepared);
        m_ownPreview->show();
        m_ownPreview->raise();
    }
    updateStatus();
}

void ReportWindow::print()
{
    if (isPreparing())
        return;
    if (m_dc) {
        // The pages the host drew, as they are: printed, the window closes.
        PreviewWidget *shown = preview();
        // Nothing happens, and the window stays open, when no prepared pages are shown or the
        // print does not succeed.
        if (shown && shown->preparedReport()
            && DCReportActions::print(*shown->preparedReport(), windowTitle(), this))
            close();
        return;
    }
    // Here the view name is checked before the selection, so the user may be asked for a view
    // first.
    if (m_client->definition().viewName().isEmpty() && !askCreateView())
        return;
    if (!m_client->hasSelection())
        return;
    // Every row is read before preparing; a failed search stops the print.
    if (!searchAllRows(false))
        return;
    ReportRender &render = m_client->render();
    (void)render.loadView(m_client->definition().viewName()); // a layout that does not load shows empty
    render.setDataSets(m_client->search().allDataSets());
    auto prepared = std::make_shared<PreparedReport>();
    // prepare returns a Status whose false value carries the message shown to the user.
    if (const Status ready = render.prepare(prepared.get()); !ready) {
        UserDialogs::instance()->message(ready.errorString(), UserDialogs::Error, this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // The dialog is given the prepared page count. Pages are printed only when it is accepted,
    // using a plan built from the printer settings it leaves.
    if (PrintDialogRunner::exec(printer, prepared->pageCount(), 1, this)) {
        ReportPrinter reportPrinter;
        if (!reportPrinter.print(*prepared, printer, PrintPlan::fromPrinter(printer, prepared->pageCount(), 1)))
            UserDialogs::instance()->message(reportPrinter.errorString(), UserDialogs::Error, this);
    }
    // Whether printed or cancelled, the pages just prepared are then shown. This happens in the
    // embedded preview, or through showReportAgain, which prepares them once more for the separate
    // window.
    if (PreviewWidget *embedded = preview())
        embedded->setPreparedReport(prepared);
    else
        showReportAgain();
    updateStatus();
}

void ReportWindow::exportReport()
{
    if (isPreparing())
        return;
    if (m_dc) {
        // Pictures export as PDF only; once written, the window closes.
        PreviewWidget *shown = preview();
        if (shown && shown->preparedReport()
            && DCReportActions::exportPdf(*shown->preparedReport(), m_client->definition().viewName(),
                                          m_client->baseFolder(), this))
            close();
        return;
    }
    // The flow calls back into searchAllRows(false) whenever it needs the rows.
    ReportExportFlow flow(*m_client, this, [this] { return searchAllRows(false); });
    // run() tells whether the report should be shown again afterwards.
    const bool showAgain = flow.run();
    // For example, two written files give "Exported to a.pdf, b.xlsx", kept in m_exportNote before
    // the status refresh.
    if (!flow.writtenFiles().isEmpty())
        m_exportNote = QStringLiteral("Exported to %1").arg(flow.writtenFiles().join(QStringLiteral(", ")));
    if (showAgain)
        showReportAgain();
    updateStatus();
}

void ReportWindow::editView()
{
    if (isPreparing())
        return;
    // A fresh search, with true passed, runs when the grid has no open data set or is not the page
    // shown.
    searchAllRows(!gridHasOpenDataSet() || !m_ui.viewPanel->isGridShown());
    ReportRender &render = m_client->render();
    ReportDefinition &def = m_client->definition();
    // The layout and data sets are cleared before loading, so nothing from an earlier report
    // reaches the designer.
    render.clearLayout();
    render.clearDataSets();
    // With no view yet the designer saves a new layout under the report's
    // default view name.
    const QString viewName = def.viewName().isEmpty() ? ReportDefinition::defaultViewName(m_client->reportFileName())
                                                      : def.viewName();
    const Result<QString> resolved = render.viewPath(viewName);
    if (!resolved) {
        UserDialogs::instance()->message(resolved.errorString(), UserDialogs::Error, this);
        return;
    }
    const QString &path = resolved.value();
    // When the layout does not load, as for a new view, the report still gets the resolved path,
    // so the designer's save goes there.
    if (!render.loadView(viewName))
        render.report().setFileName(path);
    render.setDataSets(m_client->search().allDataSets());
    // before is empty when the definition had no view, so a save to the default path still counts
    // as a new view.
    const QString before = def.viewName().isEmpty() ? QString() : render.report().fileName();
    ClientDialogs::instance()->design(&render.report(), this);
    const QString after = render.report().fileName();
    // Only a save to a different file that exists changes the definition; closing the designer
    // without saving leaves it alone.
    if (!after.isEmpty() && after != before && QFileInfo::exists(after)) {
        QString name = ReportPaths(m_client->reportsFolder()).nameOf(after);
        if (!name.isEmpty()) {
            // Stored names start with one backslash; a name returned without it gets one.
            if (!name.startsWith(QLatin1Char('\\')))
                name.prepend(QLatin1Char('\\'));
            setViewName(name);
            updateMailSubject(name, false);
            setModified();
        } else {
            // nameOf gives an empty name for a file outside the reports folder; such a layout
            // stays on disk but is not adopted.
            UserDialogs::instance()->message(
                QStringLiteral("The layout was saved outside the reports folder and cannot be the report's view: ")
                    + after,
                UserDialogs::Warning, this);
        }
    }
}

void ReportWindow::clearView()
{
    // The client's view is cleared first, then the box that shows its name.
    m_client->clearView();
    m_ui.viewNameBox->clear();
}

void ReportWindow::browseView()
{
    const QString view = m_ui.viewNameBox->text();
    // For example, \Sales\Monthly.fr3 gives the folder part \Sales, stripped below to Sales, and
    // the base name Monthly. The dialog then opens in the resolved Sales folder with Monthly
    // proposed.
    QString folderPart = view.section(QLatin1Char('\\'), 0, -2);
    while (folderPart.startsWith(QLatin1Char('\\')))
        folderPart.remove(0, 1);
    const QString baseName = QFileInfo(view.section(QLatin1Char('\\'), -1)).completeBaseName();
    const ReportPaths paths(m_client->reportsFolder());
    // A folder part that does not resolve falls back to the reports folder, as an empty folder
    // part does directly.
    QString folder = folderPart.isEmpty() ? m_client->reportsFolder() : paths.resolve(folderPart).valueOr({});
    if (folder.isEmpty())
        folder = m_client->reportsFolder();
    const QString initial = baseName.isEmpty() ? folder : folder + QLatin1Char('/') + baseName;
    const QString file = UserDialogs::instance()->getOpenFileName(
        QStringLiteral("Open"), initial, QStringLiteral("Report Views (*.fr3);;Fast Report 2.x (*.frf)"), this);
    // Cancelling the dialog returns an empty name and changes nothing.
    if (file.isEmpty())
        return;
    QString name = paths.nameOf(file);
    if (name.isEmpty()) {
        UserDialogs::instance()->message(QStringLiteral("A view must be a file in the reports folder %1.")
                                             .arg(m_client->reportsFolder()),
                                         UserDialogs::Warning, this);
        return;
    }
    if (!name.startsWith(QLatin1Char('\\')))
        name.prepend(QLatin1Char('\\'));
    // Choosing the view already set leaves the definition unmodified.
    if (name != m_client->definition().viewName()) {
        setViewName(name);
        setModified();
    }
}

bool ReportWindow::renameView(const QString &oldDefinitionPath, const QString &newDefinitionPath,
                              const LogSink &logs)
{
    // Hands the work to ViewRenaming and reduces its result to ok().
    return ViewRenaming::renameView(oldDefinitionPath, newDefinitionPath, logs).ok();
}

} // namespace Zemv
