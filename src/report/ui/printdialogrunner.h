#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace Zemv {

// Shows the print dialog (printer, copies, page range) for a report of
// `pageCount` pages and leaves the choices in the printer. Tests and hosts
// without a screen replace the dialog (setHandler) so that nothing blocks.
class PrintDialogRunner
{
public:
    using Handler = std::function<bool(QPrinter &printer, int pageCount, int currentPage, QWidget *parent)>;

    // True when the user chose to print.
    static bool exec(QPrinter &printer, int pageCount, int currentPage, QWidget *parent);
    // Replaces the dialog; an empty handler restores it.
    static void setHandler(Handler handler);
};

} // namespace Zemv
