/*
 * Prepares a report through a PagePipeline and hands each finished page to a PdfPageWriter,
 * releasing the page's content once it is added. The outline is written only after the whole
 * report has been prepared.
 */
#include "streamedpdf.h"

#include "report/preparation/preparedreport.h"

namespace Zemv {

bool StreamedPdf::write(Report &report, const QString &path)
{
    m_error.clear();
    m_warnings.clear();
    m_prepareFailed = false;
    m_pages = 0;
    PdfPageWriter writer;
    if (!writer.begin(path, m_options)) {
        m_error = writer.errorString();
        return false;
    }
    PreparedReport prepared;
    PagePipeline pipeline;
    pipeline.setThreaded(m_threaded);
    pipeline.setProgress(m_progress);
    const bool ok = pipeline.run(report, &prepared, [&](PreparedPage *page, int) {
        const bool added = writer.addPage(*page);
        page->releaseContent();
        if (!added)
            m_error = writer.errorString();
        return added;
    });
    m_warnings = pipeline.warnings();
    if (!ok) {
        // When the sink stopped the run, m_error already holds the writer's error. Only a failure
        // of the preparation itself sets m_prepareFailed and takes the pipeline's error.
        if (!pipeline.stoppedBySink()) {
            m_prepareFailed = true;
            m_error = pipeline.errorString();
        }
        return false;
    }
    if (!writer.finish(prepared.outline())) {
        m_error = writer.errorString();
        return false;
    }
    m_pages = prepared.pageCount();
    return true;
}

} // namespace Zemv
