#pragma once

#include <QByteArray>
#include <QString>

#include "result.h"

namespace Zemv {

// How a file that others may have placed is opened.
enum class FileLinks {
    Follow,  // a symbolic link is read through (a picture's file link)
    Refuse   // a symbolic link is refused (a message folder's files)
};

// Reads a file named by content others can write (a picture's file link, a
// queued message's header, the mail account, a password file). Only a regular
// file is read: a FIFO, device, socket or folder is refused without blocking
// (the file is opened non-blocking and checked on the open handle, so it
// cannot be swapped between check and read), and so is a file larger than
// maxBytes. The failure names the reason.
Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, FileLinks links = FileLinks::Follow);

// The size of a regular file, checked the same way without reading it; a
// failure says why it is not one (missing, a link, a FIFO, a folder).
Result<qint64> regularFileSize(const QString &path, FileLinks links = FileLinks::Follow);

} // namespace Zemv
