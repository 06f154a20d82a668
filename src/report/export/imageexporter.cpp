#include "imageexporter.h"

#include "stagedfiles.h"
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
    m_dpi = 96;
    m_quality = 90;
}

bool ImageExporter::write(const PreparedReport &report, const QString &path)
{
    const int pages = report.pageCount();
    if (pages == 0) {
        setError(QStringLiteral("The report has no pages."));
        return false;
    }
    StagedFiles files;
    for (int p = 0; p < pages; ++p) {
        const QString target = ReportWriters::imagePathForPage(path, p + 1);
        const Result<QString> staged = files.stage(target);
        if (!staged) {
            setError(staged.errorString());
            return false;
        }
        const QString &temp = staged.value();
        QImage image = ReportWriters::renderPage(report, p, m_dpi);
        // Encoded in memory, then written in one unbuffered call: a short
        // write (a full disk) fails the export with the system's reason
        // instead of leaving a truncated page behind a success.
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, m_format == Png ? "png" : "jpeg");
        if (m_format == Jpeg)
            writer.setQuality(m_quality);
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
        if (!progress(p + 1, pages))
            return false;
    }
    if (const Status published = files.publish(); !published) {
        setError(published.errorString());
        return false;
    }
    for (const QString &f : files.targets())
        addWrittenFile(f);
    ReportWriters::removeImagePagesAfter(path, pages);
    return true;
}

} // namespace Zemv
