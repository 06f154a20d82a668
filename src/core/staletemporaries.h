#pragma once

#include <QString>

namespace Zemv::StaleTemporaries {

// A save writes a temporary file beside its target and renames it over the
// target at the end. A save killed on the way leaves its temporary behind:
// "<name>.XXXXXX" (QSaveFile) or ".<name>.XXXXXX" (private files). These two
// calls let the next save of the same target clear them away without ever
// touching the temporary of a save that is still running.

// Marks the open temporary `fd` as in use: an exclusive lock that lasts as
// long as the descriptor, so it ends with the save or with its process.
void hold(int fd);

// Removes the temporaries of `path` that no running save holds.
void remove(const QString &path);

} // namespace Zemv::StaleTemporaries
