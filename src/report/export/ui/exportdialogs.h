#pragma once

#include <QDialog>
#include <memory>

class QWidget;

namespace Zemv {

class ReportExporter;
class ExportOptionsDialog;

namespace ExportDialogs {

// The format's own options dialog, or null for formats without one (PDF,
// HTML, page images).
std::unique_ptr<ExportOptionsDialog> create(ReportExporter *exporter, QWidget *parent = nullptr);

// Shows the format's dialog modally: true when the user accepted it or the
// format has none (the export goes on), false when cancelled.
bool edit(ReportExporter *exporter, QWidget *parent = nullptr);

} // namespace ExportDialogs
} // namespace Zemv
