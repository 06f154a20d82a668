#include "reportpaths.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv {

namespace {

// The entry of `dir` whose name equals `part`, exactly or else without regard to case.
QString matchEntry(const QString &dir, const QString &part)
{
    // An exact name wins; otherwise the first entry, in listing order, that is equal without
    // regard to case. With no match the part comes back unchanged, naming where it would be
    // created.
    if (QFileInfo::exists(dir + u'/' + part))
        return part;
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        if (e.compare(part, Qt::CaseInsensitive) == 0)
            return e;
    }
    return part;
}

bool isInside(const QString &canonicalRoot, const QString &canonicalPath)
{
    // The separator keeps a sibling out: with root "/r", "/r/a" is inside but "/rx" is not.
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + u'/');
}

} // namespace

ReportPaths::ReportPaths(const QString &reportsFolder)
    : m_root(reportsFolder)
{
}

Result<QString> ReportPaths::resolve(const QString &name) const
{
    return resolveUnder(m_root, name);
}

Result<QString> ReportPaths::resolveUnder(const QString &root, const QString &name)
{
    if (root.isEmpty())
        return Failure(QStringLiteral("No reports folder is set"));
    if (name.contains(QChar(0)))
        return Failure(QStringLiteral("The name \"%1\" contains a NUL character").arg(name.left(name.indexOf(QChar(0)))));
    // No file system takes a path longer than PATH_MAX or a part longer than
    // NAME_MAX: such a name is refused before any part of it is looked up.
    constexpr qsizetype maxPath = 4096, maxPart = 255;
    if (name.size() > maxPath)
        return Failure(QStringLiteral("The name \"%1...\" is too long (%2 characters; at most %3)")
                               .arg(name.left(40)).arg(name.size()).arg(maxPath));
    // Refused: a leading "/", a drive letter such as "C:x", and a share name starting with two
    // backslashes.
    if (name.startsWith(u'/') || (name.size() >= 2 && name.at(1) == u':') || name.startsWith(QLatin1String("\\\\")))
        return Failure(QStringLiteral("The name \"%1\" is absolute; names are relative to the reports folder").arg(name));

    QString path = QDir::cleanPath(root);
    // With root "/r", "Sched\Daily" gives the parts Sched and Daily; if "/r/sched" exists the path
    // becomes "/r/sched/Daily". Empty parts from doubled separators are dropped.
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    bool existing = true;
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return Failure(QStringLiteral("The name \"%1\" leaves the reports folder").arg(name));
        if (part.toUtf8().size() > maxPart)
            return Failure(QStringLiteral("The name \"%1...\" has a part longer than %2 bytes")
                                   .arg(name.left(40)).arg(maxPart));
        const QString entry = existing ? matchEntry(path, part) : part;
        path += u'/' + entry;
        // Once one part is missing no later part can exist, so later parts are not looked up and
        // keep their spelling.
        existing = existing && QFileInfo::exists(path);
    }

    // A symbolic link inside the folder may point outside it: check the real
    // location of the deepest part that exists.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (!canonicalRoot.isEmpty()) {
        QString probe = path;
        // Walks up to the deepest existing folder, stopping at the root's length, since
        // canonicalFilePath is empty for a path that does not exist.
        while (!probe.isEmpty() && !QFileInfo::exists(probe) && probe.size() > root.size())
            probe = QFileInfo(probe).path();
        const QString canonical = QFileInfo(probe).canonicalFilePath();
        if (!canonical.isEmpty() && !isInside(canonicalRoot, canonical))
            return Failure(QStringLiteral("The name \"%1\" leads outside the reports folder").arg(name));
    }
    return path;
}

QString ReportPaths::nameOf(const QString &path) const
{
    const QString root = QDir::cleanPath(m_root);
    const QString p = QDir::cleanPath(path);
    // A path equal to the root, or outside it, gives an empty name; "/r/Sched/Daily.fr3" under
    // "/r" gives "Sched\Daily.fr3".
    if (!p.startsWith(root + u'/'))
        return {};
    return p.mid(root.size() + 1).replace(u'/', u'\\');
}

Status ReportPaths::checkName(const QString &name, const QString &extension)
{
    // Longest name most Linux file systems take (NAME_MAX).
    constexpr qsizetype maxBytes = 255;
    if (name.trimmed().isEmpty())
        return Failure(QStringLiteral("The name is empty"));
    if (name.contains(QChar(0)))
        return Failure(QStringLiteral("The name \"%1\" contains a NUL character").arg(name.left(name.indexOf(QChar(0)))));
    if (name.contains(u'\\') || name.contains(u'/'))
        return Failure(QStringLiteral("The name \"%1\" contains \\ or /").arg(name));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Failure(QStringLiteral("\"%1\" cannot be used as a name").arg(name));
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return Failure(QStringLiteral("The name \"%1\" contains a control character").arg(name));
    }
    // The extension counts because it is part of the name on disk: "Weekly" with ".fr3" is 10
    // bytes, and each "é" counts 2.
    const qsizetype bytes = (name + extension).toUtf8().size();
    if (bytes > maxBytes)
        return Failure(QStringLiteral("The name \"%1...\" is too long (%2 bytes; at most %3)")
                           .arg(name.left(40)).arg(bytes).arg(maxBytes));
    return {};
}

QString joinLocal(const QString &base, const QString &backslashTail)
{
    QString tail = backslashTail;
    tail.replace(u'\\', u'/');
    QString b = base;
    // Trailing separators of the base are dropped, but "/" alone stays; "/home/u/" and
    // "\EMail\Outbox\" give "/home/u/EMail/Outbox/".
    while (b.size() > 1 && (b.endsWith(u'/') || b.endsWith(u'\\')))
        b.chop(1);
    if (!tail.startsWith(u'/'))
        tail.prepend(u'/');
    return b + tail;
}

} // namespace Zemv
