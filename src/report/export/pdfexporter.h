#pragma once

#include "reportexporter.h"
#include "report/reportwriters.h"

namespace Zemv {

// PDF through the engine's page writer, page by page (progress and cancel
// between pages). Defaults: author "Zemvora", subject "Zemvora PDF export",
// no outline.
class PdfExporter : public ReportExporter
{
public:
    PdfExporter() { resetOptions(); }

    QString name() const override { return QStringLiteral("PDF"); }
    QString fileExtension() const override { return QStringLiteral("pdf"); }
    QString description() const override { return QStringLiteral("PDF document"); }
    void resetOptions() override;

    PdfOptions options() const { return m_options; }
    void setOptions(const PdfOptions &options) { m_options = options; }

protected:
    bool write(const PreparedReport &report, const QString &path) override;

private:
    PdfOptions m_options;
};

} // namespace Zemv
