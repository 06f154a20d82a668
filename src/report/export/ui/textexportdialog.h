#pragma once

#include "exportoptionsdialog.h"

class QCheckBox;
class QComboBox;

namespace Zemv {

class TextExporter;

// Options of the plain-text export: encoding, frames, blank lines, page breaks, headers and footers.
class TextExportDialog : public ExportOptionsDialog
{
    Q_OBJECT
public:
    explicit TextExportDialog(TextExporter *exporter, QWidget *parent = nullptr);

protected:
    void applyOptions() override;

private:
    TextExporter *m_exporter;
    QComboBox *m_encoding;
    QCheckBox *m_frames;
    QCheckBox *m_emptyLines;
    QCheckBox *m_pageBreaks;
    QComboBox *m_headersFooters;
};

} // namespace Zemv
