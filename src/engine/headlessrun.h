#pragma once

#include <QString>

#include "core/result.h"

namespace Zemv {

class Session;
class TZemvEngine;

// Runs a saved report without a window into one file, over the session's
// data source (Zemv_RunReportToFile, servers). Nothing is asked or shown: a
// custom query parameter must come from the host parameters. The report
// runner checks the name, the output and the format; this maps its outcome
// to a ZEMV_ code (0 on success) and leaves the reason in LastError.
int runReportToFile(const Session &session, const QString &reportName, const QString &hostParams,
                    const QString &format, const QString &outFile);

// The report's definition file name ("name.rpt") when the name is usable in
// the session's reports folder, or why it is not.
Result<QString> reportFileName(const Session &session, const QString &reportName);

// 0 when the engine can run reports, else the code to return.
int engineReadiness(const TZemvEngine &engine);
// Why engineReadiness() is not 0 (empty when it is).
QString notReadyReason(const TZemvEngine &engine);

} // namespace Zemv
