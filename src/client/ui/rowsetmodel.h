#pragma once

#include <QAbstractTableModel>
#include <QFontMetrics>

namespace Zemv {

class Query;

// The data grid's model: reads the cells straight from the query's compact
// row set (no copy, no per-row objects), so a grid over 100,000 rows costs
// the row set and nothing more. The query is not owned; whoever replaces or
// destroys it resets the model first (setQuery(nullptr)).
class RowSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RowSetModel(QObject *parent = nullptr);

    Query *query() const { return m_query; }
    void setQuery(Query *query);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A column width in pixels that suits the column's type, declared size
    // and name, without looking at the rows (a grid over 100,000 rows opens
    // at once).
    int suggestedWidth(int column, const QFontMetrics &metrics) const;

private:
    Query *m_query = nullptr;
};

} // namespace Zemv
