#include "pdfexporter.h"

#include <QDir>
#include <QFileInfo>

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

bool PdfExporter::exportStreamed(Report &report, const QString &fileName,
                                 const std::function<void(const PdfStreamProgress &)> &progress)
{
    m_prepareFailed = false;
    m_pages = 0;
    const Result<QString> target = targetPath(fileName);
    if (!target) {
        setError(target.errorString());
        return false;
    }
    const QString &path = target.value();
    const QFileInfo info(path);
    if (info.isDir()) {
        setError(QStringLiteral("\"%1\" is a folder, not a file.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        setError(QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    StreamedPdf pdf(m_options);
    pdf.setProgress(progress);
    if (!pdf.write(report, path)) {
        m_prepareFailed = pdf.preparationFailed();
        setError(pdf.errorString());
        return false;
    }
    m_pages = pdf.pageCount();
    addWrittenFile(path);
    return true;
}

} // namespace Zemv
