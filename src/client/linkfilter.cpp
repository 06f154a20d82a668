/*
 * Turns a link's join pairs into column-index pairs for the link filter. It collects one problem
 * text for each pair that resolves neither way, and one more when no pair is left.
 */
#include "linkfilter.h"

#include "data/joinedtables.h"
#include "data/query.h"
#include "query/linkpair.h"

namespace Zemv::LinkFilter {

MatchedPairs columnPairs(const JoinedTable &link, const Query &main, const Query &linked)
{
    MatchedPairs r;
    const auto inMain = [&main](const QString &field) { return main.fieldIndex(field) >= 0; };
    const auto inLinked = [&linked](const QString &field) { return linked.fieldIndex(field) >= 0; };
    for (const QString &line : link.pairs()) {
        const LinkPair::Resolved pair = LinkPair::resolve(link, line, inMain, inLinked);
        if (!pair.ok) {
            r.problems.append(LinkPair::problem(link, pair));
            continue;
        }
        RowSetDataSet::ColumnPair p;
        // An empty field name gives column -1 instead of a lookup in the query.
        p.masterColumn = pair.parentField.isEmpty() ? -1 : main.fieldIndex(pair.parentField);
        p.detailColumn = pair.linkedField.isEmpty() ? -1 : linked.fieldIndex(pair.linkedField);
        p.hasLiteral = pair.hasLiteral;
        p.literal = pair.literal;
        r.pairs.append(p);
    }
    r.usable = !r.pairs.isEmpty();
    // With no pair left, the caller must show no linked rows. The text tells a link with no pairs
    // at all apart from one whose every pair failed.
    if (!r.usable) {
        const QString name = link.parentTable() + QStringLiteral("=>") + link.linkedTable();
        r.problems.append(link.pairs().isEmpty()
                              ? QStringLiteral("Link %1 has no linking fields; no %2 rows are shown.")
                                    .arg(name, link.linkedTable())
                              : QStringLiteral("Link %1 has no usable linking fields; no %2 rows are shown.")
                                    .arg(name, link.linkedTable()));
    }
    return r;
}

} // namespace Zemv::LinkFilter
