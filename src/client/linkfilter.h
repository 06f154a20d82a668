#pragma once

#include "rowsetdataset.h"

#include <QList>
#include <QString>

namespace Zemv {

class JoinedTable;
class Query;

// The column pairs of the link filter: for every join pair of a link
// ("detail field=parent field"), the parent field in the main query and the
// detail field in the linked query, each found by the part of its name after
// the last "."; a pair with a side that is missing (or a quoted literal) is
// left out and hides no row.
namespace LinkFilter {

QString fieldPart(const QString &reference);
QList<RowSetDataSet::ColumnPair> columnPairs(const JoinedTable &link, const Query &main, const Query &linked);

} // namespace LinkFilter
} // namespace Zemv
