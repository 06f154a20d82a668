#pragma once

#include "stagedfiles.h"

#include <QHash>
#include <QImage>
#include <QString>

namespace Zemv {

// The pictures of an HTML export, written as JPEG files beside the page
// ("Rept.html" -> "Rept_1.jpg", "Rept_2.jpg", ...): each picture of the
// report once, however often it is placed. Staged until publish().
class HtmlPictures
{
public:
    HtmlPictures(const QString &htmlPath, int quality);

    // The file name (relative to the page, ready for a URL) of the report's
    // picture `index`, written on first use, or why it could not be written.
    Result<QString> fileFor(quint32 index, const QImage &image);

    Status publish() { return m_files.publish(); }
    void unpublish() { m_files.unpublish(); }
    QStringList files() const { return m_files.targets(); }

private:
    QString m_folder;
    QString m_baseName;
    int m_quality;
    QHash<quint32, QString> m_names;
    StagedFiles m_files;
};

} // namespace Zemv
