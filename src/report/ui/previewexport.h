#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/result.h"

namespace Zemv {

class PreparedReport;
class ReportExporter;

// Export of a prepared report from the preview window, free of widgets: the
// file dialog's filter, and the export of a prepared report to a file whose
// extension chooses the format.
//
// With the export filters built (zemv_report_export) every format of their
// registry is offered; without them only PDF, through the engine's writer.
class PreviewExport
{
public:
    using Progress = std::function<bool(int done, int total)>;
    // Called before writing with the format's exporter (null for the PDF
    // writer of the engine); false cancels. The window shows the format's
    // options dialog here.
    using OptionsHook = std::function<bool(ReportExporter *exporter)>;

    // "PDF document (*.pdf);;HTML page (*.html *.htm);;..."
    static QString fileFilter();
    // The extension used when a chosen name has none ("pdf").
    static QString defaultExtension() { return QStringLiteral("pdf"); }
    // Fails with the reason; *cancelled when the user stopped it.
    static Status exportTo(const PreparedReport &report, const QString &path, const Progress &progress = {},
                           const OptionsHook &options = {}, bool *cancelled = nullptr);
    static bool hasExportFilters();
};

} // namespace Zemv
