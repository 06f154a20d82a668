// The comma text: split and join; joining what was split and splitting again
// gives the same items.

#include "fuzzcommon.h"

#include "core/commatext.h"

#include <cstdlib>

using namespace Zemv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList items = CommaText::split(ZemvFuzz::text(data, size));
    const QStringList again = CommaText::split(CommaText::join(items));
    if (again != items)
        std::abort();
    for (const QString &item : items)
        CommaText::value(items, CommaText::nameOf(item));
    return 0;
}
