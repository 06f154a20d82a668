#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include "result.h"

namespace Zemv {

// Writes all of data to an open file, carrying on after a short write so that
// a failure reports the system's reason ("No space left on device", "File
// too large") in the file's errorString() rather than "Unknown error".
bool writeAll(QFileDevice &file, const char *data, qint64 size);

// Replaces path with data as a whole: written to a temporary file beside it
// and renamed over it at the end, so that a reader, a full disk or a killed
// process leaves the earlier file or the new one, never a part. Temporaries
// left by earlier killed saves of the same file are cleared first. The error
// names the file and the reason.
Status writeWholeFile(const QString &path, const QByteArray &data);

} // namespace Zemv
