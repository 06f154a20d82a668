/*
 * Fills the CSV form from the exporter's current options and writes the edited values back when
 * the base dialog is accepted. The separator combo is editable: its four items carry the real
 * separator as item data, with the shown text differing only for Tab, and any other text is used
 * just as typed.
 */
#include "csvexportdialog.h"

#include "report/export/csvexporter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace Zemv {

CsvExportDialog::CsvExportDialog(CsvExporter *exporter, QWidget *parent)
    : ExportOptionsDialog(exporter, QStringLiteral("Export to CSV"), parent)
    , m_exporter(exporter)
{
    setObjectName(QStringLiteral("CsvExportDialog"));
    const CsvExportOptions o = exporter->options();
    m_separator = new QComboBox(this);
    m_separator->setObjectName(QStringLiteral("SeparatorCombo"));
    m_separator->setEditable(true);
    m_separator->addItem(QStringLiteral(","), QStringLiteral(","));
    m_separator->addItem(QStringLiteral(";"), QStringLiteral(";"));
    m_separator->addItem(QStringLiteral("Tab"), QStringLiteral("\t"));
    m_separator->addItem(QStringLiteral("|"), QStringLiteral("|"));
    // A stored separator equal to one item's data selects that item; any other value, such as ":",
    // is shown as edited text.
    const int known = m_separator->findData(o.separator);
    if (known >= 0)
        m_separator->setCurrentIndex(known);
    else
        m_separator->setEditText(o.separator);
    form()->addRow(QStringLiteral("Separator:"), m_separator);
    m_encoding = addEncodingCombo(o.encoding);
    m_quoteAll = new QCheckBox(QStringLiteral("Quote every value"), this);
    m_quoteAll->setObjectName(QStringLiteral("QuoteAllCheck"));
    m_quoteAll->setChecked(o.quoteAll);
    form()->addRow(QString(), m_quoteAll);
    m_headersFooters = addHeaderFooterCombo(o.headersFooters);
}

void CsvExportDialog::applyOptions()
{
    CsvExportOptions o = m_exporter->options();
    // The match is on the shown text, so typing "Tab" gives a tab character, and text that matches
    // no item becomes the separator verbatim.
    const int index = m_separator->findText(m_separator->currentText());
    o.separator = index >= 0 ? m_separator->itemData(index).toString() : m_separator->currentText();
    // An empty field falls back to a comma.
    if (o.separator.isEmpty())
        o.separator = QStringLiteral(",");
    o.encoding = encoding(m_encoding);
    o.quoteAll = m_quoteAll->isChecked();
    o.headersFooters = headerFooterMode(m_headersFooters);
    m_exporter->setOptions(o);
}

} // namespace Zemv
