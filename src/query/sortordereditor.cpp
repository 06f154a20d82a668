/*
 * Keeps the state of a sort order window. fill loads the items from sort-order text and clears
 * both selections. The setters clamp an index to its list, the buttons edit the items, and text()
 * writes them back.
 */
#include "sortordereditor.h"

#include "sortorder.h"

namespace Zemv {

void SortOrderEditor::fill(const QString &sortText, const QStringList &availableFields)
{
    m_items = SortOrder::items(sortText);
    m_available = availableFields;
    m_availableSelection = -1;
    m_itemSelection = -1;
}

void SortOrderEditor::setAvailableSelection(int index)
{
    m_availableSelection = index >= 0 && index < m_available.size() ? index : -1;
}

void SortOrderEditor::setItemSelection(int index)
{
    m_itemSelection = index >= 0 && index < m_items.size() ? index : -1;
}

void SortOrderEditor::add()
{
    if (m_availableSelection < 0)
        return;
    const QString field = m_available.at(m_availableSelection);
    // A field is found whether it sorts ascending or descending: "Start" selects an existing
    // "Start DESC" instead of adding a duplicate.
    int existing = int(m_items.indexOf(field));
    if (existing < 0)
        existing = int(m_items.indexOf(field + SortOrder::descMarker));
    if (existing >= 0) {
        m_itemSelection = existing;
    } else {
        m_items.append(field);
        m_itemSelection = int(m_items.size()) - 1;
    }
    // Moving past the last field gives -1 through the setter's range check.
    setAvailableSelection(m_availableSelection + 1);
}

void SortOrderEditor::remove()
{
    if (m_itemSelection < 0)
        return;
    m_items.removeAt(m_itemSelection);
    // Deleting the last item moves the selection to the new last item; an emptied list gives -1.
    if (m_itemSelection >= m_items.size())
        m_itemSelection = int(m_items.size()) - 1;
}

void SortOrderEditor::makeAscending()
{
    if (m_itemSelection >= 0)
        m_items[m_itemSelection] = SortOrder::ascending(m_items.at(m_itemSelection));
}

void SortOrderEditor::makeDescending()
{
    if (m_itemSelection >= 0)
        m_items[m_itemSelection] = SortOrder::descending(m_items.at(m_itemSelection));
}

void SortOrderEditor::moveUp()
{
    if (m_itemSelection <= 0)
        return;
    m_items.swapItemsAt(m_itemSelection, m_itemSelection - 1);
    --m_itemSelection;
}

void SortOrderEditor::moveDown()
{
    // The last item, or no selection, cannot move down.
    if (m_itemSelection < 0 || m_itemSelection >= m_items.size() - 1)
        return;
    m_items.swapItemsAt(m_itemSelection, m_itemSelection + 1);
    ++m_itemSelection;
}

QString SortOrderEditor::text() const
{
    return SortOrder::text(m_items);
}

} // namespace Zemv
