#pragma once

// Statements the benchmarks run to build their data, for those that link the
// data layer.

#include "data/dsn.h"
#include "data/query.h"

#include <QString>

#include <cstdio>

namespace ZemvBench {

// Runs a statement that returns no rows; prints the statement and the reason
// when it fails.
inline bool exec(Zemv::DSN &dsn, const QString &sql)
{
    Zemv::Query q(&dsn);
    q.setStatement(sql);
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql.left(200)), qPrintable(q.errorString()));
    return false;
}

} // namespace ZemvBench
