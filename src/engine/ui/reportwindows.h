#pragma once

#include "zemvora.h"

#include <QString>

namespace Zemv {

class ReportWindow;
class Session;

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

// A new report window in the host's session for a checked file name, wired
// to the host (drill-down, mail, the defaults block's subject), not shown
// yet; it deletes itself when closed. The session is the engine's, which
// outlives every window: callbacks the host registers later still reach it.
ReportWindow *createWindow(const Session &hostSession, const QString &reportFileName);

// Handles pending events of the library's windows; returns how many report
// windows are visible.
int processEvents();

} // namespace ReportWindows
} // namespace Zemv
