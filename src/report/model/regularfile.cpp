/*
 * Reads a whole file through a single descriptor, opened without blocking. That descriptor is
 * checked as a regular file within the byte limit, then handed to QFile, which closes it when
 * done.
 */
#include "regularfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemv {

Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Failure(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    // A failing fstat is reported the same way as a file that is not regular.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure(QStringLiteral("%1: not a regular file").arg(path));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return Failure(QStringLiteral("%1: larger than %2 MB").arg(path).arg(maxBytes / (1024 * 1024)));
    }
    QFile file;
    // With AutoCloseHandle the QFile closes the descriptor from here on; only a failed open needs
    // the manual close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    }
    // The size may have grown since fstat: never read past the bound.
    QByteArray data = file.read(maxBytes + 1);
    // Reading one byte past the limit tells a file of exactly maxBytes from one that grew beyond
    // it.
    if (data.size() > maxBytes)
        return Failure(QStringLiteral("%1: larger than %2 MB").arg(path).arg(maxBytes / (1024 * 1024)));
    return data;
}

} // namespace Zemv
