/*
 * Loads a layout that may inherit from a parent file, building one Report from the whole chain.
 * load resets state and records the top file's folder. loadInto reads each file, uses parentOf to
 * find a parent name, resolves that name beside the child and recurses, so ancestors are read into
 * the report before their descendants. m_chain holds the canonical paths being followed so cycles
 * can be reported, while m_error and m_warnings collect results across the recursion.
 */
#include "inheritedlayout_p.h"

#include "fr3format_p.h"
#include "report/model/report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace Zemv {

// Looks only at the first start element: if it is not inherited, the file has no parent and an
// empty string comes back, as it does for input with no element at all.
QString InheritedLayout::parentOf(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() != QLatin1String("inherited"))
            return {};
        const QString parent = xml.attributes().value(QLatin1String("ParentReport")).toString().trimmed();
        // An inherited root without a parent name still names one: the
        // error below says so.
        return parent.isEmpty() ? QStringLiteral("?") : parent;
    }
    return {};
}

// The report is cleared both before loading and after a failure, so a caller never sees a partly
// merged chain; every parent must resolve inside m_root, the folder of this top file.
bool InheritedLayout::load(const QString &path, Report *report)
{
    m_error.clear();
    m_warnings.clear();
    m_chain.clear();
    m_root = QFileInfo(path).absoluteDir().canonicalPath();
    report->clear();
    if (!loadInto(path, report, 0)) {
        report->clear();
        return false;
    }
    return true;
}

// Depth counts parents above the top file, which is depth 0; an open error at depth 0 names the
// path, deeper ones name the child that asked for it.
bool InheritedLayout::loadInto(const QString &path, Report *report, int depth)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = depth == 0 ? QStringLiteral("Cannot open %1: %2").arg(path, f.errorString())
                             : QStringLiteral("%1: parent layout %2 cannot be opened: %3")
                                   .arg(QFileInfo(m_chain.last()).fileName(), path, f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString parentName = parentOf(bytes);
    if (!parentName.isEmpty()) {
        const QString child = QFileInfo(path).fileName();
        if (parentName == QLatin1String("?")) {
            m_error = QStringLiteral("%1: inherited layout without a ParentReport").arg(path);
            return false;
        }
        if (depth >= MaxDepth) {
            m_error = QStringLiteral("%1: layouts inherit more than %2 levels deep").arg(path).arg(MaxDepth);
            return false;
        }
        // Windows paths: a drive or an absolute folder cannot be followed
        // here; the parent is looked for beside the child by its file name.
        QString rel = parentName;
        rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // E.g. C:\Layouts\base.fr3 becomes C:/Layouts/base.fr3 and then base.fr3, while
        // sub\base.fr3 stays the relative path sub/base.fr3.
        if (QDir::isAbsolutePath(rel) || (rel.size() > 1 && rel.at(1) == QLatin1Char(':')))
            rel = rel.mid(rel.lastIndexOf(QLatin1Char('/')) + 1);
        const QString parentPath = QFileInfo(path).absoluteDir().absoluteFilePath(rel);
        const QFileInfo pi(parentPath);
        if (!pi.exists()) {
            m_error = QStringLiteral("%1: parent layout %2 not found (looked for %3)").arg(child, parentName, parentPath);
            return false;
        }
        const QString parentCanonical = pi.canonicalFilePath();
        // Comparing canonical paths with a trailing slash keeps a sibling folder such as
        // /data/layouts2 from passing as inside /data/layouts.
        if (!parentCanonical.startsWith(m_root + QLatin1Char('/'))) {
            m_error = QStringLiteral("%1: parent layout %2 lies outside the folder %3").arg(child, parentName, m_root);
            return false;
        }
        // The child joins the chain before the check, so a file naming itself is caught too; e.g.
        // a naming b naming a reports a.fr3 -> b.fr3 -> a.fr3.
        m_chain.append(canonical);
        if (m_chain.contains(parentCanonical)) {
            QStringList names;
            for (const QString &c : m_chain)
                names.append(QFileInfo(c).fileName());
            names.append(QFileInfo(parentCanonical).fileName());
            m_error = QStringLiteral("%1: inherited layouts form a cycle: %2").arg(child, names.join(QLatin1String(" -> ")));
            return false;
        }
        if (!loadInto(parentPath, report, depth + 1))
            return false;
        // Popped only on success; after a failure, load clears the chain on its next call.
        m_chain.removeLast();
    }
    QStringList warnings;
    // Any parent is already in report; the last argument passes whether this file names a parent.
    const Status read = Fr3Reader::read(bytes, report, &warnings, !parentName.isEmpty());
    for (const QString &w : warnings)
        m_warnings.append(depth == 0 ? w : QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), w));
    if (!read) {
        m_error = QStringLiteral("%1: %2").arg(path, read.errorString());
        return false;
    }
    return true;
}

} // namespace Zemv
