#include "reporttree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace Zemv {

namespace {

// Name and extension the way the navigator splits them: the extension is the
// last "." and what follows; a name without "." has none.
QString lowerExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot).toLower();
}

QString shownText(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot) + fileName.mid(dot).toLower();
}

QString unreadableReason(const QFileInfo &folder)
{
    if (!folder.exists())
        return QStringLiteral("The folder does not exist");
    if (!folder.isDir())
        return QStringLiteral("It is not a folder");
    return QStringLiteral("Permission denied");
}

class Scanner
{
public:
    explicit Scanner(const QString &root)
        : m_canonicalRoot(QFileInfo(root).canonicalFilePath())
    {
        m_visited.insert(m_canonicalRoot);
    }

    void fill(ReportTreeNode &node, const QString &path)
    {
        const QFileInfo folder(path);
        if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable()) {
            node.error = unreadableReason(folder);
            return;
        }
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString name = info.fileName();
            if (!ReportTree::isShown(info))
                continue;
            const bool isFolder = info.isDir();
            if (info.isSymLink() && !acceptLink(info, isFolder))
                continue;
            ReportTreeNode child;
            child.kind = isFolder ? ReportTreeNode::Folder : ReportTreeNode::Report;
            child.text = shownText(name);
            child.fileName = name;
            child.relativePath = node.relativePath.isEmpty() ? name : node.relativePath + u'\\' + name;
            if (isFolder)
                fill(child, info.filePath());
            node.children.push_back(std::move(child));
        }
    }

private:
    // A link is followed only while it stays inside the reports folder and,
    // for a folder, leads to one no other link has led to (nor the reports
    // folder itself).
    bool acceptLink(const QFileInfo &info, bool isFolder)
    {
        const QString target = info.canonicalFilePath();
        if (target.isEmpty() || m_canonicalRoot.isEmpty())
            return false;
        if (target != m_canonicalRoot && !target.startsWith(m_canonicalRoot + u'/'))
            return false;
        if (!isFolder)
            return true;
        // Each folder reached through a link is listed once at most.
        if (m_visited.contains(target))
            return false;
        m_visited.insert(target);
        return true;
    }

    QString m_canonicalRoot;
    QSet<QString> m_visited;
};

} // namespace

bool ReportTree::isShown(const QFileInfo &entry)
{
    const QString extension = lowerExtension(entry.fileName());
    if (extension == QLatin1String(".ini") || extension == QLatin1String(".fr3") || extension == QLatin1String(".bak"))
        return false;
    return entry.isDir() || extension == QLatin1String(".rpt");
}

ReportTreeNode ReportTree::scan(const QString &reportsFolder)
{
    ReportTreeNode root;
    root.kind = ReportTreeNode::Folder;
    if (reportsFolder.isEmpty()) {
        root.error = QStringLiteral("No reports folder is set");
        return root;
    }
    Scanner(reportsFolder).fill(root, reportsFolder);
    return root;
}

} // namespace Zemv
