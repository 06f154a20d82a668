/*
 * Builds the RTF options dialog from an RtfExporter's current options and writes the edited values
 * back. The constructor adds two check boxes and a header/footer combo to the base dialog's form,
 * each set from those options; applyOptions copies their states into the exporter's options.
 */
#include "rtfexportdialog.h"

#include "report/export/rtfexporter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace Zemv {

RtfExportDialog::RtfExportDialog(RtfExporter *exporter, QWidget *parent)
    : ExportOptionsDialog(exporter, QStringLiteral("Export to RTF"), parent)
    , m_exporter(exporter)
{
    setObjectName(QStringLiteral("RtfExportDialog"));
    const RtfExportOptions o = exporter->options();
    m_pictures = new QCheckBox(QStringLiteral("Pictures"), this);
    m_pictures->setObjectName(QStringLiteral("PicturesCheck"));
    m_pictures->setChecked(o.pictures);
    form()->addRow(QString(), m_pictures);
    m_pageBreaks = new QCheckBox(QStringLiteral("Page breaks"), this);
    m_pageBreaks->setObjectName(QStringLiteral("PageBreaksCheck"));
    m_pageBreaks->setChecked(o.pageBreaks);
    form()->addRow(QString(), m_pageBreaks);
    m_headersFooters = addHeaderFooterCombo(o.headersFooters);
}

void RtfExportDialog::applyOptions()
{
    // Starts from the exporter's current options, so any option without a control in this dialog
    // keeps its value.
    RtfExportOptions o = m_exporter->options();
    o.pictures = m_pictures->isChecked();
    o.pageBreaks = m_pageBreaks->isChecked();
    o.headersFooters = headerFooterMode(m_headersFooters);
    m_exporter->setOptions(o);
}

} // namespace Zemv
