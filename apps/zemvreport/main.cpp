// zemvreport: prepares report layouts from the command line.
//   zemvreport render LAYOUT.fr3 -o OUT.pdf|OUT.png [--sqlite DB] [--dataset NAME=SELECT...]
// Commands are listed in one table; each lives in its own file.

#include "clientcommands.h"
#include "clientoptions.h"
#include "command.h"
#include "mailcommands.h"
#include "newviewcommand.h"
#include "rendercommand.h"
#include "report/paint/fontsubstitution.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace ZemvReportApp {

void printError(const QString &text)
{
    std::fprintf(stderr, "zemvreport: %s\n", text.toLocal8Bit().constData());
}

namespace {

const Command commands[] = {
    {"render", "prepare a layout and write it as PDF or page images", runRender, renderUsage},
    {"list", "list the saved reports of a base folder", runList, clientUsage},
    {"run", "run a saved report with host parameters and export it to a file", runRun, clientUsage},
    {"sql", "show the statements a saved report's search would open", runSql, clientUsage},
    {"mail", "run a saved report and queue it in the outbox as an e-mail", runMail, mailUsage},
    {"outbox", "list the messages waiting in the outbox", runOutbox, mailUsage},
    {"new-view", "build a new view layout for a saved report from its search", runNewView, newViewUsage},
};

void usage()
{
    std::fprintf(stderr, "usage: zemvreport COMMAND [ARGS]\n\ncommands:\n");
    for (const Command &c : commands)
        std::fprintf(stderr, "  %-9s %s\n", c.name, c.summary);
    std::fprintf(stderr, "\n'zemvreport COMMAND --help' shows a command's arguments.\n"
                         "list, run, sql and new-view take --base DIR --alias NAME before or after the command.\n");
}

} // namespace
} // namespace ZemvReportApp

int main(int argc, char *argv[])
{
    using namespace ZemvReportApp;
    // Pages are built and freed one after another: keep freed memory for reuse
    // instead of returning it to the system page by page.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // Past a file size limit a write fails with "File too large", which the
    // run reports and cleans up after; the default signal would kill it with
    // its temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pages drawn with the project's fonts only, whatever else is installed.
    Zemv::FontSubstitution::useOwnFontConfig();
    // Fonts and painting need a GUI application; nothing here opens a window.
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        usage();
        return args.isEmpty() ? Usage : Ok;
    }
    // The report commands take their options before the command name too.
    if (args.first().startsWith(QLatin1String("--")) && args.contains(QLatin1String("new-view"))) {
        args.removeAt(args.indexOf(QLatin1String("new-view")));
        if (!args.contains(QLatin1String("--help")))
            return runNewView(args);
        newViewUsage();
        return Ok;
    }
    if (args.first().startsWith(QLatin1String("--"))) {
        const int at = mailCommandPosition(args);
        if (at < 0)
            return runClient(args);
        args.move(at, 0);
    }
    const QString name = args.takeFirst();
    for (const Command &c : commands) {
        if (name == QLatin1String(c.name)) {
            if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
                c.usage();
                return Ok;
            }
            const int code = c.run(args);
            // Every file is complete (QSaveFile committed): skip the slow
            // teardown of fonts and Qt globals.
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(code);
        }
    }
    printError(QStringLiteral("unknown command \"%1\"").arg(name));
    usage();
    return Usage;
}
