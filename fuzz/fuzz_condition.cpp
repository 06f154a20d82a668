// The condition text and the SQL made of it, for every database type: no
// crash, and no condition text may put a statement separator or a comment
// into the SQL outside a quoted literal or a [bracketed] name.

#include "fuzzcommon.h"

#include "data/sqlparamscanner.h"
#include "query/conditionlist.h"
#include "query/conditionsql.h"

#include <QRegularExpression>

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
    for (const int dbType : {3, 6, 7}) {
        ConditionSql sql(dbType);
        QString where;
        if (!sql.toSql(list, QStringLiteral("T"), &where))
            continue;
        // [bracketed] names are quoted identifiers: what is inside is a name
        static const QRegularExpression bracketed(QStringLiteral("\\[[^\\]]*\\]"));
        const QString code = SqlParamScanner::codeOnly(QString(where).replace(bracketed, QStringLiteral("[]")),
                                                       sql.backslashEscapes(), dbType == 3);
        if (code.contains(u';') || code.contains(QLatin1String("--")) || code.contains(QLatin1String("/*"))) {
            std::fprintf(stderr, "db type %d: %s\n", dbType, where.toUtf8().constData());
            std::abort();
        }
    }
    return 0;
}
