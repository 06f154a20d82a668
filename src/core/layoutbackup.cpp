/*
 * Keeps a copy of a layout file before it is overwritten, and words the question to ask first.
 * keep reads the whole old file into memory and writes it to path + ".bak". At each step that can
 * fail, it returns a message naming the file and the reason.
 */
#include "layoutbackup.h"

#include "wholefile.h"

#include <QFile>
#include <QFileInfo>

namespace Zemv {
namespace LayoutBackup {

QString backupPath(const QString &path)
{
    return path + QStringLiteral(".bak");
}

Status keep(const QString &path)
{
    const QFileInfo info(path);
    // No file means nothing to keep, which counts as success, so a first save goes ahead.
    if (!info.exists())
        return {};
    const QString backup = backupPath(path);
    if (info.isDir())
        return Failure(QStringLiteral("%1 is a folder, not a layout file").arg(path));
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("Cannot keep a backup of %1: %2").arg(path, old.errorString()));
    const QByteArray bytes = old.readAll();
    // The device's error state is checked after readAll, so a partial read is not kept as the
    // backup.
    if (old.error() != QFileDevice::NoError)
        return Failure(QStringLiteral("Cannot keep a backup of %1: %2").arg(path, old.errorString()));
    // Written whole and renamed into place, so an older backup is replaced by
    // a complete one or stays as it was.
    if (const Status written = writeWholeFile(backup, bytes); !written)
        return Failure(QStringLiteral("Cannot keep a backup of %1: %2").arg(path, written.errorString()));
    return {};
}

QString replaceQuestion(const QString &shownName, const QString &path)
{
    // Only the backup's file name is shown, not its folder.
    return QStringLiteral("Overwrite %1?\nIts present content is kept as %2.")
        .arg(shownName, QFileInfo(backupPath(path)).fileName());
}

} // namespace LayoutBackup
} // namespace Zemv
