/*
 * Picks an exporter's options dialog from its dynamic type and runs it modally.
 */
#include "exportdialogs.h"

#include "csvexportdialog.h"
#include "report/export/csvexporter.h"
#include "report/export/rtfexporter.h"
#include "report/export/textexporter.h"
#include "report/export/xmlexporter.h"
#include "rtfexportdialog.h"
#include "textexportdialog.h"
#include "xmlexportdialog.h"

namespace Zemv::ExportDialogs {

std::unique_ptr<ExportOptionsDialog> create(ReportExporter *exporter, QWidget *parent)
{
    // Each cast tries one exporter class in turn and the first match wins. An exporter derived
    // from one of these classes gets that class's dialog.
    if (auto *csv = dynamic_cast<CsvExporter *>(exporter))
        return std::make_unique<CsvExportDialog>(csv, parent);
    if (auto *text = dynamic_cast<TextExporter *>(exporter))
        return std::make_unique<TextExportDialog>(text, parent);
    if (auto *rtf = dynamic_cast<RtfExporter *>(exporter))
        return std::make_unique<RtfExportDialog>(rtf, parent);
    if (auto *xml = dynamic_cast<XmlExporter *>(exporter))
        return std::make_unique<XmlExportDialog>(xml, parent);
    return nullptr;
}

bool edit(ReportExporter *exporter, QWidget *parent)
{
    auto dialog = create(exporter, parent);
    // A null dialog counts as accepted, so formats without options go straight on. The dialog is
    // destroyed when edit returns.
    return !dialog || dialog->exec() == QDialog::Accepted;
}

} // namespace Zemv::ExportDialogs
