/*
 * Renames a report's default layout file along with its definition. It reads View/ReportName from
 * the old definition. Only when that names the old base name plus ".fr3" does it move the layout
 * file beside the definition and write the new name back into the old definition. Every failure is
 * logged under the window's tag and returned as false.
 */
#include "renameview.h"

#include "core/initext.h"
#include "core/logs.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace Zemv {
namespace ViewRenaming {

namespace {

QString withExtension(const QString &path, const QString &extension)
{
    // completeBaseName drops only the last suffix, so "C:/r/sales.v1.ini" with ".fr3" gives
    // "C:/r/sales.v1.fr3" in the same folder.
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + extension);
}

} // namespace

bool renameView(const QString &oldDefinitionPath, const QString &newDefinitionPath)
{
    IniText definition;
    if (!definition.load(oldDefinitionPath)) {
        Logs::errorLog(QStringLiteral("TRptClientForm:RenameView()"), definition.errorString(), oldDefinitionPath);
        return false;
    }
    const QString viewName = definition.value(QStringLiteral("View"), QStringLiteral("ReportName"));
    // An empty or missing ReportName never equals this, because the default always ends in ".fr3";
    // such a definition returns true with nothing renamed.
    const QString oldDefault = QFileInfo(oldDefinitionPath).completeBaseName() + QStringLiteral(".fr3");
    if (viewName.compare(oldDefault, Qt::CaseInsensitive) != 0)
        return true; // not the default view: nothing follows the report

    const QString newDefault = QFileInfo(newDefinitionPath).completeBaseName() + QStringLiteral(".fr3");
    const QString oldLayout = withExtension(oldDefinitionPath, QStringLiteral(".fr3"));
    const QString newLayout = withExtension(newDefinitionPath, QStringLiteral(".fr3"));
    if (!QFile::rename(oldLayout, newLayout)) {
        Logs::errorLog(QStringLiteral("TRptClientForm:RenameView()"),
                       QStringLiteral("Unable to rename %1 to %2").arg(oldLayout, newLayout));
        return false;
    }
    // The layout is moved before the definition is written, so a failed save leaves the layout
    // under its new name while the definition still names the old one.
    definition.setValue(QStringLiteral("View"), QStringLiteral("ReportName"), newDefault);
    // Written back to the old path, because the definition file itself has not moved yet at this
    // point.
    if (!definition.save(oldDefinitionPath)) {
        Logs::errorLog(QStringLiteral("TRptClientForm:RenameView()"), definition.errorString(), oldDefinitionPath);
        return false;
    }
    return true;
}

} // namespace ViewRenaming
} // namespace Zemv
