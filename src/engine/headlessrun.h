#pragma once

#include <QString>

#include "core/result.h"

namespace Zemv {

class TZemvEngine;

// Runs a saved report without a window into one file, over the engine's data
// source (Zemv_RunReportToFile, servers). Nothing is asked or shown: a custom
// query parameter must come from the host parameters. Returns 0 or a ZEMV_
// code, with the reason in LastError.
int runReportToFile(TZemvEngine &engine, const QString &reportName, const QString &hostParams,
                    const QString &format, const QString &outFile);

// The report's definition file name ("name.rpt") when the name is usable in
// the engine's reports folder, or why it is not.
Result<QString> reportFileName(const TZemvEngine &engine, const QString &reportName);

// 0 when the engine can run reports, else the code to return.
int engineReadiness(const TZemvEngine &engine);
// Why engineReadiness() is not 0 (empty when it is).
QString notReadyReason(const TZemvEngine &engine);

} // namespace Zemv
