#pragma once

#include <QStringList>

// One command of zemvreport (such as "render").
// A command reads its own arguments (after the command name) and returns the
// process exit code; it prints its errors to stderr.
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
    int (*run)(const QStringList &args);
    void (*usage)();
};

void printError(const QString &text);

} // namespace ZemvReportApp
