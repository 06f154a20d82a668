#pragma once

#include <QString>

namespace Zemv {

class TZemvEngine;

// Runs a saved report without a window into one file, over the engine's data
// source (Zemv_RunReportToFile, servers). Nothing is asked or shown: a custom
// query parameter must come from the host parameters. Returns 0 or a ZEMV_
// code, with the reason in LastError.
int runReportToFile(TZemvEngine &engine, const QString &reportName, const QString &hostParams,
                    const QString &format, const QString &outFile);

// The report's definition file name ("name.rpt") when the name is usable in
// the engine's reports folder, else empty with the reason in *error.
QString reportFileName(const TZemvEngine &engine, const QString &reportName, QString *error);

// 0 when the engine can run reports, else the code to return (reason in *error).
int engineReadiness(const TZemvEngine &engine, QString *error);

} // namespace Zemv
