#pragma once

#include "zemvora.h"

#include "client/dcpagesource.h"
#include "client/dcreport.h"

#include <QString>

namespace Zemv {

// The exports of DC reports, whose pages the host draws through its page
// callback: the checks before anything opens (engine status, data source,
// callback, report name, the defaults block's scale and margins, a call
// from inside a page callback), the report window in DC mode, the
// unattended run into a file, and the page information they leave behind.
namespace DCReports {

// Zemv_StartDCReport: 0 when the window was opened, 1 when it was not (the
// library not initialised, or an argument or setting refused: the user is
// told, the error log and Zemv_GetLastError say why).
int start(ZemvPageDrawCB pageDraw, const QString &reportFile, bool landscape);

// Zemv_RunDCReportToFile: prepares the host's pages without a window and
// writes them in one format. 0, the engine status, or a ZEMV_ERR_ code.
int runToFile(ZemvPageDrawCB pageDraw, const QString &reportFile, bool landscape, const QString &format,
              const QString &outFile);

// The page settings of the shared defaults block.
DCPageSettings settingsFromDefaults(bool landscape);

// The host's C callback as the page source's drawing: the page's pixels
// handed over as a ZemvDrawSurface.
DCPageSource::DrawPage drawPageFor(ZemvPageDrawCB pageDraw);

// True while a host page callback runs (a DC report may not start then).
bool isHostDrawing();

} // namespace DCReports
} // namespace Zemv
