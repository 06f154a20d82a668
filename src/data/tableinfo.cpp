/*
 * Finds a table description's field by name, ignoring case, returning the first match or null.
 */
#include "tableinfo.h"

namespace Zemv {

const FieldInfo *TableInfo::findField(const QString &name) const
{
    const QString upper = name.toUpper();
    for (const auto &f : m_fields)
        if (f->fieldName.toUpper() == upper)
            return f.get();
    return nullptr;
}

} // namespace Zemv
