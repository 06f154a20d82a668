/*
 * Fixed naming rules for exports: the offered formats, which of them use the save dialog, the
 * exports folder under the base folder, and the file names, filters and failure messages built
 * from a view name and a format's list text.
 */
#include "exportnaming.h"

#include "core/reportpaths.h"

#include <QDir>

namespace Zemv::ExportNaming {

QStringList formatNames()
{
    return {QStringLiteral("PDF"), QStringLiteral("HTML"), QStringLiteral("CSV"),
            QStringLiteral("Txt"), QStringLiteral("RTF"),  QStringLiteral("XML")};
}

bool usesSaveDialog(const QString &formatName)
{
    // Compared without case, so "pdf" also uses the save dialog.
    return formatName.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0
           || formatName.compare(QLatin1String("HTML"), Qt::CaseInsensitive) == 0;
}

QString exportsFolder(const QString &baseFolder)
{
    return joinLocal(baseFolder, QStringLiteral("\\Exports"));
}

Status ensureExportsFolder(const QString &baseFolder)
{
    const QString folder = exportsFolder(baseFolder);
    // mkpath() also succeeds when the folder already exists, so repeated exports do not fail here.
    if (QDir().mkpath(folder))
        return {};
    return Failure(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
}

QString fileName(const QString &viewName, const QString &formatName)
{
    QString name = viewName;
    const int slash = int(name.lastIndexOf(QLatin1Char('\\')));
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // Only a dot after the last backslash is an extension: "Old.v2\Daily" keeps its name, and with
    // no dot at all (-1) nothing is cut.
    if (dot > slash)
        name.truncate(dot);
    return name + QLatin1Char('.') + formatName;
}

QString saveFilter(const QString &formatName)
{
    return QStringLiteral("*.") + formatName;
}

QString failedMessage(const QString &formatName)
{
    return formatName + QStringLiteral(" Export failed.");
}

} // namespace Zemv::ExportNaming
