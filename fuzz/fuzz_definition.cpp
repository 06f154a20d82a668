// The report definition: any ini text must read into a definition, and what
// is written from it must read back the same.

#include "fuzzcommon.h"

#include "client/reportdefinition.h"
#include "core/initext.h"
#include "data/tablelist.h"

#include <cstdio>
#include <cstdlib>

using namespace Zemv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    IniText ini;
    ini.setText(ZemvFuzz::text(data, size));
    const TableList tables;
    ReportDefinition definition(tables);
    definition.read(ini);
    IniText written;
    definition.write(written);
    ReportDefinition again(tables);
    again.read(written);
    IniText rewritten;
    again.write(rewritten);
    if (rewritten.text() != written.text()) {
        std::fprintf(stderr, "written:\n%s\nread back and written again:\n%s\n", qPrintable(written.text()),
                     qPrintable(rewritten.text()));
        std::abort();
    }
    return 0;
}
