/*
 * Resolves a database alias to connection settings by searching registry ini files in order.
 * searchPath() lists the candidate files. lookup() reads the first existing, loadable one that has
 * a section for the alias, converts its Driver text through parseDriver() and fills in the
 * remaining fields. An unknown driver stops the search with a failure instead of trying later
 * files.
 */
#include "aliasregistry.h"

#include "core/initext.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv {

bool AliasEntry::parseDriver(const QString &text, Driver *driver)
{
    // Trimmed and lower-cased first, so " MariaDB " maps to MySQL.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("sqlite") || t == QLatin1String("sqlite3"))
        *driver = SQLite;
    else if (t == QLatin1String("mysql") || t == QLatin1String("mariadb"))
        *driver = MySQL;
    else if (t == QLatin1String("postgresql") || t == QLatin1String("postgres") || t == QLatin1String("pgsql")
             || t == QLatin1String("psql"))
        *driver = PostgreSQL;
    else if (t == QLatin1String("odbc"))
        *driver = ODBC;
    else
        return false;
    return true;
}

QString AliasEntry::driverName(Driver driver)
{
    switch (driver) {
    case SQLite: return QStringLiteral("sqlite");
    case MySQL: return QStringLiteral("mysql");
    case PostgreSQL: return QStringLiteral("postgresql");
    // Any value not listed, ODBC included, is named "odbc".
    default: return QStringLiteral("odbc");
    }
}

QStringList AliasRegistry::searchPath(const QString &baseFolder)
{
    QStringList files;
    const QString env = qEnvironmentVariable("ZEMV_ALIASES");
    if (!env.isEmpty())
        files << env;
    if (!baseFolder.isEmpty())
        files << QDir(baseFolder).filePath(QStringLiteral("Aliases.ini"));
    QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // HOME is used only when XDG_CONFIG_HOME is unset or empty. With neither set, the per-user
    // file is left out and the system file still ends the list.
    if (xdg.isEmpty() && !qEnvironmentVariableIsEmpty("HOME"))
        xdg = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral(".config"));
    if (!xdg.isEmpty())
        files << QDir(xdg).filePath(QStringLiteral("zemvora/aliases.ini"));
    files << QStringLiteral("/etc/zemvora/aliases.ini");
    return files;
}

Result<AliasEntry> AliasRegistry::lookup(const QString &alias, const QString &baseFolder)
{
    AliasEntry found;
    found.alias = alias;
    for (const QString &file : searchPath(baseFolder)) {
        // Missing files and folders are passed over.
        if (!QFileInfo(file).isFile())
            continue;
        IniText ini;
        if (!ini.load(file) || !ini.hasSection(alias))
            continue; // an unreadable registry is skipped like a missing one
        const QString driver = ini.value(alias, QStringLiteral("Driver"));
        if (!AliasEntry::parseDriver(driver, &found.driver))
            return Failure(QStringLiteral("Alias %1 in %2 names an unknown driver \"%3\" "
                                        "(use sqlite, mysql, postgresql or odbc)")
                             .arg(alias, file, driver));
        found.file = QFileInfo(file).absoluteFilePath();
        found.database = ini.value(alias, QStringLiteral("Database")).trimmed();
        found.host = ini.value(alias, QStringLiteral("Host")).trimmed();
        found.port = ini.intValue(alias, QStringLiteral("Port"), 0);
        found.options = ini.value(alias, QStringLiteral("Options")).trimmed();
        found.user = ini.value(alias, QStringLiteral("User")).trimmed();
        found.password = ini.value(alias, QStringLiteral("Password"));
        // A relative SQLite path is joined to the registry file's folder: "data/app.db" in
        // /etc/zemvora/aliases.ini becomes /etc/zemvora/data/app.db.
        if (found.driver == AliasEntry::SQLite && !found.database.isEmpty()
            && QFileInfo(found.database).isRelative())
            found.database = QFileInfo(found.file).dir().filePath(found.database);
        return found;
    }
    // Found nowhere: an ODBC data source name (unixODBC's odbc.ini).
    found.driver = AliasEntry::ODBC;
    found.database = alias;
    return found;
}

} // namespace Zemv
