// The custom SQL check as each server reads a statement: any text must be
// accepted or refused with a reason, and the reading of quotes and comments
// must be stable: blanking what was read as quoted text or comment changes
// nothing in a second reading (else the reading depends on what it blanked).

#include "fuzzcommon.h"

#include "data/dialect.h"
#include "data/readonlysql.h"
#include "data/sqlparamscanner.h"

#include <cstdlib>

using namespace Zemv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = ZemvFuzz::text(data, size);
    for (const int dbType : {int(DbType::MySQL), int(DbType::PostgreSQL), int(DbType::SQLite), int(DbType::Microsoft)}) {
        for (const bool backslashes : {false, true}) {
            const SqlParamScanner::Syntax syntax = SqlParamScanner::syntaxFor(dbType, backslashes);
            const QString code = SqlParamScanner::codeOnly(text, syntax);
            if (code.size() != text.size())
                std::abort();
            // On MySQL "--'x'" is minus minus a string: blanked, the string
            // leaves "--" before a blank, which reads as a comment. Only
            // that may read differently the second time.
            if (!syntax.testFlag(SqlParamScanner::MySqlComments) && SqlParamScanner::codeOnly(code, syntax) != code)
                std::abort();
            const Status checked = ReadOnlySql::check(text, syntax);
            if (!checked && checked.errorString().isEmpty())
                std::abort();
        }
    }
    return 0;
}
