/*
 * Paints each condition row itself: first a plain background, then the row's coloured text
 * segments from ConditionGridRow, laid left to right from an indent set by the condition's level.
 */
#include "conditiongriddelegate.h"

#include "query/conditiongridrow.h"
#include "query/conditionlist.h"

#include <QPainter>

namespace Zemv {

ConditionGridDelegate::ConditionGridDelegate(const ConditionList *list, QObject *parent)
    : QStyledItemDelegate(parent), m_list(list)
{
}

void ConditionGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QRect cell = option.rect;
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(cell, selected ? ConditionGridRow::selectedFill : ConditionGridRow::normalFill);
    const Condition *c = m_list->getAt(index.row());
    // When the list has no condition for the row, only the background is drawn.
    if (c) {
        painter->setFont(option.font);
        const QFontMetrics metrics(option.font);
        int x = cell.left() + ConditionGridRow::startX(c->level());
        for (const ConditionGridSegment &segment : ConditionGridRow::segments(*m_list, index.row())) {
            const int width = metrics.horizontalAdvance(segment.text);
            painter->setPen(segment.color);
            painter->drawText(QRect(x, cell.top(), width + 1, cell.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              segment.text);
            // The next segment starts after this text plus its gap; 40 px of text and a gap of 4
            // put it 44 px further on.
            x += width + segment.gapAfter;
        }
    }
    painter->restore();
}

QSize ConditionGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Row height follows the font, so 13 px text gives 19 px rows.
    size.setHeight(QFontMetrics(option.font).height() + 6);
    return size;
}

} // namespace Zemv
