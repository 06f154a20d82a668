// The comma text: split and join; joining what was split and splitting again
// gives the same items (but an empty last one).

#include "fuzzcommon.h"

#include "core/commatext.h"

#include <cstdlib>

using namespace Zemv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList items = CommaText::split(ZemvFuzz::text(data, size));
    const QStringList again = CommaText::split(CommaText::join(items));
    // The stored form drops an empty last item (files written so rely on it).
    if (items.size() > 1 && items.last().isEmpty())
        items.removeLast();
    if (again != items)
        std::abort();
    // A few lookups reach the name matching; one per item would make the
    // target quadratic in the number of items.
    for (qsizetype i = 0; i < items.size() && i < 8; ++i)
        CommaText::value(items, CommaText::nameOf(items.at(i)));
    if (!items.isEmpty())
        CommaText::value(items, CommaText::nameOf(items.last()));
    return 0;
}
