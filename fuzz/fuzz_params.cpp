// The Params text of a report definition and the parameter scan of a custom
// statement.

#include "fuzzcommon.h"

#include "data/readonlysql.h"
#include "data/sqlparamscanner.h"
#include "query/sqlinfo.h"

#include <cstdlib>

using namespace Zemv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = ZemvFuzz::text(data, size);
    SQLInfo info;
    if (info.readParamText(text)) {
        SQLInfo again;
        if (!again.readParamText(info.paramText()) || again.paramText() != info.paramText())
            std::abort();
    }
    for (const bool bs : {false, true}) {
        if (SqlParamScanner::codeOnly(text, bs, bs).size() != text.size())
            std::abort();
        SqlParamScanner::names(text, bs);
        (void)ReadOnlySql::check(text, bs, bs);
    }
    SQLInfo scanned;
    (void)scanned.getParams(text, false);
    return 0;
}
