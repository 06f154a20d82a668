#pragma once

#include "exportoptions.h"
#include "reportexporter.h"

namespace Zemv {

// Spreadsheet XML (the XML Spreadsheet 2003 format that Excel and LibreOffice
// Calc open): the rows of every page become spreadsheet rows, the objects'
// left edges across the report become columns (ColumnGrid), an object wider
// than its column is merged across, a taller one down. Fonts, colours, frames
// and alignment become cell styles. Cells are numbers or dates where the text
// reads back exactly as printed (CellValue), otherwise text; no cell is ever
// a formula. A worksheet holds at most 65,536 rows (what the format's readers
// accept); longer reports continue on further worksheets at a page boundary.
class XmlExporter : public ReportExporter
{
public:
    QString name() const override { return QStringLiteral("XML"); }
    QString fileExtension() const override { return QStringLiteral("xml"); }
    QString description() const override { return QStringLiteral("Spreadsheet XML (Excel 2003)"); }
    bool hasOptionsDialog() const override { return true; }
    void resetOptions() override { m_options = {}; }

    XmlExportOptions options() const { return m_options; }
    void setOptions(const XmlExportOptions &options) { m_options = options; }

    static constexpr int maxRowsPerSheet = 65536;

protected:
    bool write(const PreparedReport &report, const QString &path) override;

private:
    XmlExportOptions m_options;
};

} // namespace Zemv
