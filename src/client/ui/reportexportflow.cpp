/*
 * Runs one Export from the report window. It checks the selection and the search, reloads the view
 * with the search's data sets and makes the exports folder. It then asks for formats and, for each
 * one, builds an exporter, gets its target through a save dialog or the format's options dialog,
 * prepares the report at most once and writes it. Paths that were written collect in m_written for
 * writtenFiles().
 */
#include "reportexportflow.h"

#include "clientdialogs.h"

#include "client/exportnaming.h"
#include "client/reportclient.h"
#include "core/logs.h"
#include "core/userdialogs.h"
#include "report/export/exportregistry.h"
#include "report/export/ui/exportprogressdialog.h"
#include "report/preparation/preparedreport.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv {

ReportExportFlow::ReportExportFlow(ReportClient &client, QWidget *parent, std::function<bool()> search)
    : m_client(client), m_parent(parent), m_search(std::move(search))
{
}

bool ReportExportFlow::run()
{
    // Cleared first, so writtenFiles() after a run that stops early lists nothing from an earlier
    // run.
    m_written.clear();
    UserDialogs *dialogs = UserDialogs::instance();
    if (!m_client.hasSelection())
        return false;
    // With no search callback, no search is made and the data sets already open are used.
    if (m_search && !m_search())
        return false;
    ReportRender &render = m_client.render();
    const QString viewName = m_client.definition().viewName();
    // Clearing the old layout and data sets first means a view that fails to load leaves an empty
    // layout, not the previous report's.
    render.clearLayout();
    render.clearDataSets();
    (void)render.loadView(viewName); // a layout that does not load exports empty
    render.setDataSets(m_client.search().allDataSets());

    // The folder is made before the question, so it exists even when the
    // user then marks nothing.
    if (const Status made = ExportNaming::ensureExportsFolder(m_client.baseFolder()); !made) {
        dialogs->message(made.errorString(), UserDialogs::Error, m_parent);
        return false;
    }
    const QString folder = ExportNaming::exportsFolder(m_client.baseFolder());

    // The list dialog gets this list and the loop below walks whatever the dialog leaves in it, in
    // that order.
    QStringList formats = ExportNaming::formatNames();
    if (!ClientDialogs::instance()->selectFromList(caption(), prompt(), formats, m_parent))
        return false;

    PreparedReport prepared;
    // Preparation is lazy. It happens at most once per run, for the first format that got past its
    // dialogs, and every later format exports the same prepared pages.
    bool isPrepared = false;
    for (const QString &format : std::as_const(formats)) {
        std::unique_ptr<ReportExporter> exporter = ExportRegistry::create(format);
        if (!exporter) {
            dialogs->message(ExportNaming::failedMessage(format), UserDialogs::Error, m_parent);
            continue;
        }
        const QString fileName = ExportNaming::fileName(viewName, format);
        exporter->setDefaultFolder(folder);
        exporter->setFileName(fileName);
        if (ExportNaming::usesSaveDialog(format)) {
            QString proposal = exporter->targetPath(fileName).valueOr({});
            // When the exporter offers no path, the proposal is the exports folder plus the last
            // path component. Backslashes are turned into slashes first so QFileInfo splits on
            // them: "sub\Sales.pdf" becomes "<exports folder>/Sales.pdf".
            if (proposal.isEmpty())
                proposal = QDir(folder).filePath(QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
            QString chosen = dialogs->getSaveFileName(QStringLiteral("Save As"), proposal,
                                                      ExportNaming::saveFilter(format), m_parent);
            if (chosen.isEmpty())
                return false; // Cancel ends the whole export, without showing the report again
            // A name chosen without a suffix gets the format's name after a dot, so "Sales" for a
            // format named "PDF" becomes "Sales.PDF".
            if (QFileInfo(chosen).suffix().isEmpty())
                chosen += QLatin1Char('.') + format;
            exporter->setFileName(chosen);
        } else if (!ClientDialogs::instance()->editExportOptions(exporter.get(), m_parent)) {
            continue; // the format's own dialog was cancelled: this format only
        }
        if (!isPrepared) {
            // A preparation failure ends the whole run with false, since no format can be written
            // without the prepared pages.
            if (const Status ready = render.prepare(&prepared); !ready) {
                dialogs->message(ready.errorString(), UserDialogs::Error, m_parent);
                return false;
            }
            isPrepared = true;
        }
        ExportProgressDialog progress(QStringLiteral("Exporting %1...").arg(format), m_parent);
        // Read after the dialogs have set the file name, so m_written gets the final path in the
        // platform's separators.
        const QString target = exporter->targetPath(exporter->fileName()).valueOr({});
        if (exporter->exportReport(prepared, {}, progress.callback())) {
            m_written.append(QDir::toNativeSeparators(target));
        } else if (!exporter->wasCancelled()) {
            m_client.session().logs().errorLog(QStringLiteral("TRptClientForm:Export()"), exporter->errorString(), target);
            dialogs->message(ExportNaming::failedMessage(format), UserDialogs::Error, m_parent);
        }
    }
    // True whenever the format loop was reached, even if every format was skipped or failed.
    return true;
}

} // namespace Zemv
