#include "hostoptions.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

bool HostOptions::parse(const QStringList &arguments, QString *error, bool *helpShown)
{
    *helpShown = false;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A substitute host for the Zemvora report library: loads it, initialises it on a\n"
        "base folder and offers every export from its menus."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption libraryOpt(QStringLiteral("library"), QStringLiteral("The report library to load."),
                                        QStringLiteral("PATH"), QStringLiteral(ZEMVHOST_LIBRARY));
    const QCommandLineOption baseOpt(QStringLiteral("base"), QStringLiteral("Base folder (default: the demo folder)."),
                                     QStringLiteral("DIR"), QStringLiteral(ZEMVHOST_DEMO_BASE));
    const QCommandLineOption aliasOpt(QStringLiteral("alias"), QStringLiteral("Data-source alias (default ZemvDemo)."),
                                      QStringLiteral("NAME"), alias);
    const QCommandLineOption kindOpt(QStringLiteral("kind"),
                                     QStringLiteral("Database kind of the init record (default 106, SQLite)."),
                                     QStringLiteral("K"), QString::number(dbKind));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("U"));
    const QCommandLineOption passwordOpt(QStringLiteral("password-file"),
                                         QStringLiteral("File whose first line is the database password."),
                                         QStringLiteral("F"));
    const QCommandLineOption serverDbOpt(QStringLiteral("server-db"),
                                         QStringLiteral("Database inside the server."), QStringLiteral("DB"));
    const QCommandLineOption runOpt(QStringLiteral("run"), QStringLiteral("Run this report at start."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption paramOpt(QStringLiteral("p"), QStringLiteral("Host parameter for --run (repeatable)."),
                                      QStringLiteral("Name=Value"));
    parser.addOptions({help, libraryOpt, baseOpt, aliasOpt, kindOpt, userOpt, passwordOpt, serverDbOpt, runOpt,
                       paramOpt});
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        *helpShown = true;
        return true;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return false;
    }
    library = parser.value(libraryOpt);
    baseFolder = parser.value(baseOpt);
    alias = parser.value(aliasOpt);
    bool ok = false;
    dbKind = parser.value(kindOpt).toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("--kind needs a number");
        return false;
    }
    userName = parser.value(userOpt);
    serverDatabase = parser.value(serverDbOpt);
    if (parser.isSet(passwordOpt)) {
        QFile file(parser.value(passwordOpt));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the password file %1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
        password = QString::fromUtf8(file.readLine()).trimmed();
    }
    runReport = parser.value(runOpt);
    // Host parameters travel as comma text; a value holding a blank, comma or
    // quotation mark is quoted with inner marks doubled.
    QStringList items;
    for (const QString &p : parser.values(paramOpt)) {
        const bool quote = p.contains(QLatin1Char(' ')) || p.contains(QLatin1Char(',')) || p.contains(QLatin1Char('"'));
        items.append(quote ? QLatin1Char('"') + QString(p).replace(QLatin1String("\""), QLatin1String("\"\""))
                                 + QLatin1Char('"')
                           : p);
    }
    hostParams = items.join(QLatin1Char(','));
    return true;
}
