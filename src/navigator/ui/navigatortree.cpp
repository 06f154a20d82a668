/*
 * A QTreeWidget tuned for the navigator. The constructor makes node texts read-only and bold,
 * keeps drag and drop within the tree, and keeps the highlight colours when the window loses
 * focus. Right clicks and context-menu requests set the current item themselves, then hand the
 * menu to the window through menuRequested. The drag handlers accept only drags that start in this
 * tree. The item being dragged is remembered on enter, and on drop the tree reports nodeDropped
 * without moving any row. NavigatorItem supplies the sort order used by sortItems.
 */
#include "navigatortree.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>

namespace Zemv {

NavigatorTree::NavigatorTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Tree"));
    setHeaderHidden(true);
    setColumnCount(1);
    // No in-place editing: renames go through the window's dialogs instead.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(DragDrop);
    // The drag is offered as a move; dropEvent later replaces it with IgnoreAction.
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // The selected node stays marked while another window has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
}

void NavigatorTree::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called for the right button, so a right press neither starts a drag
    // nor changes the selection its own way.
    if (event->button() == Qt::RightButton) {
        // Right click selects what is under the mouse, or nothing.
        QTreeWidgetItem *item = itemAt(event->position().toPoint());
        setCurrentItem(item);
        if (!item)
            clearSelection();
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void NavigatorTree::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu opened from the keyboard keeps the current selection.
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The event position is in the tree widget's coordinates, while itemAt expects viewport
        // coordinates, hence the mapFrom.
        QTreeWidgetItem *item = itemAt(viewport()->mapFrom(this, event->pos()));
        setCurrentItem(item);
        if (!item)
            clearSelection();
    }
    // Emitted for both mouse and keyboard requests. The window fills the menu for whatever is
    // selected now.
    emit menuRequested(event->globalPos());
    event->accept();
}

void NavigatorTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that start in this tree.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The item pressed to start the drag is the current one, so it is remembered here as the
    // dragged node.
    m_dragged = currentItem();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void NavigatorTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The base call draws the drop indicator and scrolls. The action is then forced back to a
    // move, so the drop stays allowed.
    QTreeWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void NavigatorTree::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // Falls back to the current item when no dragged item was recorded on enter.
    QTreeWidgetItem *dragged = m_dragged ? m_dragged : currentItem();
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // Cleared so a later drag never reuses a stale item.
    m_dragged = nullptr;
    // The drag reports no move, so the view does not remove the dragged
    // rows itself: the window moves the file and rebuilds the tree.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (dragged)
        emit nodeDropped(dragged, target);
}

bool NavigatorItem::operator<(const QTreeWidgetItem &other) const
{
    const QString a = text(0);
    const QString b = other.text(0);
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Ties are broken by plain QString comparison of UTF-16 code units. For example, A.rpt and
    // a.rpt are equal ignoring case, then 'A' (0x41) < 'a' (0x61), so A.rpt sorts first.
    return c != 0 ? c < 0 : a < b;
}

} // namespace Zemv
