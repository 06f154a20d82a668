#pragma once

#include "reportexporter.h"
#include "report/paint/reportwriters.h"

#include <memory>

namespace Zemv {

// PDF through the engine's page writer, page by page (progress and cancel
// between pages; exportStreamed() writes each page as it is prepared).
// Defaults: author "Zemvora", subject "Zemvora PDF export", no outline.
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
    bool streamsPages() const override { return true; }
    bool paintsPages() const override { return true; }
    bool beginPages(const PreparedReport &report, const QString &path) override;
    bool writePage(const PreparedPage &page, int index, bool last) override;
    bool endPages(const PreparedReport &report, const QString &path, bool ok) override;

private:
    PdfOptions m_options;
    std::unique_ptr<PdfPageWriter> m_writer; // while pages are written
};

} // namespace Zemv
