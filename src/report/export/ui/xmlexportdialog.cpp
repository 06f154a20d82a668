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
    auto check = [this](const QString &name, const QString &text, bool on) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(on);
        form()->addRow(QString(), box);
        return box;
    };
    m_background = check(QStringLiteral("BackgroundCheck"), QStringLiteral("Page background"), o.pageBackground);
    m_emptyLines = check(QStringLiteral("EmptyLinesCheck"), QStringLiteral("Keep empty lines"), o.emptyLines);
    m_sheetPerPage = check(QStringLiteral("SheetPerPageCheck"), QStringLiteral("Every page on a worksheet of its own"), o.sheetPerPage);
    m_headersFooters = addHeaderFooterCombo(o.headersFooters);
}

void XmlExportDialog::applyOptions()
{
    XmlExportOptions o = m_exporter->options();
    o.pageBackground = m_background->isChecked();
    o.emptyLines = m_emptyLines->isChecked();
    o.sheetPerPage = m_sheetPerPage->isChecked();
    o.headersFooters = headerFooterMode(m_headersFooters);
    m_exporter->setOptions(o);
}

} // namespace Zemv
