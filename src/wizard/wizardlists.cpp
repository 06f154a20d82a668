/*
 * Implements the wizard's list edits on plain string lists and row numbers. Each function checks
 * the row first, then changes the list in place through its pointer and returns the row to select
 * next, so a widget only has to mirror the result. applyGroupCheck keeps the group checks a
 * leading run, and checkedGroups reads that run back.
 */
#include "wizardlists.h"

#include "query/sortorder.h"

namespace Zemv::WizardLists {

AddResult add(const QStringList &available, int selected, QStringList *chosen, int *nextSelected)
{
    if (selected < 0 || selected >= available.size())
        return NothingSelected;
    const QString entry = available.at(selected);
    // Duplicates are found by exact text. Neither the list nor *nextSelected changes.
    if (chosen->contains(entry))
        return AlreadyThere;
    chosen->append(entry);
    *nextSelected = selected + 1 < available.size() ? selected + 1 : -1;
    return Added;
}

int remove(QStringList *chosen, int selected)
{
    if (selected < 0 || selected >= chosen->size())
        return -1;
    chosen->removeAt(selected);
    if (chosen->isEmpty())
        return -1;
    // The selection stays on the same row unless that row is now past the end. Removing row 2 from
    // [A, B, C] gives 1; removing row 0 gives 0, which is now B.
    return std::min(selected, int(chosen->size()) - 1);
}

int moveUp(QStringList *list, int selected)
{
    // Row 0, or a row out of range, is returned unchanged and the list is left alone.
    if (selected <= 0 || selected >= list->size())
        return selected;
    list->swapItemsAt(selected, selected - 1);
    return selected - 1;
}

int moveDown(QStringList *list, int selected)
{
    if (selected < 0 || selected + 1 >= list->size())
        return selected;
    list->swapItemsAt(selected, selected + 1);
    return selected + 1;
}

QStringList groupItems(const QString &sortOrderText)
{
    QStringList out;
    for (const QString &item : SortOrder::items(sortOrderText))
        out.append(SortOrder::ascending(item));
    return out;
}

QList<bool> applyGroupCheck(QList<bool> checks, int index, bool on)
{
    if (index < 0 || index >= checks.size())
        return checks;
    if (on) {
        // Only the item right after the checked run may join it.
        bool above = true;
        for (int i = 0; i < index; ++i)
            above = above && checks.at(i);
        checks[index] = above;
    } else {
        // Unchecking clears that item and every item after it: unchecking index 1 in [T, T, T]
        // gives [T, F, F].
        for (int i = index; i < checks.size(); ++i)
            checks[i] = false;
    }
    return checks;
}

QStringList checkedGroups(const QStringList &items, const QList<bool> &checks)
{
    QStringList out;
    // Reading stops at the first unchecked item or at the end of the shorter list. Checks [T, F,
    // T] give only the first item.
    for (int i = 0; i < items.size() && i < checks.size() && checks.at(i); ++i)
        out.append(items.at(i));
    return out;
}

} // namespace Zemv::WizardLists
