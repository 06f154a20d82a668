#pragma once

#include <QStringList>

namespace Zemv {
class DSN;
}

namespace ZemvReportApp {

struct ClientOptions;

// list, run and sql: the report commands, on the library's own start-up
// (the init record handed to the engine, as Zemv_Init does).
int runClient(const QStringList &args);
int runList(const QStringList &args);
int runRun(const QStringList &args);
int runSql(const QStringList &args);

// The start-up of Zemv_Init through the engine itself: table list, alias
// registry, data source, message table. Null with the exit code in *code.
Zemv::DSN *startClientEngine(const ClientOptions &o, QString *baseFolder, int *code);

} // namespace ZemvReportApp
