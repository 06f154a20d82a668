#include "reportpaths.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv {

namespace {

QString fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return {};
}

// The entry of `dir` whose name equals `part`, exactly or else without regard to case.
QString matchEntry(const QString &dir, const QString &part)
{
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
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + u'/');
}

} // namespace

ReportPaths::ReportPaths(const QString &reportsFolder)
    : m_root(reportsFolder)
{
}

QString ReportPaths::resolve(const QString &name, QString *error) const
{
    return resolveUnder(m_root, name, error);
}

QString ReportPaths::resolveUnder(const QString &root, const QString &name, QString *error)
{
    if (root.isEmpty())
        return fail(error, QStringLiteral("No reports folder is set"));
    if (name.contains(QChar(0)))
        return fail(error, QStringLiteral("The name \"%1\" contains a NUL character").arg(name.left(name.indexOf(QChar(0)))));
    if (name.startsWith(u'/') || (name.size() >= 2 && name.at(1) == u':') || name.startsWith(QLatin1String("\\\\")))
        return fail(error, QStringLiteral("The name \"%1\" is absolute; names are relative to the reports folder").arg(name));

    QString path = QDir::cleanPath(root);
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    bool existing = true;
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return fail(error, QStringLiteral("The name \"%1\" leaves the reports folder").arg(name));
        const QString entry = existing ? matchEntry(path, part) : part;
        path += u'/' + entry;
        existing = existing && QFileInfo::exists(path);
    }

    // A symbolic link inside the folder may point outside it: check the real
    // location of the deepest part that exists.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (!canonicalRoot.isEmpty()) {
        QString probe = path;
        while (!probe.isEmpty() && !QFileInfo::exists(probe) && probe.size() > root.size())
            probe = QFileInfo(probe).path();
        const QString canonical = QFileInfo(probe).canonicalFilePath();
        if (!canonical.isEmpty() && !isInside(canonicalRoot, canonical))
            return fail(error, QStringLiteral("The name \"%1\" leads outside the reports folder").arg(name));
    }
    return path;
}

QString ReportPaths::nameOf(const QString &path) const
{
    const QString root = QDir::cleanPath(m_root);
    const QString p = QDir::cleanPath(path);
    if (!p.startsWith(root + u'/'))
        return {};
    return p.mid(root.size() + 1).replace(u'/', u'\\');
}

bool ReportPaths::checkName(const QString &name, QString *error, const QString &extension)
{
    // Longest name most Linux file systems take (NAME_MAX).
    constexpr qsizetype maxBytes = 255;
    if (name.trimmed().isEmpty()) {
        fail(error, QStringLiteral("The name is empty"));
        return false;
    }
    if (name.contains(QChar(0))) {
        fail(error, QStringLiteral("The name \"%1\" contains a NUL character").arg(name.left(name.indexOf(QChar(0)))));
        return false;
    }
    if (name.contains(u'\\') || name.contains(u'/')) {
        fail(error, QStringLiteral("The name \"%1\" contains \\ or /; a name cannot name a folder").arg(name));
        return false;
    }
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        fail(error, QStringLiteral("\"%1\" cannot be used as a name").arg(name));
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            fail(error, QStringLiteral("The name \"%1\" contains a control character").arg(name));
            return false;
        }
    }
    const qsizetype bytes = (name + extension).toUtf8().size();
    if (bytes > maxBytes) {
        fail(error, QStringLiteral("The name \"%1...\" is too long (%2 bytes; at most %3)")
                        .arg(name.left(40)).arg(bytes).arg(maxBytes));
        return false;
    }
    return true;
}

QString joinLocal(const QString &base, const QString &backslashTail)
{
    QString tail = backslashTail;
    tail.replace(u'\\', u'/');
    QString b = base;
    while (b.size() > 1 && (b.endsWith(u'/') || b.endsWith(u'\\')))
        b.chop(1);
    if (!tail.startsWith(u'/'))
        tail.prepend(u'/');
    return b + tail;
}

} // namespace Zemv
