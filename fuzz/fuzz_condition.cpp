// The condition text and the SQL made of it, for every database type: no
// crash, and no condition text may put a statement separator or a comment
// into the SQL outside a quoted literal.

#include "fuzzcommon.h"

#include "data/sqlparamscanner.h"
#include "query/conditionlist.h"
#include "query/conditionsql.h"

#include <cstdlib>

using namespace Zemv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ConditionList list;
    if (!list.fromText(ZemvFuzz::text(data, size)))
        return 0;
    list.toText();
    list.toDisplayText();
    for (const int dbType : {3, 6, 7}) {
        ConditionSql sql(dbType);
        QString where;
        if (!sql.toSql(list, QStringLiteral("T"), &where))
            continue;
        const QString code = SqlParamScanner::codeOnly(where, sql.backslashEscapes(), dbType == 3);
        if (code.contains(u';') || code.contains(QLatin1String("--")) || code.contains(QLatin1String("/*")))
            std::abort();
    }
    return 0;
}
