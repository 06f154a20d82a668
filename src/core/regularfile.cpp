/*
 * Reads or sizes a file only after proving, on the open descriptor itself, that it is a regular
 * file. openRegular does the non-blocking open and the fstat check for both entry points;
 * readRegularFile then hands the descriptor to a QFile that closes it, and regularFileSize closes
 * it at once and takes the size from that same fstat.
 */
#include "regularfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemv {

namespace {

// Whole megabytes, rounded down, from one MB up: 3145728 gives "3 MB", 1048575 gives "1048575
// bytes".
QString sizeText(qint64 bytes)
{
    return bytes >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(bytes / (1024 * 1024))
                                : QStringLiteral("%1 bytes").arg(bytes);
}

// Opens without blocking on a FIFO or a device and checks the handle: the
// descriptor of a regular file, or -1 with the reason.
int openRegular(const QString &path, FileLinks links, struct stat *st, QString *reason)
{
    const QByteArray local = QFile::encodeName(path);
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; O_NOFOLLOW makes a final
    // symbolic link fail with ELOOP, which is reported as a link.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == FileLinks::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(local.constData(), flags);
    if (fd < 0) {
        *reason = errno == ELOOP && links == FileLinks::Refuse
                      ? QStringLiteral("%1: a symbolic link, not a file of its own").arg(path)
                      : QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        *reason = QStringLiteral("%1: not a regular file").arg(path);
        return -1;
    }
    return fd;
}

} // namespace

Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, FileLinks links)
{
    struct stat st {};
    QString reason;
    const int fd = openRegular(path, links, &st, &reason);
    if (fd < 0)
        return Failure(reason);
    // The size fstat gave is checked first, so an oversized file fails before anything is read.
    if (st.st_size > maxBytes) {
        ::close(fd);
        return Failure(QStringLiteral("%1: larger than %2").arg(path, sizeText(maxBytes)));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    }
    // The size may have grown since fstat: never read past the bound.
    QByteArray data = file.read(maxBytes + 1);
    // Reading one byte past the bound shows growth after fstat: with maxBytes 10, eleven bytes
    // read means the file is too large.
    if (data.size() > maxBytes)
        return Failure(QStringLiteral("%1: larger than %2").arg(path, sizeText(maxBytes)));
    if (file.error() != QFileDevice::NoError)
        return Failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return data;
}

Result<qint64> regularFileSize(const QString &path, FileLinks links)
{
    struct stat st {};
    QString reason;
    const int fd = openRegular(path, links, &st, &reason);
    if (fd < 0)
        return Failure(reason);
    ::close(fd);
    return qint64(st.st_size);
}

} // namespace Zemv
