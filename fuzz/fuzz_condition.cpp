// The condition text and the SQL made of it, for every database type: no
// crash, and no condition text may put a statement separator, a comment or a
// NUL (which ends the statement in the client libraries) into the SQL outside
// what the server reads as a quoted literal or name.

#include "fuzzcommon.h"

#include "data/sqlparamscanner.h"
#include "query/conditionlist.h"
#include "query/conditionsql.h"

#include <cstdio>
#include <cstdlib>

using namespace Zemv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ConditionList list;
    if (!list.fromText(ZemvFuzz::text(data, size)))
        return 0;
    list.toText();
    list.toDisplayText();
    for (const int dbType : {0, 3, 6, 7}) {
        ConditionSql sql(dbType);
        QString where;
        if (!sql.toSql(list, QStringLiteral("T"), &where))
            continue;
        const QString code = SqlParamScanner::codeOnly(where, SqlParamScanner::syntaxFor(dbType, sql.backslashEscapes()));
        if (code.contains(u';') || code.contains(QLatin1String("--")) || code.contains(QLatin1String("/*"))
            || where.contains(QChar(0))) {
            std::fprintf(stderr, "db type %d: %s\n", dbType, where.toUtf8().constData());
            std::abort();
        }
    }
    return 0;
}
