#pragma once

#include "core/result.h"
#include "zemvora.h"

#include <QString>

namespace ZemvApps {

// The init record's database kind from --kind, as zemvhost and zemvreport
// read it: a driver's name (the word an alias file's Driver= uses) or the
// number itself (1, 2, or 100 + a database type code). An ODBC source gets
// the kind that keeps the dialect of the databases reached through ODBC.
inline Zemv::Result<int> databaseKindFromText(const QString &text)
{
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("sqlite"))
        return ZEMV_DBKIND_SQLITE;
    if (word == QLatin1String("mysql"))
        return ZEMV_DBKIND_MYSQL;
    if (word == QLatin1String("postgresql"))
        return ZEMV_DBKIND_POSTGRESQL;
    if (word == QLatin1String("odbc"))
        return ZEMV_DBKIND_SYBASE;
    bool ok = false;
    const int kind = word.toInt(&ok);
    if (ok && kind > 0)
        return kind;
    return Zemv::Failure(QStringLiteral("--kind wants sqlite, mysql, postgresql, odbc or a positive number "
                                        "(1, 2, or 100 + a database type code), not \"%1\"")
                             .arg(text));
}

} // namespace ZemvApps
