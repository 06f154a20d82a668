#pragma once

#include <QByteArray>
#include <QString>

#include "core/result.h"

namespace Zemv {

// Reads a file named by report content (a picture's file link and the like).
// Only a regular file is read: a FIFO, device, socket or folder is refused
// without blocking (the file is opened non-blocking and checked on the open
// handle, so it cannot be swapped between check and read), and so is a file
// larger than maxBytes. The failure names the reason.
Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

} // namespace Zemv
