/*
 * Reads a file whole only when it is a regular file of at most maxBytes, else fills error and
 * returns false; type and size are checked with fstat on the descriptor already opened, which
 * QFile then reads.
 */
#include "regularfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemv {

bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *data, QString *error)
{
    const QByteArray local = QFile::encodeName(path);
    // O_NONBLOCK keeps open from waiting on a FIFO before fstat can reject it.
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        *error = QStringLiteral("%1: larger than %2 MB").arg(path).arg(maxBytes / (1024 * 1024));
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // The size may have grown since fstat: never read past the bound.
    *data = file.read(maxBytes + 1);
    // Reading maxBytes + 1 bytes lets a file that grew past the bound show as one byte too many.
    if (data->size() > maxBytes) {
        data->clear();
        *error = QStringLiteral("%1: larger than %2 MB").arg(path).arg(maxBytes / (1024 * 1024));
        return false;
    }
    return true;
}

} // namespace Zemv
