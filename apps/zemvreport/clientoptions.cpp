/*
 * Parses the client commands' arguments into ClientOptions, checks which options each command
 * allows, and fetches the database password. parse walks the words once with ArgumentReader,
 * stores each option's value in its field and collects the remaining words, then takes the command
 * and report name from those words and checks the combinations. The first problem ends it with a
 * Failure. password is called on its own afterwards and reads the first line of --password-file,
 * or else the ZEMV_PASSWORD variable.
 */
#include "clientoptions.h"
#include "argumentreader.h"

#include <QFile>

#include <cstdio>

namespace ZemvReportApp {

using Zemv::Failure;
using Zemv::Status;

// Prints the whole synopsis to stderr; the exit codes it lists match the ExitCode values of
// command.h.
void clientUsage()
{
    std::fprintf(stderr,
                 "usage: zemvreport --base DIR --alias NAME [--kind K] [--user U] [--password-file F] COMMAND\n"
                 "  list                          the report names, one a line\n"
                 "  run NAME [-p Name=Value]... -o FILE [--format pdf|html|csv|txt|rtf|xml]\n"
                 "                                run a report with host parameters and write it to FILE\n"
                 "                                (the format comes from FILE's extension when not given)\n"
                 "      --dialog CONTROL=VALUE    a control of the view's dialog pages (repeatable)\n"
                 "  sql NAME [-p Name=Value]...   the statements the search would open, main table first\n"
                 "  -a Prompt=Value               answer a prompt without passing a host parameter\n"
                 "Prompts are answered from -p and -a by prompt text or parameter name.\n"
                 "--kind is the init record's database kind (1, 2, or 100 + database type code);\n"
                 "without it the kind follows the alias's driver. The password is read from\n"
                 "--password-file or the ZEMV_PASSWORD environment variable, never from the command line.\n"
                 "Exit codes: 0 done, 2 usage, 3 layout, 4 data, 5 preparation, 6 output,\n"
                 "7 report not found, 8 prompt not answered, 9 start-up failed.\n");
}

Status ClientOptions::parse(const QStringList &args)
{
    // Words that are neither options nor option values, in order: the first is the command and,
    // for run and sql, the second is the report name.
    QStringList words;
    for (ArgumentReader r(args); r.next();) {
        const QString &a = r.word();
        QString v;
        if (a == QLatin1String("--base")) {
            if (!r.value(&baseFolder)) return r.failure();
        } else if (a == QLatin1String("--alias")) {
            if (!r.value(&alias)) return r.failure();
        } else if (a == QLatin1String("--user")) {
            if (!r.value(&user)) return r.failure();
        } else if (a == QLatin1String("--password-file")) {
            if (!r.value(&passwordFile)) return r.failure();
        } else if (a == QLatin1String("--password") || a.startsWith(QLatin1String("--password="))) {
            return Failure(QStringLiteral("a password is never given on the command line: "
                                    "use --password-file FILE or the ZEMV_PASSWORD environment variable"));
        } else if (a == QLatin1String("--kind")) {
            if (!r.value(&v)) return r.failure();
            bool ok = false;
            kind = v.toInt(&ok);
            // Zero and negatives are refused, so the field's default 0 can only mean that the kind
            // follows the alias's driver; "abc" fails toInt and is refused too.
            if (!ok || kind <= 0)
                return Failure(QStringLiteral("--kind wants a positive number (1, 2, or 100 + a database type code)"));
        } else if (a == QLatin1String("-p") || a == QLatin1String("--param") || a == QLatin1String("-a")
                   || a == QLatin1String("--answer")) {
            if (!r.value(&v)) return r.failure();
            // indexOf gives -1 for "Name" and 0 for "=x", so both lack a name and are refused;
            // "Name=Bob" gives 4 and passes.
            if (v.indexOf(QLatin1Char('=')) <= 0)
                return Failure(QStringLiteral("%1 wants Name=Value, not \"%2\"").arg(a, v));
            (a.startsWith(QLatin1String("-p")) || a == QLatin1String("--param") ? params : answers).append(v);
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!r.value(&output)) return r.failure();
        } else if (a == QLatin1String("--format")) {
            if (!r.value(&format)) return r.failure();
        } else if (a == QLatin1String("--dialog")) {
            if (!r.value(&v) || v.indexOf(QLatin1Char('=')) <= 0) return Failure(QStringLiteral("--dialog wants CONTROL=VALUE"));
            dialogValues.append(v);
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return Failure(QStringLiteral("unknown option %1").arg(a));
        } else {
            words.append(a);
        }
    }
    if (words.isEmpty())
        return Failure(QStringLiteral("no command given (list, run or sql)"));
    // list takes no report name; run and sql take exactly one, and any word left after it is
    // refused.
    command = words.takeFirst();
    const bool named = command == QLatin1String("run") || command == QLatin1String("sql");
    if (command != QLatin1String("list") && !named)
        return Failure(QStringLiteral("unknown command \"%1\"").arg(command));
    if (named) {
        if (words.isEmpty())
            return Failure(QStringLiteral("%1 needs a report name").arg(command));
        reportName = words.takeFirst();
    }
    if (!words.isEmpty())
        return Failure(QStringLiteral("unexpected argument %1").arg(words.first()));
    // These checks run only once the command is known, so options may stand before or after it.
    if (baseFolder.isEmpty() || alias.isEmpty())
        return Failure(QStringLiteral("--base DIR and --alias NAME are needed"));
    if (command == QLatin1String("run") && output.isEmpty())
        return Failure(QStringLiteral("run needs -o FILE"));
    if (command != QLatin1String("run") && (!output.isEmpty() || !format.isEmpty()))
        return Failure(QStringLiteral("-o and --format belong to run"));
    if (command == QLatin1String("list") && (!params.isEmpty() || !answers.isEmpty()))
        return Failure(QStringLiteral("-p and -a belong to run and sql"));
    return {};
}

// The result is cleared first, so it is empty when the file cannot be read. An unset ZEMV_PASSWORD
// gives an empty password, not a failure.
Status ClientOptions::password(QString *password) const
{
    password->clear();
    if (passwordFile.isEmpty()) {
        *password = qEnvironmentVariable("ZEMV_PASSWORD");
        return {};
    }
    QFile f(passwordFile);
    if (!f.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("cannot read the password file %1: %2").arg(passwordFile, f.errorString()));
    // The first line; the line break that ends it is not part of the password.
    QByteArray line = f.readLine(4096);
    // Strips every trailing CR and LF, so a file holding "abc\r\n" gives "abc".
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    *password = QString::fromUtf8(line);
    return {};
}

} // namespace ZemvReportApp
