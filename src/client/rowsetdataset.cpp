/*
 * Lets the report engine walk a query's fetched rows through the DataSet cursor, with an optional
 * master-detail filter. setMaster keeps only the usable column pairs. Each first() decides whether
 * the walk is filtered and, if so, takes the matching row numbers from visibleRows() into m_rows.
 * next(), eof() and recordNo() then step through that list by index, seeking the query to each
 * row. Unfiltered calls go straight to the query's own cursor.
 */
#include "rowsetdataset.h"

#include "data/query.h"
#include "data/rowset.h"

namespace Zemv {

RowSetDataSet::RowSetDataSet() = default;
RowSetDataSet::~RowSetDataSet() = default;

// The row list and position belong to the old query, so they are dropped here; the filter is
// worked out again at the next first().
void RowSetDataSet::setQuery(Query *query)
{
    m_query = query;
    m_rows.clear();
    m_position = 0;
    m_filtered = false;
}

bool RowSetDataSet::hasData() const
{
    return m_query && m_query->isActive();
}

// m_matchNothing only counts when there is a master, so clearing the master also clears it.
void RowSetDataSet::setMaster(const RowSetDataSet *master, const QList<ColumnPair> &pairs, bool matchNothing)
{
    m_master = master;
    m_matchNothing = master && matchNothing;
    m_pairs.clear();
    // A plain pair needs both columns; a literal pair needs exactly one. For example, {master 2,
    // detail -1, literal "A"} is kept, while {master 2, detail 3, literal "A"} and {-1, -1,
    // literal "A"} are dropped.
    for (const ColumnPair &p : pairs)
        if (p.hasLiteral ? (p.masterColumn >= 0) != (p.detailColumn >= 0)
                         : p.masterColumn >= 0 && p.detailColumn >= 0)
            m_pairs.append(p);
}

void RowSetDataSet::clearMaster()
{
    m_master = nullptr;
    m_matchNothing = false;
    m_pairs.clear();
    m_filtered = false;
}

int RowSetDataSet::currentRow() const
{
    // In a filtered walk this also gives -1 once the position has passed the last matching row.
    if (!hasData() || eof())
        return -1;
    return m_query->at();
}

QList<int> RowSetDataSet::visibleRows() const
{
    if (!hasData())
        return {};
    const RowSet &rows = m_query->rowSet();
    auto allRows = [&rows] {
        QList<int> all(rows.rowCount());
        for (int i = 0; i < all.size(); ++i)
            all[i] = i;
        return all;
    };
    if (m_matchNothing)
        return {};
    if (!m_master || m_pairs.isEmpty())
        return allRows();
    const int masterRow = m_master->currentRow();
    // When the master is at its end or has no data, there is no current master row, so no detail
    // row can match.
    if (masterRow < 0 || !m_master->hasData())
        return {};
    const RowSet &masterRows = m_master->m_query->rowSet();
    QList<int> columns;
    QStringList values;
    for (const ColumnPair &p : m_pairs) {
        // A pair whose column lies beyond either row set is skipped. If every pair is skipped, all
        // rows are visited.
        if (p.detailColumn >= rows.columnCount() || p.masterColumn >= masterRows.columnCount())
            continue;
        if (p.hasLiteral && p.masterColumn >= 0) {
            // A fixed value on the master side admits all or none of the rows.
            if (masterRows.text(masterRow, p.masterColumn).trimmed() != p.literal.trimmed())
                return {};
            continue;
        }
        columns.append(p.detailColumn);
        // A detail-side literal is compared as it stands. Otherwise the value is the master's text
        // in its current row for that column.
        values.append(p.hasLiteral ? p.literal : masterRows.text(masterRow, p.masterColumn));
    }
    if (columns.isEmpty())
        return allRows();
    return rows.findRows(columns, values);
}

int RowSetDataSet::fieldCount() const
{
    return m_query ? m_query->fieldCount() : 0;
}

DataField RowSetDataSet::field(int index) const
{
    if (!m_query || index < 0 || index >= m_query->fieldCount())
        return {};
    const RowSet::Column &c = m_query->field(index);
    DataField f;
    f.name = c.name;
    f.type = c.fieldType;
    f.size = c.size;
    return f;
}

int RowSetDataSet::fieldIndex(const QString &name) const
{
    return m_query ? m_query->fieldIndex(name) : -1;
}

void RowSetDataSet::first()
{
    m_position = 0;
    // Filtering is decided here and kept until the next first(), so next() and eof() follow the
    // same mode as the walk that began.
    m_filtered = m_master && (m_matchNothing || !m_pairs.isEmpty());
    if (!hasData())
        return;
    if (m_filtered) {
        // The matching rows are taken once per first(), so moving the master afterwards does not
        // change this walk. An empty list leaves the query's cursor where it was, and eof() is
        // then true at once.
        m_rows = visibleRows();
        if (!m_rows.isEmpty())
            m_query->seek(m_rows.first());
        return;
    }
    m_rows.clear();
    m_query->first();
}

void RowSetDataSet::next()
{
    if (!hasData())
        return;
    if (m_filtered) {
        // The position stops at m_rows.size(), so extra next() calls at the end keep eof() true
        // instead of running past the list.
        if (m_position < m_rows.size())
            ++m_position;
        if (m_position < m_rows.size())
            m_query->seek(m_rows.at(m_position));
        return;
    }
    m_query->next();
}

bool RowSetDataSet::eof() const
{
    if (!hasData())
        return true;
    if (m_filtered)
        return m_position >= m_rows.size();
    return m_query->eof();
}

QVariant RowSetDataSet::value(int field) const
{
    return m_query ? m_query->value(field) : QVariant();
}

int RowSetDataSet::recordNo() const
{
    if (!hasData())
        return -1;
    // When filtered, this is the index in the matching list, not the row-set row. For example,
    // with matches {4, 9}, after one next() recordNo() is 1 while currentRow() is 9.
    return m_filtered ? m_position : m_query->at();
}

} // namespace Zemv
