#pragma once

#include "reportexporter.h"
#include "report/paint/reportwriters.h"
#include "streamedpdf.h"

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

    // Prepares `report` straight into the file (fileName as exportReport
    // resolves it): pages are written and freed as they are finished, so a
    // report of any length runs in flat memory. False with errorString();
    // preparationFailed() then tells whether the preparation was at fault.
    bool exportStreamed(Report &report, const QString &fileName = {},
                        const std::function<void(const PdfStreamProgress &)> &progress = {});
    bool preparationFailed() const { return m_prepareFailed; }
    int pageCount() const { return m_pages; }

protected:
    bool write(const PreparedReport &report, const QString &path) override;

private:
    PdfOptions m_options;
    bool m_prepareFailed = false;
    int m_pages = 0;
};

} // namespace Zemv
