/*
 * Fills in ReportExporter's page hooks with a PDF page writer. beginPages creates the writer and
 * starts the file, writePage adds each page, and endPages finishes the file with the report's
 * outline and records it as written. Any error the writer reports becomes the exporter's error.
 */
#include "pdfexporter.h"

#include "report/preparation/preparedreport.h"

namespace Zemv {

void PdfExporter::resetOptions()
{
    m_options = PdfOptions();
    m_options.author = QStringLiteral("Zemvora");
    m_options.subject = QStringLiteral("Zemvora PDF export");
    m_options.outline = false;
}

bool PdfExporter::beginPages(const PreparedReport &, const QString &path)
{
    m_writer = std::make_unique<PdfPageWriter>();
    if (!m_writer->begin(path, m_options)) {
        setError(m_writer->errorString());
        return false;
    }
    return true;
}

bool PdfExporter::writePage(const PreparedPage &page, int, bool)
{
    if (m_writer->addPage(page))
        return true;
    setError(m_writer->errorString());
    return false;
}

bool PdfExporter::endPages(const PreparedReport &report, const QString &path, bool ok)
{
    // An unfinished writer leaves no file behind.
    const std::unique_ptr<PdfPageWriter> writer = std::move(m_writer);
    if (!ok || !writer)
        return false;
    if (!writer->finish(report.outline())) {
        setError(writer->errorString());
        return false;
    }
    addWrittenFile(path);
    return true;
}

} // namespace Zemv
