#include "reportui.h"

#include "designer.h"
#include "previewwidget.h"
#include "previewwindow.h"
#include "printdialogrunner.h"
#include "printplan.h"
#include "reportprinter.h"

#include "report/preparedreport.h"
#include "report/report.h"
#include "report/reportpreparer.h"

#include <QCoreApplication>
#include <QPrinter>

namespace Zemv::ReportUi {

bool showReport(Report *report, PreviewWidget *preview, QWidget *parent, QString *error)
{
    if (preview) {
        const bool ok = preview->showReport(report);
        if (!ok && error)
            *error = preview->errorString();
        return ok;
    }
    auto *window = new PreviewWindow(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    const bool ok = window->showReport(report);
    if (!ok && error)
        *error = window->preview()->errorString();
    return ok;
}

bool printReport(Report *report, QWidget *parent, QString *error)
{
    if (error)
        error->clear();
    if (!report)
        return false;
    PreparedReport prepared;
    ReportPreparer preparer(report);
    if (!preparer.prepare(&prepared)) {
        if (error)
            *error = preparer.errorString();
        return false;
    }
    if (prepared.pageCount() == 0) {
        if (error)
            *error = QCoreApplication::translate("Zemv::ReportUi", "The report has no pages to print.");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report->reportName());
    if (!PrintDialogRunner::exec(printer, prepared.pageCount(), 1, parent))
        return false;
    ReportPrinter rp;
    if (!rp.print(prepared, printer, PrintPlan::fromPrinter(printer, prepared.pageCount(), 1))) {
        if (error)
            *error = rp.errorString();
        return false;
    }
    return true;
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
