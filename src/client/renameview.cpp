/*
 * Carries a report's default layout file along when the report is renamed. It reads the old
 * definition, checks that its view names the default layout and that the file exists, renames the
 * layout, then writes the new view name into the old definition. If that write fails, the layout
 * rename is undone. Every failure is logged under one fixed source name and returned.
 */
#include "renameview.h"

#include "core/initext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Zemv {
namespace ViewRenaming {

namespace {

QString withExtension(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    // Example: /r/Sched/Daily.rpt with ".fr3" gives /r/Sched/Daily.fr3; completeBaseName keeps any
    // earlier dots, so a.b.rpt gives a.b.fr3.
    return info.dir().filePath(info.completeBaseName() + extension);
}

Failure failed(const LogSink &logs, const QString &text, const QString &file)
{
    logs.errorLog(QStringLiteral("TRptClientForm:RenameView()"), text, file);
    return Failure(text);
}

} // namespace

Status renameView(const QString &oldDefinitionPath, const QString &newDefinitionPath, const LogSink &logs)
{
    IniText definition;
    if (!definition.load(oldDefinitionPath))
        return failed(logs, definition.errorString(), oldDefinitionPath);
    const QString viewName = definition.value(QStringLiteral("View"), QStringLiteral("ReportName"));
    const QString oldDefault = QFileInfo(oldDefinitionPath).completeBaseName() + QStringLiteral(".fr3");
    // The bare file name is compared, so a view that names a subfolder (Sched\Daily.fr3) never
    // matches and is left alone.
    if (viewName.compare(oldDefault, Qt::CaseInsensitive) != 0)
        return {}; // not the default view: nothing follows the report

    const QString oldLayout = withExtension(oldDefinitionPath, QStringLiteral(".fr3"));
    if (!QFileInfo::exists(oldLayout))
        return {}; // no layout was ever saved: nothing to follow

    const QString newDefault = QFileInfo(newDefinitionPath).completeBaseName() + QStringLiteral(".fr3");
    const QString newLayout = withExtension(newDefinitionPath, QStringLiteral(".fr3"));
    QFile layout(oldLayout);
    if (!layout.rename(newLayout)) {
        return failed(logs, 
                      QStringLiteral("Unable to rename %1 to %2: %3").arg(oldLayout, newLayout, layout.errorString()),
                      oldLayout);
    }
    definition.setValue(QStringLiteral("View"), QStringLiteral("ReportName"), newDefault);
    if (!definition.save(oldDefinitionPath)) {
        // The definition still names the old layout: put the layout back.
        QFile::rename(newLayout, oldLayout);
        return failed(logs, definition.errorString(), oldDefinitionPath);
    }
    return {};
}

} // namespace ViewRenaming
} // namespace Zemv
