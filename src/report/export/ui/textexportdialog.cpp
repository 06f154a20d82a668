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
    auto check = [this](const QString &name, const QString &text, bool on) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(on);
        form()->addRow(QString(), box);
        return box;
    };
    m_frames = check(QStringLiteral("FramesCheck"), QStringLiteral("Frames"), o.frames);
    m_emptyLines = check(QStringLiteral("EmptyLinesCheck"), QStringLiteral("Keep empty lines"), o.emptyLines);
    m_pageBreaks = check(QStringLiteral("PageBreaksCheck"), QStringLiteral("Page breaks"), o.pageBreaks);
    m_headersFooters = addHeaderFooterCombo(o.headersFooters);
}

void TextExportDialog::applyOptions()
{
    TextExportOptions o = m_exporter->options();
    o.encoding = encoding(m_encoding);
    o.frames = m_frames->isChecked();
    o.emptyLines = m_emptyLines->isChecked();
    o.pageBreaks = m_pageBreaks->isChecked();
    o.headersFooters = headerFooterMode(m_headersFooters);
    m_exporter->setOptions(o);
}

} // namespace Zemv
