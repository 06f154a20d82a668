#include "reportnamecollector.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace Zemv {

namespace {

void collect(const QString &folder, const QString &prefix, QStringList *names, int depth, QSet<QString> *seen)
{
    // Each real folder is listed once, whatever links lead to it: links that
    // loop, or several links to one folder, keep the walk linear. The depth
    // bound stays for folders whose real path cannot be read.
    if (depth > 64)
        return;
    const QString dir = prefix.isEmpty() ? folder : folder + u'/' + QString(prefix).replace(u'\\', u'/');
    const QString real = QFileInfo(dir).canonicalFilePath();
    if (real.isEmpty() || seen->contains(real))
        return;
    seen->insert(real);
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString lower = name.toLower();
        if (lower.endsWith(QLatin1String(".ini")) || lower.endsWith(QLatin1String(".fr3")))
            continue;
        const QString relative = prefix.isEmpty() ? name : prefix + u'\\' + name;
        if (entry.isDir())
            collect(folder, relative, names, depth + 1, seen);
        else if (lower.endsWith(QLatin1String(".rpt")))
            names->append(relative.left(relative.size() - 4));
    }
}

} // namespace

QStringList collectReportNames(const QString &reportsFolder)
{
    QStringList names;
    if (reportsFolder.isEmpty())
        return names;
    QSet<QString> seen;
    collect(reportsFolder, QString(), &names, 0, &seen);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

QByteArray reportNamesText(const QStringList &names)
{
    QByteArray text;
    for (const QString &n : names)
        text += n.toUtf8() + "\r\n";
    return text;
}

} // namespace Zemv
