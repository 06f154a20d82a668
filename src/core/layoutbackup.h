#pragma once

#include <QString>

#include "result.h"

namespace Zemv {

// The one rule for replacing a layout file someone may have made by hand:
// New View in the report window, `zemvreport new-view --force` and the
// designer's Save As over another file all keep the old bytes as
// "<name>.fr3.bak" (Daily.fr3 -> Daily.fr3.bak) before the new layout is
// written, replacing an older backup, and ask with the same question.
namespace LayoutBackup {

// The backup a replaced file leaves: path + ".bak".
QString backupPath(const QString &path);

// Copies the file at path, whole, to backupPath(path). Nothing to do when
// there is no file at path. A failure names both files and the reason; the
// caller must then not replace the file.
Status keep(const QString &path);

// "Overwrite Sched\Daily.fr3?" and, on a line of its own, "Its present
// content is kept as Daily.fr3.bak." The shown name is how the caller names the file to the user
// (a view name or a path); the backup is named by its file name.
QString replaceQuestion(const QString &shownName, const QString &path);

} // namespace LayoutBackup
} // namespace Zemv
