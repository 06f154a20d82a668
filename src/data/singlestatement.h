#pragma once

#include <QString>

#include "core/result.h"

namespace Zemv {

class DSN;

// Has the server itself parse `sql` (placeholders already in its form) as one
// prepared statement on the data source's connection, without running it:
// MariaDB and PostgreSQL refuse more than one statement there, whatever the
// text check made of the quotes and comments. Other drivers: nothing to ask
// (SQLite's backend compiles each statement itself).
Status checkSingleStatement(DSN *dataSource, const QString &sql);

} // namespace Zemv
