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
#include "engine/zemvengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace ZemvReportApp {

using namespace Zemv;

namespace {

void progress(const QString &text)
{
    std::fprintf(stderr, "zemvreport: %s\n", text.toLocal8Bit().constData());
}

// Copies a text into a fixed field of the init record; fails when it does not fit.
Status putField(char *field, size_t size, const QString &text, const char *what)
{
    const QByteArray bytes = text.toUtf8();
    if (size_t(bytes.size()) >= size)
        return Failure(QStringLiteral("the %1 is longer than the library accepts (%2 bytes)")
                           .arg(QLatin1String(what))
                           .arg(size - 1));
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return {};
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

// The last entry of the error log, which says why the data source did not open.
QString lastLoggedError(const QString &baseFolder)
{
    QFile f(joinLocal(baseFolder, QStringLiteral("\\Errors.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty())
            return QString::fromUtf8(it->trimmed());
    return {};
}

// The start-up of Zemv_Init through the engine itself: table list, alias
// registry, data source, message table. Null with the exit code in *code.
DSN *startEngine(const ClientOptions &o, QString *baseFolder, int *code)
{
    const QFileInfo base(o.baseFolder);
    if (!base.isDir()) {
        printError(QStringLiteral("the base folder %1 does not exist").arg(o.baseFolder));
        *code = StartupError;
        return nullptr;
    }
    *baseFolder = QDir::cleanPath(base.absoluteFilePath());
    QString password;
    if (const Status read = o.password(&password); !read) {
        printError(read.errorString());
        *code = StartupError;
        return nullptr;
    }
    ZemvInitInfo info;
    std::memset(&info, 0, sizeof info);
    for (const Status &put : {putField(info.alias, sizeof info.alias, o.alias, "alias"),
                              putField(info.userName, sizeof info.userName, o.user, "user name"),
                              putField(info.password, sizeof info.password, password, "password"),
                              putField(info.baseFolder, sizeof info.baseFolder, *baseFolder, "base folder path")}) {
        if (!put) {
            printError(put.errorString());
            *code = StartupError;
            return nullptr;
        }
    }
    info.dbKind = o.kind > 0 ? o.kind : kindForAlias(o.alias, *baseFolder);
    password.fill(QLatin1Char('\0'));

    TZemvEngine &engine = TZemvEngine::instance();
    const int status = engine.init(&info);
    std::memset(info.password, 0, sizeof info.password);
    for (const QString &text : engine.startupMessages())
        UserDialogs::instance()->message(text, UserDialogs::Information);
    if (status != 0 && !engine.errorString().isEmpty())
        UserDialogs::instance()->message(engine.errorString(), UserDialogs::Error);
    if (status != 0 || !engine.dataSource()) {
        const QString logged = lastLoggedError(*baseFolder);
        printError(QStringLiteral("unable to open the database of alias %1%2").arg(o.alias,
                   logged.isEmpty() ? QString() : QStringLiteral(": ") + logged));
        *code = StartupError;
        return nullptr;
    }
    return engine.dataSource();
}

int exitCode(ReportRunner::Status status)
{
    switch (status) {
    case ReportRunner::Ok: return Ok;
    case ReportRunner::ReportNotFound: return ReportNotFound;
    case ReportRunner::Cancelled: return PromptUnanswered;
    case ReportRunner::SearchFailed: return DataError;
    case ReportRunner::LayoutFailed: return LayoutError;
    case ReportRunner::PrepareFailed: return PrepareError;
    case ReportRunner::OutputFailed: return OutputError;
    }
    return DataError;
}

int reportFailure(ReportRunner::Status status, const ReportRunner &runner, const AnswerPrompter &prompter)
{
    if (status == ReportRunner::Cancelled && !prompter.unanswered().isEmpty())
        printError(QStringLiteral("no answer for the prompt \"%1\": give it with -p or -a \"%1=VALUE\"")
                       .arg(prompter.unanswered().first()));
    else
        printError(runner.errorString());
    return exitCode(status);
}

} // namespace

EngineSession::EngineSession(const ClientOptions &options)
{
    static ConsoleUserDialogs console;
    UserDialogs::setInstance(&console);
    m_dsn = startEngine(options, &m_baseFolder, &m_code);
}

EngineSession::~EngineSession()
{
    if (m_dsn)
        TZemvEngine::instance().close();
}

DSN *startClientEngine(const ClientOptions &o, QString *baseFolder, int *code)
{
    return startEngine(o, baseFolder, code);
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
    DSN *dsn = session.dataSource();
    if (!dsn)
        return session.exitCode();
    const QString baseFolder = session.baseFolder();

    if (o.command == QLatin1String("list")) {
        const QStringList names = collectReportNames(TZemvEngine::instance().reportsFolder());
        for (const QString &name : names)
            std::fprintf(stdout, "%s\n", name.toUtf8().constData());
        return Ok;
    }

    AnswerPrompter prompter(o.params + o.answers);
    ReportRunner runner(dsn, baseFolder);
    runner.setPrompter(&prompter);
    runner.setProgress(progress);
    const QString hostParams = CommaText::join(o.params);

    if (o.command == QLatin1String("sql")) {
        QStringList statements;
        const ReportRunner::Status status = runner.statements(o.reportName, hostParams, &statements);
        if (status != ReportRunner::Ok)
            return reportFailure(status, runner, prompter);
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
    runner.setDialogValues(o.dialogValues);
    const ReportRunner::Status status = runner.run(o.reportName, hostParams, o.format, output);
    line.clear();
    if (status != ReportRunner::Ok)
        return reportFailure(status, runner, prompter);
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
