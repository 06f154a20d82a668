#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// What the sort order window does, without the window: the available fields,
// the sort items, a selection in each (-1 for none) and the button actions.
// Every action does nothing when its list has no selection.
class SortOrderEditor
{
public:
    // Fills both lists; selections are cleared.
    void fill(const QString &sortText, const QStringList &availableFields);

    QStringList availableFields() const { return m_available; }
    QStringList items() const { return m_items; }
    int availableSelection() const { return m_availableSelection; }
    void setAvailableSelection(int index);
    int itemSelection() const { return m_itemSelection; }
    void setItemSelection(int index);

    // Appends the selected field ascending, or selects the sort item that
    // already holds it in either direction; the available selection then
    // moves to the next field (none after the last).
    void add();
    // Deletes the selected item; the selection stays at its position, or on
    // the new last item.
    void remove();
    void makeAscending();
    void makeDescending();
    void moveUp();
    void moveDown();

    // The sort items as a sort-order text.
    QString text() const;

private:
    QStringList m_available;
    QStringList m_items;
    int m_availableSelection = -1;
    int m_itemSelection = -1;
};

} // namespace Zemv
