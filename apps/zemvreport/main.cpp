// zemvreport: report layouts and saved reports from the command line.
//   zemvreport COMMAND [OPTIONS] [ARGS]
// Commands are listed in one table; each lives in its own file and declares
// its options on the one command line, from which the help is generated.

#include "clientcommands.h"
#include "command.h"
#include "mailcommands.h"
#include "newviewcommand.h"
#include "rendercommand.h"
#include "core/commandline.h"
#include "report/paint/fontsubstitution.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace ZemvReportApp {

void printError(const QString &text)
{
    std::fprintf(stderr, "zemvreport: %s\n", text.toLocal8Bit().constData());
}

namespace {

using Zemv::CommandLine;

const Command commands[] = {
    {"render", "prepare a layout and write it as PDF, page images or an export file",
     "LAYOUT.fr3 -o OUTPUT [--sqlite DB] [--dataset NAME=SELECT]... [OPTIONS]", declareRender, runRender},
    {"list", "list the saved reports of a base folder", "--base DIR --alias NAME [OPTIONS]", declareList, runList},
    {"run", "run a saved report with host parameters and export it to a file",
     "NAME --base DIR --alias NAME [-p Name=Value]... -o FILE [--format F] [OPTIONS]", declareRun, runRun},
    {"sql", "show the statements a saved report's search would open",
     "NAME --base DIR --alias NAME [-p Name=Value]... [OPTIONS]", declareSql, runSql},
    {"mail", "run a saved report and queue it in the outbox as an e-mail",
     "NAME --base DIR --alias NAME --to ADDR [OPTIONS]", declareMail, runMail},
    {"outbox", "list the messages waiting in the outbox", "--base DIR", declareOutbox, runOutbox},
    {"new-view", "build a new view layout for a saved report from its search",
     "NAME --base DIR --alias NAME [--view FILE.fr3] [OPTIONS]", declareNewView, runNewView},
};

const char *const program = "zemvreport";

void declareTopLevel(CommandLine *cl)
{
    cl->setUsage({QStringLiteral("COMMAND [OPTIONS] [ARGS]")});
    cl->setDescription(QStringLiteral("Runs report layouts and the saved reports of a base folder without a window."));
    QList<QPair<QString, QString>> entries;
    for (const Command &c : commands)
        entries.append({QLatin1String(c.name), QLatin1String(c.summary)});
    cl->addSection(QStringLiteral("Commands"), entries);
    cl->setNotes(QStringLiteral("\"zemvreport COMMAND --help\" shows a command's options; options may stand\n"
                                "before or after the command."));
}

// The command line of one command: the table's row and the command's options.
std::unique_ptr<CommandLine> commandLineOf(const Command &c)
{
    auto cl = std::make_unique<CommandLine>(QLatin1String(program));
    const QString name = QLatin1String(c.name);
    cl->setHelpCommand(QStringLiteral("%1 %2").arg(QLatin1String(program), name));
    cl->setUsage({name + QLatin1Char(' ') + QLatin1String(c.synopsis)});
    QString summary = QLatin1String(c.summary);
    summary[0] = summary[0].toUpper();
    cl->setDescription(summary + QLatin1Char('.'));
    c.declare(*cl);
    return cl;
}

// The command lines of every command, to tell which words are options and
// which of them take a value.
const std::vector<std::unique_ptr<CommandLine>> &allCommandLines()
{
    static const std::vector<std::unique_ptr<CommandLine>> all = [] {
        std::vector<std::unique_ptr<CommandLine>> lines;
        for (const Command &c : commands)
            lines.push_back(commandLineOf(c));
        return lines;
    }();
    return all;
}

// Where the command name stands: the first word that is neither an option nor
// the value of an option that some command takes; -1 when there is none.
qsizetype commandPosition(const QStringList &args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &word = args.at(i);
        if (word == QLatin1String("--"))
            return i + 1 < args.size() ? i + 1 : -1;
        if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("-"))
            return i;
        for (const auto &cl : allCommandLines()) {
            if (cl->takesValue(word)) {
                ++i;
                break;
            }
        }
    }
    return -1;
}

// The first option word that no command declares.
QString unknownOption(const QStringList &args)
{
    for (const QString &word : args) {
        if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("-") || word == QLatin1String("--"))
            continue;
        const QString name = word.section(QLatin1Char('='), 0, 0).remove(QRegularExpression(QStringLiteral("^-+")));
        bool known = false;
        for (const auto &cl : allCommandLines())
            known = known || cl->hasOption(name);
        if (!known)
            return word.section(QLatin1Char('='), 0, 0);
    }
    return {};
}

// Reads the command line before any application starts, so that help,
// version and refusals need no display. Returns the exit code when the
// program is done, else -1 with the command and its parsed command line.
int readCommandLine(QStringList args, const Command **command, std::unique_ptr<CommandLine> *parsed)
{
    CommandLine top{QLatin1String(program)};
    declareTopLevel(&top);
    const qsizetype at = commandPosition(args);
    if (at < 0) {
        if (args.isEmpty()) {
            Zemv::printText(stderr, top.helpText());
            return Usage;
        }
        int code = Ok;
        if (top.parse(args) && !top.process(args, &code))
            return code;
        if (const QString unknown = unknownOption(args); !unknown.isEmpty())
            return top.refuse(QStringLiteral("Unknown argument \"%1\"").arg(unknown));
        return top.refuse(QStringLiteral("no command given"));
    }
    const QString name = args.takeAt(at);
    for (const Command &c : commands) {
        if (name != QLatin1String(c.name))
            continue;
        std::unique_ptr<CommandLine> cl = commandLineOf(c);
        int code = Ok;
        if (!cl->process(args, &code))
            return code;
        *command = &c;
        *parsed = std::move(cl);
        return -1;
    }
    return top.refuse(QStringLiteral("unknown command \"%1\"").arg(name));
}

} // namespace
} // namespace ZemvReportApp

int main(int argc, char *argv[])
{
    using namespace ZemvReportApp;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const Command *command = nullptr;
    std::unique_ptr<Zemv::CommandLine> commandLine;
    if (const int code = readCommandLine(args, &command, &commandLine); code >= 0)
        return code;
    // Pages are built and freed one after another: keep freed memory for reuse
    // instead of returning it to the system page by page.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // Past a file size limit a write fails with "File too large", which the
    // run reports and cleans up after; the default signal would kill it with
    // its temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // With TZ unset, the C library looks the zone file up again on every
    // local-time conversion, one per date-time cell; naming the file it
    // would read anyway (the same zone) lets it check once.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pages drawn with the project's fonts only, whatever else is installed.
    Zemv::FontSubstitution::useOwnFontConfig();
    // Fonts and painting need a GUI application; nothing here opens a window.
    QGuiApplication app(argc, argv);
    const int code = command->run(*commandLine, commandLine->positionalArguments());
    // Every file is complete (QSaveFile committed): skip the slow teardown
    // of fonts and Qt globals.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}
