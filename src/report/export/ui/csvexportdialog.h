#pragma once

#include "exportoptionsdialog.h"

class QCheckBox;
class QComboBox;

namespace Zemv {

class CsvExporter;

// Options of the CSV export: separator, encoding, quoting, page headers and footers.
class CsvExportDialog : public ExportOptionsDialog
{
    Q_OBJECT
public:
    explicit CsvExportDialog(CsvExporter *exporter, QWidget *parent = nullptr);

protected:
    void applyOptions() override;

private:
    CsvExporter *m_exporter;
    QComboBox *m_separator;
    QComboBox *m_encoding;
    QCheckBox *m_quoteAll;
    QComboBox *m_headersFooters;
};

} // namespace Zemv
