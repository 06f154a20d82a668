#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Zemv {

// The list rules of the layout wizard's pages, without widgets: the
// "available / chosen" pair with Add, Remove, Move Up and Move Down, and the
// group checks that always stay a leading run of the sort order. Selections
// are row numbers, -1 for none.
namespace WizardLists {

inline const QString duplicateMessage = QStringLiteral("Field Already Exists.");

enum AddResult { NothingSelected, AlreadyThere, Added };
// Appends the selected available entry to chosen. *nextSelected is the
// available entry to select afterwards (the next one, -1 after the last);
// it is left alone unless the entry was added.
AddResult add(const QStringList &available, int selected, QStringList *chosen, int *nextSelected);
// Removes the selected entry; returns the selection afterwards (same row,
// the new last row when the last was removed, -1 when the list is empty or
// nothing was selected).
int remove(QStringList *chosen, int selected);
// Swap with the neighbour and follow the entry; at the ends or without a
// selection nothing happens. Returns the selection afterwards.
int moveUp(QStringList *list, int selected);
int moveDown(QStringList *list, int selected);

// The group list of a sort-order text: its items in order, each cut before
// its " DESC" marker.
QStringList groupItems(const QString &sortOrderText);
// The check states after the user set item `index` to `on`: a check below an
// unchecked item is undone, an uncheck clears every item below too.
QList<bool> applyGroupCheck(QList<bool> checks, int index, bool on);
// The checked leading run.
QStringList checkedGroups(const QStringList &items, const QList<bool> &checks);

} // namespace WizardLists
} // namespace Zemv
