/*
 * Joins a report to the engine's windows: a preview (embedded, or in a window that deletes
 * itself), printing (preparation, print dialog, then ReportPrinter) and the modal designer.
 * Failures return as a Status carrying the error text of the step that failed.
 */
#include "reportui.h"

#include "designer.h"
#include "previewwidget.h"
#include "previewwindow.h"
#include "printdialogrunner.h"
#include "printplan.h"
#include "reportprinter.h"

#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/preparation/reportpreparer.h"

#include <QCoreApplication>
#include <QPrinter>

namespace Zemv::ReportUi {

Status showReport(Report *report, PreviewWidget *preview, QWidget *parent)
{
    if (preview) {
        if (!preview->showReport(report))
            return Failure(preview->errorString());
        return {};
    }
    // The window deletes itself when closed, so nothing here keeps a pointer to it.
    auto *window = new PreviewWindow(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->showReport(report))
        return Failure(window->preview()->errorString());
    return {};
}

Status printReport(Report *report, QWidget *parent)
{
    // A null report and a cancelled dialog both fail with an empty reason, which callers can take
    // as nothing to show.
    if (!report)
        return Failure(QString());
    PreparedReport prepared;
    ReportPreparer preparer(report);
    if (!preparer.prepare(&prepared))
        return Failure(preparer.errorString());
    if (prepared.pageCount() == 0)
        return Failure(QCoreApplication::translate("Zemv::ReportUi", "The report has no pages to print."));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report->reportName());
    if (!PrintDialogRunner::exec(printer, prepared.pageCount(), 1, parent))
        return Failure(QString()); // cancelled: nothing to report
    ReportPrinter rp;
    // The plan is built from the settings the dialog left on the printer, checked against the
    // prepared page count.
    if (!rp.print(prepared, printer, PrintPlan::fromPrinter(printer, prepared.pageCount(), 1)))
        return Failure(rp.errorString());
    return {};
}

QString designReport(Report *report, QWidget *parent)
{
    if (!report)
        return {};
    Designer designer(report, parent);
    designer.exec();
    return report->fileName();
}

} // namespace Zemv::ReportUi
