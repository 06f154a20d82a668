#include "linkfilter.h"

#include "core/commatext.h"
#include "data/joinedtables.h"
#include "data/query.h"

namespace Zemv::LinkFilter {

QString fieldPart(const QString &reference)
{
    const int dot = int(reference.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? reference : reference.mid(dot + 1);
}

QList<RowSetDataSet::ColumnPair> columnPairs(const JoinedTable &link, const Query &main, const Query &linked)
{
    QList<RowSetDataSet::ColumnPair> pairs;
    for (const QString &line : link.pairs()) {
        // "detail field=parent field"; a quoted literal names no column and
        // is therefore ignored like any other missing field.
        const QString detail = fieldPart(CommaText::nameOf(line).trimmed());
        const QString parent = fieldPart(CommaText::valueOf(line).trimmed());
        RowSetDataSet::ColumnPair p;
        p.masterColumn = parent.isEmpty() ? -1 : main.fieldIndex(parent);
        p.detailColumn = detail.isEmpty() ? -1 : linked.fieldIndex(detail);
        if (p.masterColumn >= 0 && p.detailColumn >= 0)
            pairs.append(p);
    }
    return pairs;
}

} // namespace Zemv::LinkFilter
