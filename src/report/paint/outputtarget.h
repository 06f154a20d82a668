#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace Zemv::OutputTarget {

// Whether an export, a page image or a layout may be written to `path`.
// Refused: anything that exists and is not a regular file (a device, FIFO,
// socket or folder: replacing one would break the machine or hang), and the
// files this process protects (the database in use, report definitions and
// layouts of the reports folder, the account file), found by identity, so
// that links and other spellings of the name do not get past. An absent
// target is fine. A refusal names the reason.
Status check(const QString &path);

// Files no export may replace, kept for the life of the process.
void protectFile(const QString &path);
// Every file with one of `suffixes` (lower case, without the dot) under
// `folder` and its subfolders.
void protectFolder(const QString &folder, const QStringList &suffixes);
// Forgets what protectFile/protectFolder recorded (a new base folder).
void clearProtection();

} // namespace Zemv::OutputTarget
