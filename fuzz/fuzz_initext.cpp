// The ini text: parse, write back, parse again; the second round must give
// the same text (what is written reads back as written).

#include "fuzzcommon.h"

#include "core/initext.h"

#include <cstdlib>

using namespace Zemv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    IniText ini;
    ini.setText(ZemvFuzz::text(data, size));
    const QString once = ini.text();
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            ini.intValue(section, key, 0), ini.numberValue(section, key, 0);
    IniText again;
    again.setText(once);
    if (again.text() != once)
        std::abort();
    return 0;
}
