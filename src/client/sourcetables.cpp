/*
 * Builds the source-table list from a TableList. configuredCount stops at the first blank name or
 * at TableList::MaxTables, and the custom-query entry goes after the names it counts.
 */
#include "sourcetables.h"

#include "data/tablelist.h"

namespace Zemv::SourceTables {

int configuredCount(const TableList &tables)
{
    int n = 0;
    while (n < TableList::MaxTables && !tables.tableName(n).trimmed().isEmpty())
        ++n;
    return n;
}

QStringList entries(const TableList &tables)
{
    const int n = configuredCount(tables);
    QStringList list;
    list.reserve(n + 1);
    for (int i = 0; i < n; ++i)
        list.append(tables.tableName(i));
    list.append(customQueryText);
    return list;
}

// The upper bound is inclusive because position configuredCount selects "<CustomQuery>".
bool isValidPosition(const TableList &tables, int position)
{
    return position >= 0 && position <= configuredCount(tables);
}

} // namespace Zemv::SourceTables
