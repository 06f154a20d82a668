#pragma once

#include "exportoptionsdialog.h"

class QCheckBox;
class QComboBox;

namespace Zemv {

class RtfExporter;

// Options of the RTF export: pictures, page breaks, page headers and footers.
class RtfExportDialog : public ExportOptionsDialog
{
    Q_OBJECT
public:
    explicit RtfExportDialog(RtfExporter *exporter, QWidget *parent = nullptr);

protected:
    void applyOptions() override;

private:
    RtfExporter *m_exporter;
    QCheckBox *m_pictures;
    QCheckBox *m_pageBreaks;
    QComboBox *m_headersFooters;
};

} // namespace Zemv
