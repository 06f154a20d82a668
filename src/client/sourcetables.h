#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

class TableList;

// The entries of the report window's source-table list: the configured table
// names from position 0 upwards, stopping at the first name that is empty
// after trimming blanks (at most 50), then "<CustomQuery>". A definition's
// TableNumber is a position in this list.
namespace SourceTables {

inline const QString customQueryText = QStringLiteral("<CustomQuery>");

QStringList entries(const TableList &tables);
// Number of configured tables shown; also the position of "<CustomQuery>".
int configuredCount(const TableList &tables);
inline int customQueryPosition(const TableList &tables) { return configuredCount(tables); }
// Whether a position selects an entry of the list (0 .. configuredCount).
bool isValidPosition(const TableList &tables, int position);

} // namespace SourceTables
} // namespace Zemv
