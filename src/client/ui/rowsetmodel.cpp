/*
 * Serves grid cells straight from a Query's row set. setQuery resets the model for a new query,
 * and fetchMore asks the query for the next batch when the view reaches the end. syncRowCount
 * turns growth of the row set into row insertions. Views see m_rowCount, not the row set's live
 * count, so rows read elsewhere stay hidden until syncRowCount runs.
 */
#include "rowsetmodel.h"

#include "data/fieldtype.h"
#include "data/query.h"

namespace Zemv {

RowSetModel::RowSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void RowSetModel::setQuery(Query *query)
{
    beginResetModel();
    m_query = query;
    // A null query gives zero rows, and columnCount gives zero columns as well.
    m_rowCount = query ? query->rowSet().rowCount() : 0;
    endResetModel();
}

void RowSetModel::syncRowCount()
{
    const int now = m_query ? m_query->rowSet().rowCount() : 0;
    // Growth becomes an insertion of just the new rows: going from 200 announced rows to 350 read
    // inserts rows 200 to 349. A shrink cannot be described that way, so it resets the model.
    if (now > m_rowCount) {
        beginInsertRows({}, m_rowCount, now - 1);
        m_rowCount = now;
        endInsertRows();
    } else if (now < m_rowCount) {
        beginResetModel();
        m_rowCount = now;
        endResetModel();
    }
}

bool RowSetModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the top level can fetch; the table has no child rows.
    return !parent.isValid() && m_query && m_query->canFetchMore();
}

void RowSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // A few screenfuls: the end of the grid is never empty for long.
    m_query->fetchMore(FetchBatchRows);
    syncRowCount();
}

int RowSetModel::rowCount(const QModelIndex &parent) const
{
    // Returns the announced count, which can lag behind the query's own row count.
    return parent.isValid() || !m_query ? 0 : m_rowCount;
}

int RowSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_query ? 0 : m_query->rowSet().columnCount();
}

QVariant RowSetModel::data(const QModelIndex &index, int role) const
{
    // The index is checked against the live row count, so an index past the rows read gives no
    // data.
    if (!m_query || !index.isValid() || index.row() >= m_query->rowSet().rowCount())
        return {};
    const RowSet &rows = m_query->rowSet();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return rows.text(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const int type = rows.column(index.column()).fieldType;
        // Booleans count as numeric in FieldType but stay left-aligned like text.
        const bool number = FieldType::isNumeric(type) && type != FieldType::Boolean;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_query)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section < m_query->rowSet().columnCount() ? m_query->rowSet().column(section).name : QVariant();
    // Vertical headers number rows from 1.
    return section + 1;
}

int RowSetModel::suggestedWidth(int column, const QFontMetrics &metrics) const
{
    // An unknown column gets the width of ten digits.
    if (!m_query || column < 0 || column >= m_query->rowSet().columnCount())
        return metrics.horizontalAdvance(QStringLiteral("0000000000"));
    const RowSet::Column &c = m_query->rowSet().column(column);
    // A sample of what the column shows, measured in the grid's font.
    QString sample;
    switch (c.fieldType) {
    case FieldType::String:
        // A string sample follows the declared size clamped to 4 through 28 characters, or 20 when
        // no size is declared: size 50 gives 28, and size 2 gives 4.
        sample = QString(qBound(4, c.size > 0 ? c.size : 20, 28), QLatin1Char('n'));
        break;
    case FieldType::Memo:
    case FieldType::Blob:
        sample = QString(32, QLatin1Char('n'));
        break;
    case FieldType::Date:
        sample = QStringLiteral("0000-00-00");
        break;
    case FieldType::DateTime:
        sample = QStringLiteral("0000-00-00 00:00:00");
        break;
    case FieldType::Time:
        sample = QStringLiteral("00:00:00");
        break;
    case FieldType::Boolean:
        sample = QStringLiteral("False");
        break;
    default:
        sample = QStringLiteral("0000000");
        break;
    }
    const int header = metrics.horizontalAdvance(c.name) + 16;
    // The wider of the name plus 16 px and the sample plus 12 px wins, so a long column name
    // widens the column.
    return qMax(header, metrics.horizontalAdvance(sample) + 12);
}

} // namespace Zemv
