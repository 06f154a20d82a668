/*
 * Builds each program's command line on QCommandLineParser. addOption() keeps every declaration in
 * m_options, which drives the help text, hasOption() and takesValue(), and registers the same
 * option with the parser. parse() hands the arguments to the parser and rewords its errors;
 * process() calls parse() and then answers --help and --version. helpText() lays out usage lines,
 * description, sections, options and notes, aligning descriptions at one column.
 */
#include "commandline.h"

#include "zemvora_version.h"

#include <QRegularExpression>

namespace Zemv {

namespace {

// Where descriptions start in the help, so the names line up in a column.
constexpr int descriptionColumn = 30;

// One-letter names get one dash, longer ones two: "p" gives "-p", "base" gives "--base".
QString spelled(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// For names {"p", "param"} with value name "NAME" this gives "-p, --param NAME".
QString namesText(const CommandLineOption &option)
{
    QStringList spellings;
    for (const QString &name : option.names)
        spellings.append(spelled(name));
    QString text = spellings.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        text += QLatin1Char(' ') + option.valueName;
    return text;
}

// "  NAMES   description", later description lines under the first.
QString column(const QString &left, const QString &description)
{
    QString text = QStringLiteral("  ") + left;
    const QStringList lines = description.split(QLatin1Char('\n'));
    // Counts the two leading spaces plus a two-space gap: a 27-character left part makes 29, and
    // 31 exceeds 30, so the description starts on the next line at column 30; a 26-character one
    // is padded to 30.
    if (text.size() + 2 > descriptionColumn)
        text += QLatin1Char('\n') + QString(descriptionColumn, QLatin1Char(' '));
    else
        text = text.leftJustified(descriptionColumn);
    // split() always returns at least one entry, so an empty description leaves the left part on
    // its own line.
    text += lines.first() + QLatin1Char('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += QString(descriptionColumn, QLatin1Char(' ')) + lines.at(i) + QLatin1Char('\n');
    return text;
}

// The word of the command line that spelled an unknown option name.
QString wordFor(const QString &name, const QStringList &arguments)
{
    for (const QString &word : arguments) {
        if (!word.startsWith(QLatin1Char('-')))
            continue;
        QString bare = word;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        // Leading dashes and any "=value" are dropped before comparing, and the word is returned
        // without its value: "--colour=red" with name "colour" gives "--colour". With no match,
        // the name is spelled with dashes.
        if (bare.section(QLatin1Char('='), 0, 0) == name)
            return word.section(QLatin1Char('='), 0, 0);
    }
    return spelled(name);
}

} // namespace

CommandLine::CommandLine(const QString &program) : m_program(program), m_helpCommand(program)
{
    // Declared for every program, so they are listed in the help and process() can test them.
    addOption({{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("Show this help and exit.")});
    addOption({{QStringLiteral("version")}, {}, QStringLiteral("Show the version and exit.")});
}

void CommandLine::addSection(const QString &title, const QList<QPair<QString, QString>> &entries)
{
    m_sections.append({title, entries});
}

void CommandLine::addOption(const CommandLineOption &option)
{
    m_options.append(option);
    // An empty value name makes the parser treat the option as a switch.
    QCommandLineOption parserOption(option.names, option.description, option.valueName);
    m_parser.addOption(parserOption);
}

void CommandLine::addOptions(const QList<CommandLineOption> &options)
{
    for (const CommandLineOption &option : options)
        addOption(option);
}

bool CommandLine::hasOption(const QString &name) const
{
    for (const CommandLineOption &option : m_options)
        if (option.names.contains(name))
            return true;
    return false;
}

bool CommandLine::takesValue(const QString &word) const
{
    // A word with "=" already carries its value, so the next word is not one; an undeclared name
    // also gives false.
    if (!word.startsWith(QLatin1Char('-')) || word.contains(QLatin1Char('=')))
        return false;
    QString bare = word;
    while (bare.startsWith(QLatin1Char('-')))
        bare.remove(0, 1);
    for (const CommandLineOption &option : m_options)
        if (option.names.contains(bare))
            return !option.valueName.isEmpty();
    return false;
}

Status CommandLine::parse(const QStringList &arguments)
{
    m_arguments = arguments;
    // QCommandLineParser expects the program name first.
    if (m_parser.parse(QStringList{m_program} + arguments))
        return {};
    // Unknown options are reported before any other error, as the user typed the word.
    if (!m_parser.unknownOptionNames().isEmpty())
        return Failure(QStringLiteral("Unknown argument \"%1\"")
                           .arg(wordFor(m_parser.unknownOptionNames().first(), arguments)));
    // The parser's own texts name the option in quotes; the wording is ours,
    // so every program says it the same way.
    const QString text = m_parser.errorText();
    // The greedy match takes the text from the first quote to the last. An error such as "Missing
    // value after '--base'" becomes "--base needs a value"; for "'--once=1'" the part after "=" is
    // dropped.
    const QRegularExpressionMatch quoted = QRegularExpression(QStringLiteral("'(.*)'")).match(text);
    const QString option = quoted.hasMatch() ? quoted.captured(1) : QString();
    if (text.startsWith(QLatin1String("Missing value")))
        return Failure(QStringLiteral("%1 needs a value").arg(option));
    if (text.startsWith(QLatin1String("Unexpected value")))
        return Failure(QStringLiteral("%1 takes no value").arg(option.section(QLatin1Char('='), 0, 0)));
    // Any other error keeps the parser's own wording.
    return Failure(text);
}

bool CommandLine::isSet(const QString &name) const
{
    return m_parser.isSet(name);
}

QString CommandLine::value(const QString &name) const
{
    return m_parser.value(name);
}

QStringList CommandLine::values(const QString &name) const
{
    return m_parser.values(name);
}

QString CommandLine::helpText() const
{
    QString text;
    // Later usage lines are indented by seven spaces, the width of "Usage: ", so the program names
    // line up.
    for (qsizetype i = 0; i < m_usage.size(); ++i)
        text += (i == 0 ? QStringLiteral("Usage: ") : QStringLiteral("       ")) + m_program + QLatin1Char(' ')
              + m_usage.at(i) + QLatin1Char('\n');
    if (m_usage.isEmpty())
        text += QStringLiteral("Usage: ") + m_program + QStringLiteral(" [OPTIONS]\n");
    if (!m_description.isEmpty())
        text += QLatin1Char('\n') + m_description + QLatin1Char('\n');
    for (const auto &section : m_sections) {
        text += QLatin1Char('\n') + section.first + QStringLiteral(":\n");
        for (const auto &entry : section.second)
            text += column(entry.first, entry.second);
    }
    text += QStringLiteral("\nOptions:\n");
    for (const CommandLineOption &option : m_options)
        if (!option.hidden)
            text += column(namesText(option), option.description);
    if (!m_notes.isEmpty())
        text += QLatin1Char('\n') + m_notes + QLatin1Char('\n');
    return text;
}

QString CommandLine::versionText() const
{
    // ZEMV_VERSION_STRING has to be a string literal, joined to the space at compile time.
    return m_program + QStringLiteral(" " ZEMV_VERSION_STRING);
}

bool CommandLine::process(const QStringList &arguments, int *exitCode)
{
    // Errors come first and help comes before version, so "--help --version" prints only the help.
    if (const Status parsed = parse(arguments); !parsed) {
        *exitCode = refuse(parsed.errorString());
        return false;
    }
    if (isSet(QStringLiteral("help"))) {
        printText(stdout, helpText());
        *exitCode = 0;
        return false;
    }
    if (isSet(QStringLiteral("version"))) {
        printText(stdout, versionText() + QLatin1Char('\n'));
        *exitCode = 0;
        return false;
    }
    return true;
}

int CommandLine::refuse(const QString &message) const
{
    // The help command defaults to the program name; setHelpCommand() can name a subcommand
    // instead.
    printText(stderr,
              QStringLiteral("%1: %2\nRun \"%3 --help\" for the options.\n").arg(m_program, message, m_helpCommand));
    return usageExitCode;
}

void printText(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushed at once, so the text shows before the program exits or writes to another stream.
    std::fflush(stream);
}

} // namespace Zemv
