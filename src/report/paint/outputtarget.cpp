/*
 * Keeps a process-wide record of protected files and folders and checks a target path against it
 * before anything is written there. protectFile records a file by its device and inode,
 * protectFolder records a canonical folder with the lower-case suffixes it guards, clearProtection
 * empties both, and one mutex guards every access. check first stats the path so that folders,
 * FIFOs, sockets and devices are refused, then compares its identity with the recorded files, and
 * finally compares its canonical path and suffix with the recorded folders.
 */
#include "outputtarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace Zemv::OutputTarget {

namespace {

struct Protection {
    QMutex mutex;
    std::set<std::pair<dev_t, ino_t>> files;
    std::vector<std::pair<QString, QStringList>> folders; // canonical folder, suffixes
};

Protection &protection()
{
    static Protection p;
    return p;
}

// stat follows symbolic links, so a link to a protected file yields the same device and inode pair
// as the file itself. Returns false, leaving *id untouched, when the path cannot be stat'ed.
bool identity(const QString &path, std::pair<dev_t, ino_t> *id, mode_t *mode = nullptr)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *id = {st.st_dev, st.st_ino};
    if (mode)
        *mode = st.st_mode;
    return true;
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

Status check(const QString &path)
{
    std::pair<dev_t, ino_t> id;
    mode_t mode = 0;
    if (!identity(path, &id, &mode)) {
        // Absent (or unreachable): the writer's own open reports what is wrong.
        // A link that dangles would be followed by nobody: the save replaces the link.
        return {};
    }
    if (!S_ISREG(mode)) {
        const char *what = S_ISDIR(mode) ? "a folder" : S_ISFIFO(mode) ? "a FIFO" : S_ISSOCK(mode) ? "a socket"
                                                    : (S_ISCHR(mode) || S_ISBLK(mode)) ? "a device" : "not a regular file";
        return Failure(QStringLiteral("Cannot write \"%1\": it is %2, not a regular file").arg(shown(path), QLatin1String(what)));
    }
    Protection &p = protection();
    const QMutexLocker lock(&p.mutex);
    if (p.files.count(id))
        return Failure(QStringLiteral("Cannot write \"%1\": the file is in use by Zemvora (a database, report or account file)")
                     .arg(shown(path)));
    if (!p.folders.empty()) {
        const QFileInfo info(path);
        // canonicalFilePath resolves links and dot segments, so another spelling of a protected
        // name still lands under the recorded canonical folder.
        const QString canonical = info.canonicalFilePath();
        const QString suffix = QFileInfo(canonical).suffix().toLower();
        for (const auto &[folder, suffixes] : p.folders) {
            // The appended slash keeps a sibling folder that shares a prefix from matching.
            // Example: with "/data/reports" recorded for {"xml"}, "/data/reports/sub/A.XML" is
            // refused (suffix lowered to "xml"), while "/data/reports2/a.xml" is not.
            if (canonical.startsWith(folder + u'/') && suffixes.contains(suffix))
                return Failure(QStringLiteral("Cannot write \"%1\": report definitions and layouts are not export targets")
                             .arg(shown(path)));
        }
    }
    return {};
}

void protectFile(const QString &path)
{
    std::pair<dev_t, ino_t> id;
    if (path.isEmpty() || !identity(path, &id))
        return;
    Protection &p = protection();
    const QMutexLocker lock(&p.mutex);
    p.files.insert(id);
}

void protectFolder(const QString &folder, const QStringList &suffixes)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    Protection &p = protection();
    const QMutexLocker lock(&p.mutex);
    // An entry is skipped only when both the folder and its suffix list are equal; the same folder
    // with other suffixes adds a second entry.
    for (const auto &[folder, known] : p.folders)
        if (folder == canonical && known == suffixes)
            return; // every run records its folders again
    p.folders.emplace_back(canonical, suffixes);
}

void clearProtection()
{
    Protection &p = protection();
    const QMutexLocker lock(&p.mutex);
    p.files.clear();
    p.folders.clear();
}

} // namespace Zemv::OutputTarget
