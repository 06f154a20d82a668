#pragma once

#include "report/export/reportexporter.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace Zemv {

// A progress window for long exports: appears when an export takes more than
// half a second, shows pages done, and its Cancel button cancels the export
// through the exporter's progress callback.
class ExportProgressDialog
{
public:
    ExportProgressDialog(const QString &label, QWidget *parent = nullptr);
    ~ExportProgressDialog();

    ReportExporter::ProgressCallback callback();

private:
    QPointer<QProgressDialog> m_dialog;
};

} // namespace Zemv
