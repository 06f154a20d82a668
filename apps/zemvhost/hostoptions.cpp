/*
 * Declares zemvhost's command-line options and turns a parsed command line into the HostOptions
 * fields that later fill the init record. declare must run on the CommandLine before it parses;
 * read then checks and copies the values, returning false with a message at the first bad one.
 */
#include "hostoptions.h"

#include "core/commandline.h"
#include "databasekind.h"

#include <QFile>

void HostOptions::declare(Zemv::CommandLine &cl)
{
    cl.setUsage({QStringLiteral("[--base DIR] [--alias NAME] [--kind K] [--run NAME [-p Name=Value]...] [OPTIONS]")});
    cl.setDescription(QStringLiteral(
        "A substitute host for the Zemvora report library: loads it, initialises it on a\n"
        "base folder and offers every export from its menus."));
    cl.addOptions({
        {{"library"}, "PATH", QStringLiteral("The report library to load (default %1).").arg(QStringLiteral(ZEMVHOST_LIBRARY))},
        {{"base"}, "DIR", "Base folder (default: the demo folder)."},
        {{"alias"}, "NAME", "Data-source alias (default ZemvDemo)."},
        {{"kind"}, "K", "Database kind: sqlite, mysql, postgresql, odbc, or the init record's\n"
                        "number (1, 2, or 100 + a database type code); default sqlite."},
        {{"user"}, "U", "Database user."},
        {{"password-file"}, "F", "File whose first line is the database password."},
        {{"server-db"}, "DB", "Database inside the server."},
        {{"run"}, "NAME", "Run this report at start."},
        {{"p"}, "Name=Value", "Host parameter for --run (repeatable)."},
    });
    cl.setNotes(QStringLiteral(
        "On your own base folder (Zemvora.ini, Reports/ and an alias in Aliases.ini):\n"
        "  zemvhost --base /srv/zemv --alias MyDb --kind postgresql --user reports --password-file pw.txt"));
}

bool HostOptions::read(const Zemv::CommandLine &cl, QString *error)
{
    // No positional arguments are taken; the first one present is named in the error.
    if (!cl.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(cl.positionalArguments().first());
        return false;
    }
    // The library path and base folder fall back to build-time defaults when not given.
    library = cl.isSet(QStringLiteral("library")) ? cl.value(QStringLiteral("library")) : QStringLiteral(ZEMVHOST_LIBRARY);
    baseFolder = cl.isSet(QStringLiteral("base")) ? cl.value(QStringLiteral("base")) : QStringLiteral(ZEMVHOST_DEMO_BASE);
    // Without --alias the field keeps its initial value.
    if (cl.isSet(QStringLiteral("alias")))
        alias = cl.value(QStringLiteral("alias"));
    if (cl.isSet(QStringLiteral("kind"))) {
        const Zemv::Result<int> kind = ZemvApps::databaseKindFromText(cl.value(QStringLiteral("kind")));
        // A bad --kind fails the whole read with the message from databaseKindFromText.
        if (!kind) {
            *error = kind.errorString();
            return false;
        }
        dbKind = kind.value();
    }
    userName = cl.value(QStringLiteral("user"));
    serverDatabase = cl.value(QStringLiteral("server-db"));
    if (cl.isSet(QStringLiteral("password-file"))) {
        QFile file(cl.value(QStringLiteral("password-file")));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the password file %1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
        // Only the first line counts, trimmed of its line break and surrounding blanks.
        password = QString::fromUtf8(file.readLine()).trimmed();
    }
    runReport = cl.value(QStringLiteral("run"));
    // Host parameters travel as comma text; a value holding a blank, comma or
    // quotation mark is quoted with inner marks doubled.
    QStringList items;
    for (const QString &p : cl.values(QStringLiteral("p"))) {
        // For example -p Status=Open and -p Note=a,b join as Status=Open,"Note=a,b", and a value
        // Say="x" travels as "Say=""x""".
        const bool quote = p.contains(QLatin1Char(' ')) || p.contains(QLatin1Char(',')) || p.contains(QLatin1Char('"'));
        items.append(quote ? QLatin1Char('"') + QString(p).replace(QLatin1String("\""), QLatin1String("\"\""))
                                 + QLatin1Char('"')
                           : p);
    }
    hostParams = items.join(QLatin1Char(','));
    return true;
}
