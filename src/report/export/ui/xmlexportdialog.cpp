/*
 * Builds the spreadsheet XML options dialog from an XmlExporter's current options and writes the
 * edited values back. The constructor creates three check boxes and a header/footer combo through
 * the base dialog's helpers, each set from those options; applyOptions reads their states into a
 * copy of the exporter's options.
 */
#include "xmlexportdialog.h"

#include "report/export/xmlexporter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace Zemv {

XmlExportDialog::XmlExportDialog(XmlExporter *exporter, QWidget *parent)
    : ExportOptionsDialog(exporter, QStringLiteral("Export to spreadsheet XML"), parent)
    , m_exporter(exporter)
{
    setObjectName(QStringLiteral("XmlExportDialog"));
    const XmlExportOptions o = exporter->options();
    m_background = addCheckBox(QStringLiteral("BackgroundCheck"), QStringLiteral("Page background"), o.pageBackground);
    m_emptyLines = addCheckBox(QStringLiteral("EmptyLinesCheck"), QStringLiteral("Keep empty lines"), o.emptyLines);
    m_sheetPerPage = addCheckBox(QStringLiteral("SheetPerPageCheck"), QStringLiteral("Every page on a worksheet of its own"), o.sheetPerPage);
    m_headersFooters = addHeaderFooterCombo(o.headersFooters);
}

void XmlExportDialog::applyOptions()
{
    // Starts from the exporter's current options, so any option without a control here keeps its
    // value.
    XmlExportOptions o = m_exporter->options();
    o.pageBackground = m_background->isChecked();
    o.emptyLines = m_emptyLines->isChecked();
    o.sheetPerPage = m_sheetPerPage->isChecked();
    o.headersFooters = headerFooterMode(m_headersFooters);
    m_exporter->setOptions(o);
}

} // namespace Zemv
