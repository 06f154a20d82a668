#pragma once

#include "rowsetdataset.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Zemv {

class JoinedTable;
class Query;

// The column pairs of the link filter: each join pair read either way round
// (LinkPair), its fields looked up in the main and the linked query. A pair
// that fits neither way is left out and reported; a link that has no usable
// pair at all must show no linked rows (it could only ever show all of them,
// under every main row).
namespace LinkFilter {

struct MatchedPairs {
    QList<RowSetDataSet::ColumnPair> pairs;
    // One text per pair that could not be used, naming both sides.
    QStringList problems;
    // False when not one pair of the link can be used.
    bool usable = false;
};

MatchedPairs columnPairs(const JoinedTable &link, const Query &main, const Query &linked);

} // namespace LinkFilter
} // namespace Zemv
