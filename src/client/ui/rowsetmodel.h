#pragma once

#include <QAbstractTableModel>
#include <QFontMetrics>

namespace Zemv {

class Query;

// The data grid's model: reads the cells straight from the query's compact
// row set (no copy, no per-row objects), so a grid over 100,000 rows costs
// the row set and nothing more. The query is not owned; whoever replaces or
// destroys it resets the model first (setQuery(nullptr)).
//
// A query still reading its rows (Query::canFetchMore) grows under the
// model: the model shows the rows it has announced, and syncRowCount()
// announces those that arrived since, so the view keeps its place and its
// current row while the grid fills.
class RowSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Rows a fetchMore() reads.
    static constexpr int FetchBatchRows = 200;

    explicit RowSetModel(QObject *parent = nullptr);

    Query *query() const { return m_query; }
    void setQuery(Query *query);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The query has rows still to read; the view asks for them when it is
    // scrolled to the end, and gets the next batch at once.
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // Inserts the rows the query read since the last call.
    void syncRowCount();

    // A column width in pixels that suits the column's type, declared size
    // and name, without looking at the rows (a grid over 100,000 rows opens
    // at once).
    int suggestedWidth(int column, const QFontMetrics &metrics) const;

private:
    Query *m_query = nullptr;
    int m_rowCount = 0; // the rows announced to the views
};

} // namespace Zemv
