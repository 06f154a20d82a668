#pragma once

#include <QString>

#include "core/result.h"

namespace Zemv {

class DSN;

namespace ExportPath {

// The file a run writes for the output name a host or a window gave.
// An absolute POSIX path is taken as it is. Any other name is relative to
// the exports folder and stays inside it: "\" separates folders as "/" does,
// ".." parts, drive letters and "\\server" forms are refused, and so is a
// name whose existing folders lead outside the exports folder by a link.
Result<QString> resolve(const QString &exportsFolder, const QString &name);

// Records, for the output-target check, the files no export may replace:
// the data source's database file, the definitions, layouts and settings
// files under the base folder and under the reports folder, and the base
// folder's message table (ResourceTbl.txt).
void protectSources(const DSN *dataSource, const QString &baseFolder, const QString &reportsFolder);

} // namespace ExportPath
} // namespace Zemv
