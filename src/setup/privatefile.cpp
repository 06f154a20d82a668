#include "privatefile.h"

#include "core/staletemporaries.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemv {

namespace {

QString systemError(const QString &what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(strerror(errno)));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

Status writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    QByteArray tempName = QFile::encodeName(folder + QLatin1Char('/') + QLatin1Char('.') + target.fileName()
                                            + QStringLiteral(".XXXXXX"));
    StaleTemporaries::remove(path);
    // mkostemp creates the file 0600 whatever the umask.
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure(systemError(QStringLiteral("Cannot create a file in"), folder));
    StaleTemporaries::hold(fd);
    const auto fail = [&](const QString &what) {
        const QString reason = systemError(what, path); // before close() and unlink() change errno
        ::close(fd);
        ::unlink(tempName.constData());
        return Failure(reason);
    };
    if (::fchmod(fd, 0600) != 0)
        return fail(QStringLiteral("Cannot restrict"));
    // The file keeps its owner; a new one run as root belongs to the folder's
    // owner, so that a service running as that user can still read it.
    struct stat st {};
    if (::stat(finalName.constData(), &st) == 0
        || (::geteuid() == 0 && ::stat(QFile::encodeName(folder).constData(), &st) == 0)) {
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0
            && ::geteuid() == 0)
            return fail(QStringLiteral("Cannot give the owner back to"));
    }
    if (!writeAll(fd, bytes))
        return fail(QStringLiteral("Cannot write"));
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("Cannot flush"));
    if (::close(fd) != 0) {
        const QString reason = systemError(QStringLiteral("Cannot write"), path);
        ::unlink(tempName.constData());
        return Failure(reason);
    }
    if (::rename(tempName.constData(), finalName.constData()) != 0) {
        const QString reason = systemError(QStringLiteral("Cannot replace"), path);
        ::unlink(tempName.constData());
        return Failure(reason);
    }
    // The rename itself must reach the disk for the new file to survive a power loss.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace Zemv
