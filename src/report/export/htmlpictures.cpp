/*
 * Writes the report's pictures as JPEG files beside the HTML file, staged through StagedFiles
 * until the exporter publishes them. fileFor() keys the names by picture index, so repeated
 * placements reuse one file, and a name is only recorded after its file has been written.
 */
#include "htmlpictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QUrl>

namespace Zemv {

HtmlPictures::HtmlPictures(const QString &htmlPath, int quality)
    : m_folder(QFileInfo(htmlPath).absolutePath())
    , m_baseName(QFileInfo(htmlPath).completeBaseName())
    , m_quality(quality)
{
}

Result<QString> HtmlPictures::fileFor(quint32 index, const QImage &image)
{
    const auto it = m_names.constFind(index);
    if (it != m_names.constEnd())
        return *it;
    // Numbered by how many names are recorded so far, e.g. the third distinct picture of
    // "Rept.html" becomes "Rept_3.jpg".
    const QString name = QStringLiteral("%1_%2.jpg").arg(m_baseName).arg(m_names.size() + 1);
    const QString target = m_folder + QLatin1Char('/') + name;
    if (image.isNull())
        return Failure(QStringLiteral("Cannot write \"%1\": the picture is empty").arg(QDir::toNativeSeparators(target)));
    const Result<QString> staged = m_files.stage(target);
    if (!staged)
        return Failure(staged.errorString());
    const QString &temp = staged.value();
    // JPEG has no transparency: transparent parts show the white paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QImageWriter writer(temp, "jpeg");
    writer.setQuality(m_quality);
    if (!writer.write(flat))
        return Failure(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(target), writer.errorString()));
    // The name is percent-encoded for use in src, and this encoded form is the one cached and
    // returned.
    const QString url = QString::fromLatin1(QUrl::toPercentEncoding(name));
    m_names.insert(index, url);
    return url;
}

} // namespace Zemv
