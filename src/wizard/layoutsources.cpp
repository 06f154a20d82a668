/*
 * Collects, after a search, the data a layout is built on: the main data set, the key fields and
 * one entry per table link. A data set is taken only when it holds data and the search lists it
 * among the data sets it published; otherwise it stays null.
 */
#include "layoutsources.h"

#include "client/reportclient.h"
#include "client/rowsetdataset.h"
#include "client/sourcetables.h"
#include "data/dsn.h"
#include "data/tablelist.h"

namespace Zemv {

QString LayoutSources::masterName() const
{
    return master ? master->name() : QString();
}

QStringList LayoutSources::splitKeyFields(const QString &text)
{
    QStringList keys;
    // Parts that are empty or only spaces are dropped and the rest trimmed: " ItemID, ,Line" gives
    // ItemID and Line.
    for (const QString &k : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!k.trimmed().isEmpty())
            keys.append(k.trimmed());
    return keys;
}

LayoutSources LayoutSources::fromClient(ReportClient &client)
{
    LayoutSources s;
    ReportSearch &search = client.search();
    const TableList &tables = client.dataSource()->tableList();
    const QList<RowSetDataSet *> published = search.dataSets();
    RowSetDataSet *main = search.mainDataSet();
    if (main && main->hasData() && published.contains(main))
        s.master = main;
    s.customQuery = client.isCustomQuerySelected();
    // A custom query has no table-list entry, so its master key fields stay empty.
    if (!s.customQuery)
        s.masterKeyFields = splitKeyFields(tables.keyFields(client.definition().tableNumber()));

    const JoinedTables &links = client.definition().links();
    for (int i = 0; i < links.count(); ++i) {
        const JoinedTable *link = links.at(i);
        Detail d;
        d.tableName = link->linkedTable();
        const int number = link->tableNumber();
        // A link whose table number lies outside 0..MaxTables-1 is still appended, keeping the
        // report's order, but it has no fields, key fields or data set.
        d.hasSlot = number >= 0 && number < TableList::MaxTables;
        if (d.hasSlot) {
            const FrxTableInfo &slot = search.slot(number);
            d.fields = slot.fieldList();
            d.keyFields = splitKeyFields(tables.keyFields(number));
            // Only what the last search opened follows the main row; a slot
            // left over from an earlier search would print every row.
            RowSetDataSet *set = slot.reportDataSet();
            if (set && set->hasData() && published.contains(set))
                d.dataSet = set;
        }
        s.details.append(d);
    }
    return s;
}

} // namespace Zemv
