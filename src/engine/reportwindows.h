#pragma once

#include <QString>

namespace Zemv {

// The exports that open report windows or run reports, over the engine's
// data source: status checks first (the engine status while it is not 0, a
// missing data source, a report name that would leave the reports folder),
// then the window or the run.
namespace ReportWindows {

enum class Mode { Run, Edit, New };

// 0 when the library's windows may open: else the engine status while it is
// not 0, or ZEMV_ERR_NOT_INITIALISED without a data source.
int readiness();

// Opens a modeless report window and returns at once: 0 or an error code.
int open(Mode mode, const QString &reportName, const QString &hostParams);

// Handles pending events of the library's windows; returns how many report
// windows are visible.
int processEvents();

// Runs a report without a window into one file. Nothing is shown to anyone:
// messages of the run become the error text.
int runToFile(const QString &reportName, const QString &hostParams, const QString &format,
              const QString &outFile);

// The reason of the last failed runToFile (empty after a success).
QString lastError();

} // namespace ReportWindows
} // namespace Zemv
