#pragma once

#include <QStringList>

namespace ZemvReportApp {

// list, run and sql: the report commands, on the library's own start-up
// (the init record handed to the engine, as Zemv_Init does).
int runClient(const QStringList &args);
int runList(const QStringList &args);
int runRun(const QStringList &args);
int runSql(const QStringList &args);

} // namespace ZemvReportApp
