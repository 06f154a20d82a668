/*
 * Runs the print dialog for a report, or the handler installed in its place, and returns whether
 * the user accepted; the chosen printer, range and copies stay in the QPrinter.
 */
#include "printdialogrunner.h"

#include <QAbstractPrintDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace Zemv {

namespace {
PrintDialogRunner::Handler &handler()
{
    // A function-local static that starts empty, so exec shows the real dialog until setHandler
    // installs one.
    static PrintDialogRunner::Handler h;
    return h;
}
} // namespace

bool PrintDialogRunner::exec(QPrinter &printer, int pageCount, int currentPage, QWidget *parent)
{
    if (handler())
        return handler()(printer, pageCount, currentPage, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QPrintDialog::tr("Print"));
    // qMax keeps the page range valid (1 to 1) even for a report with no pages.
    dialog.setMinMax(1, qMax(1, pageCount));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintToFile
                      | QAbstractPrintDialog::PrintShowPageSize);
    Q_UNUSED(currentPage)
    return dialog.exec() == QDialog::Accepted;
}

void PrintDialogRunner::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace Zemv
