#pragma once

#include <QString>

#include "core/result.h"

namespace Zemv::ReadOnlySql {

// Whether a statement is exactly one query that only reads: one statement
// (a trailing ";" and comments may follow), starting with SELECT, WITH or
// VALUES, with no keyword that writes anywhere in its code (quoted texts and
// comments do not count). Refused statements never reach the server.
// mysql: the MySQL/MariaDB comment rules ("#", executable /*! ... */).
Status check(const QString &sql, bool backslashEscapes, bool mysql);

} // namespace Zemv::ReadOnlySql
