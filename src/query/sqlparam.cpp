/*
 * Translates between a position in typeNames() and a stored type code through one four-entry
 * table, so index 2 and code 9 refer to the same choice.
 */
#include "sqlparam.h"

namespace Zemv {

namespace {
constexpr quint8 codes[] = {1, 3, 9, 11};
} // namespace

QStringList SQLParam::typeNames()
{
    return {QStringLiteral("String"), QStringLiteral("Number"), QStringLiteral("Date"),
            QStringLiteral("DateTime")};
}

int SQLParam::typeIndex(int code)
{
    for (int i = 0; i < 4; ++i) {
        if (codes[i] == code)
            return i;
    }
    return -1;
}

quint8 SQLParam::typeCode(int index)
{
    return index >= 0 && index < 4 ? codes[index] : 1;
}

} // namespace Zemv
