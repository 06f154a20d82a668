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
    // Params text that reads must write text that reads back and writes the same text again.
    if (info.readParamText(text)) {
        SQLInfo again;
        if (!again.readParamText(info.paramText()) || again.paramText() != info.paramText())
            std::abort();
    }
    for (const int dbType : {0, 3, 6, 7}) {
        // Backslash escapes are turned on only for type 3, the MySQL dialect.
        const SqlParamScanner::Syntax syntax = SqlParamScanner::syntaxFor(dbType, dbType == 3);
        // The quoted text and comments are blanked in place, so the code-only text must keep the
        // input's length.
        if (SqlParamScanner::codeOnly(text, syntax).size() != text.size())
            std::abort();
        SqlParamScanner::names(text, syntax);
        (void)ReadOnlySql::check(text, syntax);
    }
    // The result is unused; only the scan itself is under test.
    SQLInfo scanned;
    (void)scanned.getParams(text, false);
    return 0;
}
