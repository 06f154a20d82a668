// The ini text: parse, read every value as each type, write back and parse
// again; the sections written must all read back.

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
    if (again.sections() != ini.sections())
        std::abort();
    return 0;
}
