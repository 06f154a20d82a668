#include "pdfexporter.h"

namespace Zemv {

void PdfExporter::resetOptions()
{
    m_options = PdfOptions();
    m_options.author = QStringLiteral("Zemvora");
    m_options.subject = QStringLiteral("Zemvora PDF export");
    m_options.outline = false;
}

bool PdfExporter::write(const PreparedReport &report, const QString &path)
{
    PdfPageWriter writer; // an unfinished writer leaves no file behind
    if (!writer.begin(path, m_options)) {
        setError(writer.errorString());
        return false;
    }
    const int pages = report.pageCount();
    for (int p = 0; p < pages; ++p) {
        if (!writer.addPage(report.page(p))) {
            setError(writer.errorString());
            return false;
        }
        if (!progress(p + 1, pages))
            return false;
    }
    if (!writer.finish(report.outline())) {
        setError(writer.errorString());
        return false;
    }
    addWrittenFile(path);
    return true;
}

} // namespace Zemv
