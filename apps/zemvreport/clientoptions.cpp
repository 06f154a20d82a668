#include "clientoptions.h"

#include "core/commandline.h"
#include "databasekind.h"

#include <QFile>

namespace ZemvReportApp {

using Zemv::CommandLine;
using Zemv::Failure;
using Zemv::Status;

void ClientOptions::declareConnection(CommandLine &cl)
{
    cl.addOptions({
        {{"base"}, "DIR", "The host's base folder (Zemvora.ini, Reports/)."},
        {{"alias"}, "NAME", "The data-source alias of the database."},
        {{"kind"}, "K", "Database kind: sqlite, mysql, postgresql, odbc, or the init record's\n"
                        "number (1, 2, or 100 + a database type code); default: the alias's driver."},
        {{"user"}, "U", "Database user."},
        {{"password-file"}, "F", "File whose first line is the database password\n"
                                 "(else the ZEMV_PASSWORD environment variable)."},
        {{"password"}, "P", {}, true},
        {{"locale"}, "NAME", "Dates and numbers of the output as NAME writes them (pt_BR, de_DE);\n"
                             "else Zemvora.ini [Options] Locale=, else LC_ALL, LC_TIME, LANG."},
    });
}

void ClientOptions::declareAnswers(CommandLine &cl)
{
    cl.addOptions({
        {{"p", "param"}, "Name=Value", "A host parameter (also answers a prompt); repeatable."},
        {{"a", "answer"}, "Prompt=Value", "Answers a prompt without passing a host parameter; repeatable."},
    });
}

Status ClientOptions::read(const CommandLine &cl)
{
    if (cl.isSet(QStringLiteral("password")))
        return Failure(QStringLiteral("a password is never given on the command line: "
                                      "use --password-file FILE or the ZEMV_PASSWORD environment variable"));
    baseFolder = cl.value(QStringLiteral("base"));
    alias = cl.value(QStringLiteral("alias"));
    user = cl.value(QStringLiteral("user"));
    passwordFile = cl.value(QStringLiteral("password-file"));
    locale = cl.value(QStringLiteral("locale"));
    if (cl.isSet(QStringLiteral("kind"))) {
        const Zemv::Result<int> k = ZemvApps::databaseKindFromText(cl.value(QStringLiteral("kind")));
        if (!k)
            return Failure(k.errorString());
        kind = k.value();
    }
    if (cl.hasOption(QStringLiteral("param"))) {
        for (const char *name : {"param", "answer"}) {
            for (const QString &v : cl.values(QLatin1String(name))) {
                if (v.indexOf(QLatin1Char('=')) <= 0)
                    return Failure(QStringLiteral("--%1 wants Name=Value, not \"%2\"").arg(QLatin1String(name), v));
                (name[0] == 'p' ? params : answers).append(v);
            }
        }
    }
    if (baseFolder.isEmpty() || alias.isEmpty())
        return Failure(QStringLiteral("--base DIR and --alias NAME are needed"));
    return {};
}

Status ClientOptions::readReportName(const QString &command, const QStringList &words)
{
    if (words.isEmpty())
        return Failure(QStringLiteral("%1 needs a report name").arg(command));
    if (words.size() > 1)
        return Failure(QStringLiteral("unexpected argument %1").arg(words.at(1)));
    reportName = words.first();
    return {};
}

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
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    *password = QString::fromUtf8(line);
    return {};
}

} // namespace ZemvReportApp
