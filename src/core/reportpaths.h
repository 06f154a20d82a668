#pragma once

#include <QString>

#include "core/result.h"

namespace Zemv {

// Turns the "\"-separated report and view names used in files and the C API
// (Sched\Daily, \Shared\Weekly.fr3) into real paths under the reports folder.
// Names that would leave the folder (absolute names, ".." parts, NUL, a symlink
// pointing outside) are refused with a clear error. A part that does not exist
// with its exact spelling is looked up without regard to letter case, so files
// moved from Windows are found.
class ReportPaths
{
public:
    explicit ReportPaths(const QString &reportsFolder = {});

    QString reportsFolder() const { return m_root; }
    void setReportsFolder(const QString &folder) { m_root = folder; }

    // Path for a name, or why the name is refused. A name that does not
    // exist yet maps to the path it would be created at.
    Result<QString> resolve(const QString &name) const;

    // Same check for a name relative to any folder.
    static Result<QString> resolveUnder(const QString &root, const QString &name);

    // "\"-joined relative name of a path under the reports folder, or empty.
    QString nameOf(const QString &path) const;

    // Checks one name a user gives a file or folder (no folder part): not
    // empty or blank, no "\" or "/", not "." or "..", no NUL or other control
    // character, and short enough for the file system (255 bytes as UTF-8,
    // counting `extension`, which is appended to the name on disk).
    static Status checkName(const QString &name, const QString &extension = {});

private:
    QString m_root;
};

// Joins a base folder and a "\"-separated tail ("\Reports", "\EMail\Outbox\")
// into a local path. Used for the fixed file names under the base folder.
QString joinLocal(const QString &base, const QString &backslashTail);

} // namespace Zemv
