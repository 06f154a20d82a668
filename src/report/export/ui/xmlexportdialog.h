#pragma once

#include "exportoptionsdialog.h"

class QCheckBox;
class QComboBox;

namespace Zemv {

class XmlExporter;

// Options of the spreadsheet XML export: fill colours, blank rows, sheets, headers and footers.
class XmlExportDialog : public ExportOptionsDialog
{
    Q_OBJECT
public:
    explicit XmlExportDialog(XmlExporter *exporter, QWidget *parent = nullptr);

protected:
    void applyOptions() override;

private:
    XmlExporter *m_exporter;
    QCheckBox *m_background;
    QCheckBox *m_emptyLines;
    QCheckBox *m_sheetPerPage;
    QComboBox *m_headersFooters;
};

} // namespace Zemv
