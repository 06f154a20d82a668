#include "clientoptions.h"

#include <QFile>

#include <cstdio>

namespace ZemvReportApp {

void clientUsage()
{
    std::fprintf(stderr,
                 "usage: zemvreport --base DIR --alias NAME [--kind K] [--user U] [--password-file F] COMMAND\n"
                 "  list                          the report names, one a line\n"
                 "  run NAME [-p Name=Value]... -o FILE [--format pdf|html|csv|txt|rtf|xml]\n"
                 "                                run a report with host parameters and write it to FILE\n"
                 "                                (the format comes from FILE's extension when not given)\n"
                 "  sql NAME [-p Name=Value]...   the statements the search would open, main table first\n"
                 "  -a Prompt=Value               answer a prompt without passing a host parameter\n"
                 "Prompts are answered from -p and -a by prompt text or parameter name.\n"
                 "--kind is the init record's database kind (1, 2, or 100 + database type code);\n"
                 "without it the kind follows the alias's driver. The password is read from\n"
                 "--password-file or the ZEMV_PASSWORD environment variable, never from the command line.\n"
                 "Exit codes: 0 done, 2 usage, 3 layout, 4 data, 5 preparation, 6 output,\n"
                 "7 report not found, 8 prompt not answered, 9 start-up failed.\n");
}

bool ClientOptions::parse(const QStringList &args, QString *error)
{
    QStringList words;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        auto value = [&](QString *out) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            *out = args.at(++i);
            return true;
        };
        QString v;
        if (a == QLatin1String("--base")) {
            if (!value(&baseFolder)) return false;
        } else if (a == QLatin1String("--alias")) {
            if (!value(&alias)) return false;
        } else if (a == QLatin1String("--user")) {
            if (!value(&user)) return false;
        } else if (a == QLatin1String("--password-file")) {
            if (!value(&passwordFile)) return false;
        } else if (a == QLatin1String("--password") || a.startsWith(QLatin1String("--password="))) {
            *error = QStringLiteral("a password is never given on the command line: "
                                    "use --password-file FILE or the ZEMV_PASSWORD environment variable");
            return false;
        } else if (a == QLatin1String("--kind")) {
            if (!value(&v)) return false;
            bool ok = false;
            kind = v.toInt(&ok);
            if (!ok || kind <= 0) {
                *error = QStringLiteral("--kind wants a positive number (1, 2, or 100 + a database type code)");
                return false;
            }
        } else if (a == QLatin1String("-p") || a == QLatin1String("--param") || a == QLatin1String("-a")
                   || a == QLatin1String("--answer")) {
            if (!value(&v)) return false;
            if (v.indexOf(QLatin1Char('=')) <= 0) {
                *error = QStringLiteral("%1 wants Name=Value, not \"%2\"").arg(a, v);
                return false;
            }
            (a.startsWith(QLatin1String("-p")) || a == QLatin1String("--param") ? params : answers).append(v);
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!value(&output)) return false;
        } else if (a == QLatin1String("--format")) {
            if (!value(&format)) return false;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *error = QStringLiteral("unknown option %1").arg(a);
            return false;
        } else {
            words.append(a);
        }
    }
    if (words.isEmpty()) {
        *error = QStringLiteral("no command given (list, run or sql)");
        return false;
    }
    command = words.takeFirst();
    const bool named = command == QLatin1String("run") || command == QLatin1String("sql");
    if (command != QLatin1String("list") && !named) {
        *error = QStringLiteral("unknown command \"%1\"").arg(command);
        return false;
    }
    if (named) {
        if (words.isEmpty()) {
            *error = QStringLiteral("%1 needs a report name").arg(command);
            return false;
        }
        reportName = words.takeFirst();
    }
    if (!words.isEmpty()) {
        *error = QStringLiteral("unexpected argument %1").arg(words.first());
        return false;
    }
    if (baseFolder.isEmpty() || alias.isEmpty()) {
        *error = QStringLiteral("--base DIR and --alias NAME are needed");
        return false;
    }
    if (command == QLatin1String("run") && output.isEmpty()) {
        *error = QStringLiteral("run needs -o FILE");
        return false;
    }
    if (command != QLatin1String("run") && (!output.isEmpty() || !format.isEmpty())) {
        *error = QStringLiteral("-o and --format belong to run");
        return false;
    }
    if (command == QLatin1String("list") && (!params.isEmpty() || !answers.isEmpty())) {
        *error = QStringLiteral("-p and -a belong to run and sql");
        return false;
    }
    return true;
}

bool ClientOptions::password(QString *password, QString *error) const
{
    password->clear();
    if (passwordFile.isEmpty()) {
        *password = qEnvironmentVariable("ZEMV_PASSWORD");
        return true;
    }
    QFile f(passwordFile);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the password file %1: %2").arg(passwordFile, f.errorString());
        return false;
    }
    // The first line; the line break that ends it is not part of the password.
    QByteArray line = f.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    *password = QString::fromUtf8(line);
    return true;
}

} // namespace ZemvReportApp
