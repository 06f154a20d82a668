/*
 * Implements the list, sql and run report commands on the command line. Each reads its options
 * through readClient, then opens the base folder's database with EngineSession, which runs the
 * library's start-up with console dialogs. list prints the report names. sql and run go through
 * CommandRunner, which adds a per-command session in the requested locale and a ReportRunner whose
 * prompts are answered from -p and -a. Runner outcomes become the exit codes listed by
 * clientExitCodes(), and progress and errors go to stderr so that stdout carries only results.
 */
#include "clientcommands.h"
#include "progressline.h"

#include "clientoptions.h"
#include "command.h"

#include "client/answerprompter.h"
#include "client/reportrunner.h"
#include "report/export/streamedpdf.h"
#include "core/commandline.h"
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
#include <optional>
#include <optional>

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
    // When the alias is not registered, or its driver is ODBC, the Sybase kind is used.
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

// InvalidName and ReportNotFound share one code, as do both output failures. A value outside the
// switch falls through to DataError.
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
    // A cancelled run with a prompt left unanswered names the first such prompt and shows how to
    // supply it. Every other failure prints the runner's own error text.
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
    // The console dialogs are static so that the global instance stays valid after this session is
    // gone.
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
    // A password that cannot be read stops start-up before anything is opened.
    if (const Status read = o.password(&record.password); !read) {
        printError(read.errorString());
        m_code = StartupError;
        return;
    }
    // An explicit kind above 0 wins. For example, kind 0 with an alias registered to the SQLite
    // driver yields ZEMV_DBKIND_SQLITE.
    record.dbType = dbTypeForKind(o.kind > 0 ? o.kind : kindForAlias(o.alias, record.baseFolder));

    SessionStartup startup(record);
    // The record's password text is overwritten with NULs once the startup object has been made
    // from the record, before start() runs.
    record.password.fill(QLatin1Char('\0'));
    const Status started = startup.start();
    // Start-up messages are shown even when start() failed, ahead of the error message.
    for (const QString &text : startup.messages())
        UserDialogs::instance()->message(text, UserDialogs::Information);
    if (!started) {
        UserDialogs::instance()->message(started.errorString(), UserDialogs::Error);
        printError(QStringLiteral("unable to open the database of alias %1: %2").arg(o.alias, started.errorString()));
        m_code = StartupError;
        return;
    }
    // The engine session takes ownership of the data source, and m_session refers to it.
    // dataSource() stays null on every early return above.
    m_dsn = startup.takeDataSource();
    m_session = startup.session();
}

// The session is detached from the data source before the data source is destroyed, so it never
// refers to a closed DSN.
EngineSession::~EngineSession()
{
    m_session.setDataSource(nullptr);
    m_dsn.reset();
}

QString clientExitCodes()
{
    return QStringLiteral("Exit codes: 0 done, 2 usage, 3 layout, 4 data, 5 preparation, 6 output,\n"
                          "7 report not found, 8 prompt not answered, 9 start-up failed.");
}

namespace {

const QString answersNote = QStringLiteral("Prompts are answered from -p and -a by prompt text or parameter name.");

// The options of a command that opens the database, read and checked.
bool readClient(const CommandLine &cl, const QStringList &words, const QString &command, ClientOptions *o,
                int *code)
{
    // list accepts no extra words. The other commands read the report name first, and the options
    // are read only if that succeeded. refuse() turns the message into the exit code returned.
    Status read = command == QLatin1String("list")
        ? (words.isEmpty() ? Status() : Status(Failure(QStringLiteral("unexpected argument %1").arg(words.first()))))
        : o->readReportName(command, words);
    if (read)
        read = o->read(cl);
    if (!read) {
        *code = cl.refuse(read.errorString());
        return false;
    }
    return true;
}

} // namespace

void declareList(CommandLine &cl)
{
    ClientOptions::declareConnection(cl);
    cl.setNotes(QStringLiteral("Prints the report names, one a line.\n") + clientExitCodes());
}

void declareRun(CommandLine &cl)
{
    ClientOptions::declareConnection(cl);
    ClientOptions::declareAnswers(cl);
    cl.addOptions({
        {{"o", "output"}, "FILE", "The file to write; a relative name is relative to the current folder."},
        {{"format"}, "F", "pdf, html, csv, txt, rtf or xml (default: FILE's extension)."},
        {{"dialog"}, "CONTROL=VALUE", "A control of the view's dialog pages (no dialog is shown);\n"
                                      "repeatable. Other controls keep their designed values."},
    });
    cl.setNotes(answersNote + QLatin1Char('\n') + clientExitCodes());
}

void declareSql(CommandLine &cl)
{
    ClientOptions::declareConnection(cl);
    ClientOptions::declareAnswers(cl);
    cl.setNotes(QStringLiteral("Prints the statements the search would open, main table first.\n") + answersNote
                + QLatin1Char('\n') + clientExitCodes());
}

int runList(const CommandLine &cl, const QStringList &words)
{
    ClientOptions o;
    int code = Ok;
    if (!readClient(cl, words, QStringLiteral("list"), &o, &code))
        return code;
    EngineSession session(o);
    if (!session.dataSource())
        return session.exitCode();
    // Report names are printed in UTF-8, one per line, in the order collectReportNames returns
    // them.
    const QStringList names = collectReportNames(session.session().reportsFolder());
    for (const QString &name : names)
        std::fprintf(stdout, "%s\n", name.toUtf8().constData());
    return Ok;
}

namespace {

// The command's own copy of the session, in the locale it asks for; fails
// (with the reason printed) on a locale name Qt has no data for.
bool sessionInLocale(const EngineSession &engine, const ClientOptions &o, Zemv::Session *session)
{
    *session = engine.session();
    if (const Status chosen = session->chooseLocale(o.locale); !chosen) {
        printError(chosen.errorString());
        return false;
    }
    return true;
}

// What the commands that run a saved report share: the engine started, the
// session in the chosen locale, and a runner that answers prompts from -p/-a
// and reports its progress on stderr.
class CommandRunner
{
public:
    // Members are built in declaration order: the engine opens the database here, before start().
    // The prompter answers from -p words followed by -a words. m_options is a reference, so the
    // ClientOptions must outlive the runner.
    explicit CommandRunner(const ClientOptions &o) : m_options(o), m_engine(o), m_prompter(o.params + o.answers) {}

    // Ok once the runner is ready, else the exit code of what failed.
    int start()
    {
        if (!m_engine.dataSource())
            return m_engine.exitCode();
        // A locale name without Qt data is a command-line mistake, hence Usage.
        if (!sessionInLocale(m_engine, m_options, &m_session))
            return Usage;
        // The runner is created only once the session is ready, which is why it is optional.
        // runner() and failure() are valid only after start() returned Ok.
        m_runner.emplace(m_session);
        m_runner->setPrompter(&m_prompter);
        m_runner->setProgress(progress);
        return Ok;
    }
    ReportRunner &runner() { return *m_runner; }
    int failure(ReportRunner::RunOutcome outcome) const { return reportFailure(outcome, *m_runner, m_prompter); }

private:
    const ClientOptions &m_options;
    EngineSession m_engine;
    Zemv::Session m_session;
    AnswerPrompter m_prompter;
    std::optional<ReportRunner> m_runner;
};

} // namespace

int runSql(const CommandLine &cl, const QStringList &words)
{
    ClientOptions o;
    int code = Ok;
    if (!readClient(cl, words, QStringLiteral("sql"), &o, &code))
        return code;
    CommandRunner command(o);
    if (const int started = command.start(); started != Ok)
        return started;
    QStringList statements;
    // The -p values are passed as one comma-joined text.
    const ReportRunner::RunOutcome outcome =
        command.runner().statements(o.reportName, CommaText::join(o.params), &statements);
    if (outcome != ReportRunner::Ok)
        return command.failure(outcome);
    // Each statement has CRLF turned into LF, is trimmed, and ends with ";" and a blank line, so
    // the output can be pasted into an SQL tool.
    for (QString sql : statements) {
        sql.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        std::fprintf(stdout, "%s;\n\n", sql.trimmed().toUtf8().constData());
    }
    return Ok;
}

int runRun(const CommandLine &cl, const QStringList &words)
{
    ClientOptions o;
    int code = Ok;
    if (!readClient(cl, words, QStringLiteral("run"), &o, &code))
        return code;
    // The missing -o is refused before the database is opened.
    if (!cl.isSet(QStringLiteral("output")))
        return cl.refuse(QStringLiteral("run needs -o FILE"));
    CommandRunner command(o);
    if (const int started = command.start(); started != Ok)
        return started;
    ReportRunner &runner = command.runner();

    // A relative output file is relative to the current folder, as users expect
    // of a command line (the library would put it under the exports folder).
    const QString output = QFileInfo(cl.value(QStringLiteral("output"))).absoluteFilePath();
    // A live line on a terminal while a long report is made; progress messages
    // first take it away so they stand on lines of their own.
    ProgressLine line;
    // When the progress line is disabled, the stderr progress set in start() stays, and no page
    // progress is reported.
    if (line.enabled()) {
        runner.setProgress([&line](const QString &text) {
            line.clear();
            progress(text);
        });
        // Each page report resets the row total and redraws the counts of rows, prepared pages and
        // written pages.
        runner.setPageProgress([&line](const PdfStreamProgress &p, qint64 total) {
            line.setTotalRows(total);
            line.update(p.rows, p.pagesPrepared, p.pagesWritten);
        });
    }
    runner.setDialogValues(cl.values(QStringLiteral("dialog")));
    const ReportRunner::RunOutcome outcome =
        runner.run(o.reportName, CommaText::join(o.params), cl.value(QStringLiteral("format")), output);
    // The live line is cleared before any error message or the final path is printed.
    line.clear();
    if (outcome != ReportRunner::Ok)
        return command.failure(outcome);
    // The runner's written file is printed, not the -o value.
    std::fprintf(stdout, "%s\n", runner.writtenFile().toLocal8Bit().constData());
    return Ok;
}

} // namespace ZemvReportApp
