/*
 * Writes files whole. writeAll() repeats short writes until every byte is taken, and
 * writeWholeFile() writes through a QSaveFile whose handle goes to StaleTemporaries, committing
 * only after all the data is written.
 */
#include "wholefile.h"

#include "staletemporaries.h"

#include <QSaveFile>

namespace Zemv {

bool writeAll(QFileDevice &file, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        // Zero also counts as failure, so the loop cannot spin.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

Status writeWholeFile(const QString &path, const QByteArray &data)
{
    StaleTemporaries::remove(path);
    QSaveFile f(path);
    // Unbuffered: a failed write then reports its own reason.
    const bool opened = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (opened)
        StaleTemporaries::hold(f.handle());
    if (!opened || !writeAll(f, data.constData(), data.size()) || !f.commit())
        return Failure(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    return {};
}

} // namespace Zemv
