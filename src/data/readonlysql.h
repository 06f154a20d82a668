#pragma once

#include "data/sqlparamscanner.h"

#include <QString>

#include "core/result.h"

namespace Zemv::ReadOnlySql {

// Whether a statement is exactly one query that only reads: one statement
// (a trailing ";" and comments may follow), starting with SELECT, WITH or
// VALUES, with no keyword that writes or ends the transaction anywhere in its
// code (quoted texts and comments do not count), no MySQL executable comment
// and no NUL character. Refused statements never reach the server; the
// servers are also asked to refuse a second statement themselves (Query).
// syntax: the server's quoting and comment rules.
Status check(const QString &sql, SqlParamScanner::Syntax syntax);

} // namespace Zemv::ReadOnlySql
