#include "clientcommands.h"
#include "progressline.h"

#include "clientoptions.h"
#include "command.h"

#include "client/answerprompter.h"
#include "client/reportrunner.h"
#include "report/export/streamedpdf.h"
#include "core/commatext.h"
#include "core/reportpaths.h"
#include "core/userdialogs.h"
#include "data/aliasregistry.h"
#include "data/dsn.h"
#include "engine/reportnamecollector.h"
#include "engine/sessionstartup.h"
#include "engine/zemvengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace ZemvReportApp {

using namespace Zemv;

namespace {

void progress(const QString &text)
{
    std::fprintf(stderr, "zemvreport: %s\n", text.toLocal8Bit().constData());
}

// The database kind a driver's dialect needs when the command line names none.
int kindForAlias(const QString &alias, const QString &baseFolder)
{
    const Result<AliasEntry> entry = AliasRegistry::lookup(alias, baseFolder);
    if (!entry)
        return ZEMV_DBKIND_SYBASE;
    switch (entry.value().driver) {
    case AliasEntry::SQLite: return ZEMV_DBKIND_SQLITE;
    case AliasEntry::MySQL: return ZEMV_DBKIND_MYSQL;
    case AliasEntry::PostgreSQL: return ZEMV_DBKIND_POSTGRESQL;
    case AliasEntry::ODBC: break;
    }
    return ZEMV_DBKIND_SYBASE;
}

int exitCode(ReportRunner::RunOutcome outcome)
{
    switch (outcome) {
    case ReportRunner::Ok: return Ok;
    case ReportRunner::InvalidName:
    case ReportRunner::ReportNotFound: return ReportNotFound;
    case ReportRunner::Cancelled: return PromptUnanswered;
    case ReportRunner::SearchFailed: return DataError;
    case ReportRunner::LayoutFailed: return LayoutError;
    case ReportRunner::PrepareFailed: return PrepareError;
    case ReportRunner::InvalidOutput:
    case ReportRunner::OutputFailed: return OutputError;
    }
    return DataError;
}

int reportFailure(ReportRunner::RunOutcome outcome, const ReportRunner &runner, const AnswerPrompter &prompter)
{
    if (outcome == ReportRunner::Cancelled && !prompter.unanswered().isEmpty())
        printError(QStringLiteral("no answer for the prompt \"%1\": give it with -p or -a \"%1=VALUE\"")
                       .arg(prompter.unanswered().first()));
    else
        printError(runner.errorString());
    return exitCode(outcome);
}

} // namespace

EngineSession::EngineSession(const ClientOptions &o)
{
    static ConsoleUserDialogs console;
    UserDialogs::setInstance(&console);

    const QFileInfo base(o.baseFolder);
    if (!base.isDir()) {
        printError(QStringLiteral("the base folder %1 does not exist").arg(o.baseFolder));
        m_code = StartupError;
        return;
    }
    StartupRecord record;
    record.baseFolder = QDir::cleanPath(base.absoluteFilePath());
    record.alias = o.alias;
    record.userName = o.user;
    if (const Status read = o.password(&record.password); !read) {
        printError(read.errorString());
        m_code = StartupError;
        return;
    }
    record.dbType = dbTypeForKind(o.kind > 0 ? o.kind : kindForAlias(o.alias, record.baseFolder));

    SessionStartup startup(record);
    record.password.fill(QLatin1Char('\0'));
    const Status started = startup.start();
    for (const QString &text : startup.messages())
        UserDialogs::instance()->message(text, UserDialogs::Information);
    if (!started) {
        UserDialogs::instance()->message(started.errorString(), UserDialogs::Error);
        printError(QStringLiteral("unable to open the database of alias %1: %2").arg(o.alias, started.errorString()));
        m_code = StartupError;
        return;
    }
    m_dsn = startup.takeDataSource();
    m_session = startup.session();
}

EngineSession::~EngineSession()
{
    m_session.setDataSource(nullptr);
    m_dsn.reset();
}

int runClient(const QStringList &args)
{
    ClientOptions o;
    if (const Status parsed = o.parse(args); !parsed) {
        printError(parsed.errorString());
        clientUsage();
        return Usage;
    }
    EngineSession session(o);
    if (!session.dataSource())
        return session.exitCode();

    if (o.command == QLatin1String("list")) {
        const QStringList names = collectReportNames(session.session().reportsFolder());
        for (const QString &name : names)
            std::fprintf(stdout, "%s\n", name.toUtf8().constData());
        return Ok;
    }

    // The run's own copy of the session, in the locale the command asks for.
    Zemv::Session reportSession = session.session();
    if (const Status chosen = reportSession.chooseLocale(o.locale); !chosen) {
        printError(chosen.errorString());
        return Usage;
    }
    AnswerPrompter prompter(o.params + o.answers);
    ReportRunner runner(reportSession);
    runner.setPrompter(&prompter);
    runner.setProgress(progress);
    const QString hostParams = CommaText::join(o.params);

    if (o.command == QLatin1String("sql")) {
        QStringList statements;
        const ReportRunner::RunOutcome outcome = runner.statements(o.reportName, hostParams, &statements);
        if (outcome != ReportRunner::Ok)
            return reportFailure(outcome, runner, prompter);
        for (QString sql : statements) {
            sql.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            std::fprintf(stdout, "%s;\n\n", sql.trimmed().toUtf8().constData());
        }
        return Ok;
    }

    // A relative output file is relative to the current folder, as users expect
    // of a command line (the library would put it under the exports folder).
    const QString output = QFileInfo(o.output).absoluteFilePath();
    // A live line on a terminal while a long PDF is made; progress messages
    // first take it away so they stand on lines of their own.
    ProgressLine line;
    if (line.enabled()) {
        runner.setProgress([&line](const QString &text) {
            line.clear();
            progress(text);
        });
        runner.setPageProgress([&line](const PdfStreamProgress &p, qint64 total) {
            line.setTotalRows(total);
            line.update(p.rows, p.pagesPrepared, p.pagesWritten);
        });
    }
    const ReportRunner::RunOutcome outcome = runner.run(o.reportName, hostParams, o.format, output);
    line.clear();
    if (outcome != ReportRunner::Ok)
        return reportFailure(outcome, runner, prompter);
    std::fprintf(stdout, "%s\n", runner.writtenFile().toLocal8Bit().constData());
    return Ok;
}

int runList(const QStringList &args)
{
    return runClient(QStringList{QStringLiteral("list")} + args);
}

int runRun(const QStringList &args)
{
    return runClient(QStringList{QStringLiteral("run")} + args);
}

int runSql(const QStringList &args)
{
    return runClient(QStringList{QStringLiteral("sql")} + args);
}

} // namespace ZemvReportApp
