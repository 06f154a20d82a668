#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {
class CommandLine;
class DSN;
}

namespace ZemvReportApp {

struct ClientOptions;

// list, run and sql: the report commands, on the library's own start-up
// (the init record handed to the engine, as Zemv_Init does).
void declareList(Zemv::CommandLine &cl);
void declareRun(Zemv::CommandLine &cl);
void declareSql(Zemv::CommandLine &cl);
int runList(const Zemv::CommandLine &cl, const QStringList &words);
int runRun(const Zemv::CommandLine &cl, const QStringList &words);
int runSql(const Zemv::CommandLine &cl, const QStringList &words);

// The exit codes of the commands that open a base folder's database.
QString clientExitCodes();

// The engine for one report command. Nobody can answer a window here, so
// every message goes to stderr; the start-up is Zemv_Init's (table list,
// alias registry, data source, message table), and the data source closes
// with the session, as a host calls Zemv_Close, while Qt SQL still stands.
class EngineSession
{
public:
    explicit EngineSession(const ClientOptions &options);
    ~EngineSession();
    EngineSession(const EngineSession &) = delete;
    EngineSession &operator=(const EngineSession &) = delete;

    // Null when the start-up failed (exitCode() says how).
    Zemv::DSN *dataSource() const { return m_dsn; }
    QString baseFolder() const { return m_baseFolder; }
    int exitCode() const { return m_code; }

private:
    Zemv::DSN *m_dsn = nullptr;
    QString m_baseFolder;
    int m_code = 0;
};

// The start-up of Zemv_Init through the engine itself: table list, alias
// registry, data source, message table. Null with the exit code in *code.
Zemv::DSN *startClientEngine(const ClientOptions &o, QString *baseFolder, int *code);

} // namespace ZemvReportApp
