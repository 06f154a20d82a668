#pragma once

#include "core/result.h"

#include <QString>
#include <QStringList>

namespace Zemv {

// The alias registry, which names the databases reports connect to: an ini
// file with one section per alias and the keys Driver (sqlite, mysql, postgresql, odbc), Database,
// Host, Port, Options (and optionally User, Password). The files are searched
// in order: $ZEMV_ALIASES, <base folder>/Aliases.ini,
// $XDG_CONFIG_HOME/zemvora/aliases.ini (~/.config when unset),
// /etc/zemvora/aliases.ini; the first file with a section of that name (any
// letter case) wins. An alias found nowhere is an ODBC data source name.
struct AliasEntry {
    enum Driver { SQLite, MySQL, PostgreSQL, ODBC };

    QString alias;
    Driver driver = ODBC;
    QString database;  // SQLite: file (relative to the alias file's folder); servers: database; ODBC: DSN
    QString host;
    int port = 0;      // 0: the driver's default
    QString options;   // Qt connect options, "key=value;key=value"
    QString user;
    QString password;
    QString file;      // the registry file it came from; empty for the ODBC fallback

    // "sqlite", "mysql" (also "mariadb"), "postgresql" (also "postgres",
    // "pgsql", "psql"), "odbc"; any letter case. False for anything else.
    static bool parseDriver(const QString &text, Driver *driver);
    static QString driverName(Driver driver);
};

class AliasRegistry
{
public:
    // The registry files searched for a base folder, in order (existing or not).
    static QStringList searchPath(const QString &baseFolder);
    // Looks an alias up. Fails when the section names an unknown driver; an
    // alias found nowhere gives the ODBC entry.
    static Result<AliasEntry> lookup(const QString &alias, const QString &baseFolder);
};

} // namespace Zemv
