#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "core/session.h"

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

// The session of one report command, made here for the command line alone
// (the C interface's engine is the host's, not ours). Nobody can answer a
// window here, so every message goes to stderr; the start-up is the one
// Zemv_Init runs (table list, alias registry, data source, message table),
// and the data source closes with this object, while Qt SQL still stands.
class EngineSession
{
public:
    explicit EngineSession(const ClientOptions &options);
    ~EngineSession();
    EngineSession(const EngineSession &) = delete;
    EngineSession &operator=(const EngineSession &) = delete;

    // Null when the start-up failed (exitCode() says how).
    Zemv::DSN *dataSource() const { return m_dsn.get(); }
    // The command's session, referring to dataSource().
    const Zemv::Session &session() const { return m_session; }
    QString baseFolder() const { return m_session.baseFolder(); }
    int exitCode() const { return m_code; }

private:
    Zemv::Session m_session;
    std::unique_ptr<Zemv::DSN> m_dsn;
    int m_code = 0;
};

} // namespace ZemvReportApp
