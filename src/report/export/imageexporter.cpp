/*
 * Renders each page to its own PNG or JPEG file while the report is streamed. beginPages() starts
 * a fresh set of staged files. writePage() draws, encodes and writes one page into its staged
 * temporary file. endPages() publishes them all or lets them be dropped. m_pages holds the number
 * of the last page written, so endPages() can reject a report without pages.
 */
#include "imageexporter.h"

#include "report/paint/reportwriters.h"

#include "core/wholefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

namespace Zemv {

QStringList ImageExporter::otherExtensions() const
{
    return m_format == Jpeg ? QStringList{QStringLiteral("jpeg")} : QStringList{};
}

QString ImageExporter::description() const
{
    return m_format == Png ? QStringLiteral("PNG page images") : QStringLiteral("JPEG page images");
}

void ImageExporter::resetOptions()
{
    // Only dpi and quality are reset; the format is fixed at construction.
    m_dpi = 96;
    m_quality = 90;
}

bool ImageExporter::beginPages(const PreparedReport &, const QString &path)
{
    m_files = std::make_unique<StagedFiles>();
    m_path = path;
    m_pages = 0;
    return true;
}

bool ImageExporter::writePage(const PreparedPage &page, int index, bool)
{
    // Page numbers in the file names start at 1, so page index 0 becomes page 1.
    const QString target = ReportWriters::imagePathForPage(m_path, index + 1);
    const Result<QString> staged = m_files->stage(target);
    if (!staged) {
        setError(staged.errorString());
        return false;
    }
    const QString &temp = staged.value();
    QImage image = ReportWriters::renderPage(*page.report(), index, m_dpi);
    // Encoded in memory, then written in one unbuffered call: a short
    // write (a full disk) fails the export with the system's reason
    // instead of leaving a truncated page behind a success.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, m_format == Png ? "png" : "jpeg");
    if (m_format == Jpeg)
        writer.setQuality(m_quality);
    // A page that cannot be drawn and an encoder failure both fail the export, each with its own
    // reason.
    if (image.isNull() || !writer.write(image)) {
        setError(QStringLiteral("Cannot write \"%1\": %2")
                     .arg(QDir::toNativeSeparators(target),
                          image.isNull() ? QStringLiteral("the page could not be drawn") : writer.errorString()));
        return false;
    }
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !writeAll(file, encoded.constData(), encoded.size()) || !file.flush()) {
        setError(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(target), file.errorString()));
        return false;
    }
    file.close();
    // Records the last page number written, which endPages() checks against zero.
    m_pages = index + 1;
    return true;
}

bool ImageExporter::endPages(const PreparedReport &, const QString &path, bool ok)
{
    // Without a publish the staged pages are removed with them.
    const std::unique_ptr<StagedFiles> files = std::move(m_files);
    // A failed run, or a call without beginPages(), returns false. The staged pages go away with
    // files when it leaves scope.
    if (!ok || !files)
        return false;
    if (m_pages == 0) {
        setError(QStringLiteral("The report has no pages."));
        return false;
    }
    if (const Status published = files->publish(); !published) {
        setError(published.errorString());
        return false;
    }
    for (const QString &f : files->targets())
        addWrittenFile(f);
    // Runs only after a successful publish, with the number of pages just written.
    ReportWriters::removeImagePagesAfter(path, m_pages);
    return true;
}

} // namespace Zemv
