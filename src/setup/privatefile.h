#pragma once

#include <QByteArray>
#include <QString>

#include "core/result.h"

namespace Zemv {

// Replaces a file that holds a secret: the bytes go to a new temporary file in
// the same folder, created mode 0600 (never readable by others, not even for a
// moment), flushed to disk, then renamed over the target and the folder
// synced. A crash at any point leaves the old file or the new one, never a
// torn one. The file keeps its owner (a new file written by root gets the
// folder's owner). On failure the target is untouched.
Status writePrivateFile(const QString &path, const QByteArray &bytes);

} // namespace Zemv
