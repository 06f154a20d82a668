#pragma once

#include <QStyledItemDelegate>

namespace Zemv {

class ConditionList;

// Draws the condition wizard's grid rows: each row is one condition, shown
// as the coloured segments ConditionGridRow computes, indented by its level,
// on silver when selected and white otherwise.
class ConditionGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ConditionGridDelegate(const ConditionList *list, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const ConditionList *m_list;
};

} // namespace Zemv
