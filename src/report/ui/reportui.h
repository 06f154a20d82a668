#pragma once

#include <QString>

class QWidget;

#include "core/result.h"

namespace Zemv {

class PreviewWidget;
class Report;

// What a window that owns a report asks of the report engine's windows, in
// one place: show it (in its embedded preview, or in the engine's own preview
// window when it has none), print it (print dialog, then the printer), design
// it (the modal designer).
namespace ReportUi {

// Prepares the report and shows it in `preview`, or, when that is null, in a
// new preview window of its own (closed: deleted). Fails when the
// preparation failed or was cancelled.
Status showReport(Report *report, PreviewWidget *preview, QWidget *parent = nullptr);

// Prepares the report, shows the print dialog and prints the chosen pages.
// Fails when the user cancelled (with an empty reason) or printing failed.
Status printReport(Report *report, QWidget *parent = nullptr);

// Opens the modal designer on the report and returns the layout file name
// the report has when the designer closes (changed by Save As).
QString designReport(Report *report, QWidget *parent = nullptr);

} // namespace ReportUi
} // namespace Zemv
