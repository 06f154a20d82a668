#pragma once

#include "report/datasets/dataset.h"

#include <QList>

namespace Zemv {

class Query;

// Publishes the rows a query fetched (its compact RowSet) to the report
// engine under a name, without copying them. The cursor is the query's own,
// so the grid, the engine and the link filter agree on the current row.
//
// A linked (detail) data set follows a master: at every first() it visits
// only the rows whose detail columns, as text trimmed of blanks, equal the
// master's current row on every column pair. The lookup goes through the row
// set's index on those columns, not a scan per master row.
class RowSetDataSet : public DataSet
{
public:
    // A detail column that must equal a master column; or, with hasLiteral,
    // one column (detail or master) that must hold a fixed value.
    struct ColumnPair {
        int masterColumn = -1;
        int detailColumn = -1;
        bool hasLiteral = false;
        QString literal;
    };

    RowSetDataSet();
    ~RowSetDataSet() override;

    // The query published (not owned); null publishes no fields and no rows.
    void setQuery(Query *query);
    Query *query() const { return m_query; }
    bool hasData() const;

    // Only the master's matching rows are visited; pairs with a column of -1
    // are ignored, and no valid pair visits every row, unless matchNothing
    // is set: a link that cannot be followed then shows no row at all.
    void setMaster(const RowSetDataSet *master, const QList<ColumnPair> &pairs, bool matchNothing = false);
    void clearMaster();
    const RowSetDataSet *master() const { return m_master; }
    QList<ColumnPair> columnPairs() const { return m_pairs; }

    // Row of the row set under the cursor; -1 at the end or without data.
    int currentRow() const;
    // The rows first() would visit now (all rows without a master).
    QList<int> visibleRows() const;

    int fieldCount() const override;
    DataField field(int index) const override;
    int fieldIndex(const QString &name) const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(int field) const override;
    int recordNo() const override;

private:
    Query *m_query = nullptr;
    const RowSetDataSet *m_master = nullptr;
    QList<ColumnPair> m_pairs;
    bool m_matchNothing = false;
    QList<int> m_rows;   // the master's matching rows, when filtered
    int m_position = 0;  // index into m_rows (filtered) or row number
    bool m_filtered = false;
};

} // namespace Zemv
