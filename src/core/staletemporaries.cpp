/*
 * Deletes temporaries left by an interrupted save of one target, telling live ones from dead ones
 * by flock. A running save calls hold on its temporary's descriptor; remove lists candidates by
 * glob, keeps only exact name matches, and deletes one only when its own exclusive non-blocking
 * flock succeeds, which it cannot while a holder's descriptor is open.
 */
#include "staletemporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemv::StaleTemporaries {

namespace {

// "<name>." or ".<name>." followed by the six characters of the random part.
bool isTemporaryOf(const QString &candidate, const QString &name)
{
    // For "a.txt", both "a.txt.Ab12C9" and ".a.txt.Ab12C9" match; the suffix must be exactly six
    // ASCII letters or digits.
    for (const QString &prefix : {name + u'.', u'.' + name + u'.'}) {
        if (candidate.size() != prefix.size() + 6 || !candidate.startsWith(prefix))
            continue;
        bool random = true;
        for (const QChar c : QStringView(candidate).mid(prefix.size()))
            random = random && c.unicode() < 0x80 && c.isLetterOrNumber();
        if (random)
            return true;
    }
    return false;
}

} // namespace

void hold(int fd)
{
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);
}

void remove(const QString &path)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    if (name.isEmpty())
        return;
    const QDir folder = target.absoluteDir();
    const QStringList candidates =
        folder.entryList({name + QStringLiteral(".*"), u'.' + name + QStringLiteral(".*")},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &candidate : candidates) {
        if (!isTemporaryOf(candidate, name))
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(candidate));
        const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // Only our own regular files, and only when no running save holds them.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(file.constData());
        ::close(fd); // also drops the lock
    }
}

} // namespace Zemv::StaleTemporaries
