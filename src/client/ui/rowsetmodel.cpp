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
    endResetModel();
}

int RowSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_query ? 0 : m_query->rowSet().rowCount();
}

int RowSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_query ? 0 : m_query->rowSet().columnCount();
}

QVariant RowSetModel::data(const QModelIndex &index, int role) const
{
    if (!m_query || !index.isValid())
        return {};
    const RowSet &rows = m_query->rowSet();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return rows.text(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const int type = rows.column(index.column()).fieldType;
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
    return section + 1;
}

int RowSetModel::suggestedCharacters(int column) const
{
    if (!m_query || column < 0 || column >= m_query->rowSet().columnCount())
        return 10;
    const RowSet::Column &c = m_query->rowSet().column(column);
    int chars = 10;
    switch (c.fieldType) {
    case FieldType::String:
        chars = c.size > 0 ? c.size : 20;
        break;
    case FieldType::Memo:
    case FieldType::Blob:
        chars = 40;
        break;
    case FieldType::Date:
        chars = 10;
        break;
    case FieldType::DateTime:
        chars = 19;
        break;
    case FieldType::Time:
        chars = 8;
        break;
    default:
        chars = 8;
        break;
    }
    return qBound(4, qMax(chars, int(c.name.size()) + 2), 40);
}

} // namespace Zemv
