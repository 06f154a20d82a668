/*
 * Builds the plain-text options dialog from a TextExporter's current options and writes the edited
 * values back. The constructor creates an encoding combo, three check boxes and a header/footer
 * combo through the base dialog's helpers, each set from those options; applyOptions reads them
 * into a copy of the exporter's options.
 */
#include "textexportdialog.h"

#include "report/export/textexporter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace Zemv {

TextExportDialog::TextExportDialog(TextExporter *exporter, QWidget *parent)
    : ExportOptionsDialog(exporter, QStringLiteral("Export to text"), parent)
    , m_exporter(exporter)
{
    setObjectName(QStringLiteral("TextExportDialog"));
    const TextExportOptions o = exporter->options();
    m_encoding = addEncodingCombo(o.encoding);
    m_frames = addCheckBox(QStringLiteral("FramesCheck"), QStringLiteral("Frames"), o.frames);
    m_emptyLines = addCheckBox(QStringLiteral("EmptyLinesCheck"), QStringLiteral("Keep empty lines"), o.emptyLines);
    m_pageBreaks = addCheckBox(QStringLiteral("PageBreaksCheck"), QStringLiteral("Page breaks"), o.pageBreaks);
    m_headersFooters = addHeaderFooterCombo(o.headersFooters);
}

void TextExportDialog::applyOptions()
{
    // Copies the exporter's current options first, so any option this dialog has no control for
    // keeps its value.
    TextExportOptions o = m_exporter->options();
    o.encoding = encoding(m_encoding);
    o.frames = m_frames->isChecked();
    o.emptyLines = m_emptyLines->isChecked();
    o.pageBreaks = m_pageBreaks->isChecked();
    o.headersFooters = headerFooterMode(m_headersFooters);
    m_exporter->setOptions(o);
}

} // namespace Zemv
