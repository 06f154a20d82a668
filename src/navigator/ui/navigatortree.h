#pragma once

#include <QTreeWidget>

namespace Zemv {

// The navigator's tree view: read-only node texts, sorted by text, a right
// click selects the node under the mouse (or nothing), the selection stays
// visible without focus, and nodes can be dragged onto other nodes of the
// same tree. What a drop means is left to the window: the tree itself never
// moves its nodes.
class NavigatorTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit NavigatorTree(QWidget *parent = nullptr);

signals:
    // A node of this tree was dropped on `target` (null: on empty space).
    void nodeDropped(QTreeWidgetItem *dragged, QTreeWidgetItem *target);
    // A right click selected `item` (or nothing) and asks for the menu.
    void menuRequested(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QTreeWidgetItem *m_dragged = nullptr;
};

// A tree node that sorts by its text without regard to letter case (then
// with it), the same on every machine whatever the locale.
class NavigatorItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override;
};

} // namespace Zemv
