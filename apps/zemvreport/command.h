#pragma once

#include <QStringList>

namespace Zemv {
class CommandLine;
}

// One command of zemvreport (such as "render"), a row of the command table in
// main.cpp. A command declares its options on the one command line, from
// which its help is generated; it runs on the parsed command line with the
// words that follow the command name, returns the process exit code and
// prints its errors to stderr.
namespace ZemvReportApp {

enum ExitCode {
    Ok = 0,
    Usage = 2,       // bad command line
    LayoutError = 3, // the layout cannot be read
    DataError = 4,   // a database or query failed
    PrepareError = 5,
    OutputError = 6,
    ReportNotFound = 7,   // no definition file of that name
    PromptUnanswered = 8, // a prompt found no -p/-a answer
    StartupError = 9,     // base folder, password or database could not be used
    WarningsUnderStrict = 10 // render --strict: the layout or its preparation gave warnings
};

struct Command {
    const char *name;
    const char *summary;
    const char *synopsis; // what follows "zemvreport NAME" in the usage line
    void (*declare)(Zemv::CommandLine &cl);
    int (*run)(const Zemv::CommandLine &cl, const QStringList &words);
};

void printError(const QString &text);

} // namespace ZemvReportApp
