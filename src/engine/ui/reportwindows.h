#pragma once

#include "zemvora.h"

#include <QString>

namespace Zemv {

class ReportWindow;

// The exports that need windows, over the engine's session: start-up (whose
// messages the user sees), report windows, and the event pump of hosts
// without an event loop. Each sets LastError when it fails.
namespace ReportWindows {

enum class Mode { Run, Edit, New };

// Zemv_Init: the widget application first, then the session's start-up;
// its failure and its messages are shown to the user.
int init(ZemvInitInfo *info);

// Opens a modeless report window and returns at once: 0 or an error code.
int open(Mode mode, const QString &reportName, const QString &hostParams);

// A new report window on the engine's data source for a checked file name,
// wired to the host (drill-down, mail), not shown yet; it deletes itself
// when closed.
ReportWindow *createWindow(const QString &reportFileName);

// Handles pending events of the library's windows; returns how many report
// windows are visible.
int processEvents();

} // namespace ReportWindows
} // namespace Zemv
