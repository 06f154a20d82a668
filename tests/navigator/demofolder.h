#pragma once

#include "zemvora.h"

#include <QString>

// The demo base folder (database, Zemvora.ini, aliases, reports), built by
// the project's demo script into a fresh folder.
namespace DemoFolder {

// The base folder, or empty with *why set (the script needs sh and sqlite3).
QString make(QString *why);

// An init record for the demo's embedded database.
ZemvInitInfo initInfo(const QString &alias, const QString &baseFolder);

} // namespace DemoFolder
