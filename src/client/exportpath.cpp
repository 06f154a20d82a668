#include "exportpath.h"

#include "data/dsn.h"
#include "report/paint/outputtarget.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv::ExportPath {

Result<QString> resolve(const QString &exportsFolder, const QString &name)
{
    if (name.trimmed().isEmpty())
        return Failure(QStringLiteral("No output file given."));
    if (name.contains(QChar(0)))
        return Failure(QStringLiteral("The output file name contains a NUL character."));
    if (name.startsWith(u'/'))
        return QDir::cleanPath(name);
    if (name.startsWith(u'\\') || (name.size() >= 2 && name.at(1) == u':')) {
        return Failure(QStringLiteral("The output file \"%1\" is an absolute form; give a name inside the exports folder "
                                "or a full path").arg(name));
    }
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return Failure(QStringLiteral("The output file \"%1\" leaves the exports folder").arg(name));
    }
    const QString root = QDir::cleanPath(exportsFolder);
    const QString joined = QDir::cleanPath(root + u'/' + parts.join(u'/'));
    // A link inside the exports folder may lead elsewhere: the deepest
    // existing folder of the target must really be inside.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (!canonicalRoot.isEmpty()) {
        // The real folder of a path: its deepest existing ancestor, links resolved.
        auto realFolder = [](QString probe) {
            while (probe.size() > 1 && !QFileInfo::exists(probe))
                probe = QFileInfo(probe).path();
            return QFileInfo(probe).canonicalFilePath();
        };
        auto inside = [&](const QString &p) { return p == canonicalRoot || p.startsWith(canonicalRoot + u'/'); };
        const QString real = realFolder(QFileInfo(joined).path());
        // A link as the file itself is written through (QSaveFile keeps
        // links), even when it dangles: where it points must be inside too.
        const QFileInfo target(joined);
        const QString linked = target.isSymLink() ? realFolder(QFileInfo(target.symLinkTarget()).path()) : QString();
        if ((!real.isEmpty() && !inside(real)) || (target.isSymLink() && !inside(linked)))
            return Failure(QStringLiteral("The output file \"%1\" leads outside the exports folder").arg(name));
    }
    return joined;
}

void protectSources(const DSN *dataSource, const QString &baseFolder, const QString &reportsFolder)
{
    const QStringList sources{QStringLiteral("rpt"), QStringLiteral("fr3"), QStringLiteral("ini")};
    if (!baseFolder.isEmpty())
        OutputTarget::protectFolder(baseFolder, sources);
    if (!reportsFolder.isEmpty())
        OutputTarget::protectFolder(reportsFolder, sources);
    // The message table the engine reads its texts from at start-up.
    if (!baseFolder.isEmpty())
        OutputTarget::protectFile(QDir(baseFolder).absoluteFilePath(QStringLiteral("ResourceTbl.txt")));
    if (dataSource && dataSource->driver() == AliasEntry::SQLite) {
        const AliasEntry &entry = dataSource->connection();
        const QString folder = entry.file.isEmpty() ? baseFolder : QFileInfo(entry.file).absolutePath();
        OutputTarget::protectFile(QDir(folder).absoluteFilePath(entry.database));
    }
}

} // namespace Zemv::ExportPath
