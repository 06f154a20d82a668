#pragma once

#include "core/result.h"

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace Zemv {

// One option of a program's command line. A value name makes it take a
// value ("--base DIR"); without one it is a switch. A hidden option is parsed
// but not listed: a spelling the program refuses with a message of its own
// (a password on the command line) rather than as an unknown word.
struct CommandLineOption
{
    QStringList names; // without dashes: {"p", "param"}
    QString valueName;
    QString description;
    bool hidden = false;
};

// The command line of every program of the project, on QCommandLineParser.
// Each program declares its options once, one line each; the help text is
// generated from the declarations, and an unknown option or a missing value
// is refused with the same message and exit code in every program:
//
//   CommandLine cl(QStringLiteral("zemvmailer"));
//   cl.setUsage({QStringLiteral("[--base DIR] [--once]")});
//   cl.addOption({{"base"}, "DIR", "The base folder."});
//   int code = 0;
//   if (!cl.process(arguments, &code))
//       return code; // help or version shown, or a usage error printed
//   if (cl.isSet("base")) ...
//
// --help and --version are declared for every program.
class CommandLine
{
public:
    // The exit code of a command line that cannot be used, in every program.
    static constexpr int usageExitCode = 2;

    explicit CommandLine(const QString &program);

    QString program() const { return m_program; }
    // What a refusal tells to run for the help ("zemvreport run"); the
    // program by default.
    void setHelpCommand(const QString &command) { m_helpCommand = command; }

    // What follows the program name in the help's usage lines.
    void setUsage(const QStringList &lines) { m_usage = lines; }
    // One paragraph under the usage lines.
    void setDescription(const QString &text) { m_description = text; }
    // A titled list of names and what they do (zemvreport's commands).
    void addSection(const QString &title, const QList<QPair<QString, QString>> &entries);
    // Text after the options: exit codes, environment, notes.
    void setNotes(const QString &text) { m_notes = text; }

    void addOption(const CommandLineOption &option);
    void addOptions(const QList<CommandLineOption> &options);
    const QList<CommandLineOption> &options() const { return m_options; }
    bool hasOption(const QString &name) const;
    // True when word (such as "--base" or "-p") names a declared option that
    // takes a value, so the next word is that value.
    bool takesValue(const QString &word) const;

    // Reads the arguments (without the program name). Fails with
    // "Unknown argument ..." or "<option> needs a value".
    Status parse(const QStringList &arguments);
    bool isSet(const QString &name) const;
    QString value(const QString &name) const;
    QStringList values(const QString &name) const;
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }

    QString helpText() const;
    // "<program> <version>", the version being the project's.
    QString versionText() const;

    // parse(), then answers --help (on stdout, exit 0), --version (exit 0)
    // and a bad command line (refuse(), exit 2). True when the program goes
    // on with its work; false with the exit code in *exitCode.
    bool process(const QStringList &arguments, int *exitCode);

    // Prints "<program>: <message>" and where the help is on stderr; returns
    // usageExitCode. For the checks a program makes after parsing too.
    int refuse(const QString &message) const;

private:
    QString m_program;
    QString m_helpCommand;
    QStringList m_usage;
    QString m_description;
    QList<QPair<QString, QList<QPair<QString, QString>>>> m_sections;
    QString m_notes;
    QList<CommandLineOption> m_options;
    QCommandLineParser m_parser;
    QStringList m_arguments;
};

// Writes text to a C stream in the local encoding.
void printText(FILE *stream, const QString &text);

} // namespace Zemv
