/*
 * Carries out DC-mode printing and PDF export on pages that are already prepared. print shows the
 * print dialog for the page count, builds a PrintPlan from what the user chose there, and hands
 * the pages to ReportPrinter. exportPdf makes sure the exports folder exists, asks through the
 * list window with only PDF offered, and creates the exporter from the registry. It then proposes
 * a path, asks for the save name and exports behind a progress dialog. Failures are logged and
 * shown to the user; cancellations end without a message.
 */
#include "dcreportactions.h"

#include "clientdialogs.h"
#include "reportexportflow.h"

#include "client/exportnaming.h"
#include "core/logs.h"
#include "core/userdialogs.h"
#include "report/export/exportregistry.h"
#include "report/export/reportexporter.h"
#include "report/export/ui/exportprogressdialog.h"
#include "report/preparation/preparedreport.h"
#include "report/ui/printdialogrunner.h"
#include "report/ui/printplan.h"
#include "report/ui/reportprinter.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace Zemv::DCReportActions {

bool print(const PreparedReport &pages, const QString &title, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // A false from the dialog counts as a cancel, so no message is shown.
    if (!PrintDialogRunner::exec(printer, pages.pageCount(), 1, parent))
        return false;
    ReportPrinter reportPrinter;
    if (!reportPrinter.print(pages, printer, PrintPlan::fromPrinter(printer, pages.pageCount(), 1))) {
        UserDialogs::instance()->message(reportPrinter.errorString(), UserDialogs::Error, parent);
        return false;
    }
    return true;
}

bool exportPdf(const PreparedReport &pages, const QString &viewName, const QString &baseFolder, QWidget *parent)
{
    UserDialogs *dialogs = UserDialogs::instance();
    const QString format = QStringLiteral("PDF");
    // The folder is made before the question, as for every export.
    if (const Status made = ExportNaming::ensureExportsFolder(baseFolder); !made) {
        dialogs->message(made.errorString(), UserDialogs::Error, parent);
        return false;
    }
    QStringList formats{format};
    // False here means the single PDF entry was left unmarked or the window was cancelled; in
    // either case nothing is said.
    if (!ClientDialogs::instance()->selectFromList(ReportExportFlow::caption(), ReportExportFlow::prompt(), formats,
                                                   parent))
        return false;

    std::unique_ptr<ReportExporter> exporter = ExportRegistry::create(format);
    if (!exporter) {
        dialogs->message(ExportNaming::failedMessage(format), UserDialogs::Error, parent);
        return false;
    }
    const QString folder = ExportNaming::exportsFolder(baseFolder);
    const QString fileName = ExportNaming::fileName(viewName, format);
    exporter->setDefaultFolder(folder);
    exporter->setFileName(fileName);
    // The exporter's own proposal is used first. Otherwise the folder is joined with the file-name
    // part of fileName. Backslashes are turned into slashes first so that QFileInfo strips a
    // directory part in either style, for example "sub\\View.PDF" becomes "View.PDF".
    QString proposal = exporter->targetPath(fileName).valueOr({});
    if (proposal.isEmpty())
        proposal = QDir(folder).filePath(QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
    QString chosen =
        dialogs->getSaveFileName(QStringLiteral("Save As"), proposal, ExportNaming::saveFilter(format), parent);
    if (chosen.isEmpty())
        return false;
    // A name typed without an extension gets the format appended, so "report" becomes
    // "report.PDF".
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + format;
    exporter->setFileName(chosen);
    ExportProgressDialog progress(QStringLiteral("Exporting %1...").arg(format), parent);
    if (!exporter->exportReport(pages, {}, progress.callback())) {
        // A cancel during the export gives neither a log entry nor a message.
        if (exporter->wasCancelled())
            return false;
        // The window's session logs in its base folder.
        LogSink(baseFolder).errorLog(QStringLiteral("TRptClientForm:Export()"), exporter->errorString(),
                                     exporter->targetPath(exporter->fileName()).valueOr({}));
        dialogs->message(ExportNaming::failedMessage(format), UserDialogs::Error, parent);
        return false;
    }
    return true;
}

} // namespace Zemv::DCReportActions
