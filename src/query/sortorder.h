#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// The sort-order text: the sort items as comma text, first item sorting first.
// An item is a field name, followed by " DESC" when it sorts descending; since
// that marker holds a blank, descending items are always quoted.
namespace SortOrder {

inline const QString descMarker = QStringLiteral(" DESC");

QStringList items(const QString &sortText);
QString text(const QStringList &items);

bool isDescending(const QString &item);
// The item without its marker (cut before the first " DESC").
QString ascending(const QString &item);
// The item with the marker (unchanged when it already has one).
QString descending(const QString &item);

// The order text a search hands to its table descriptor: the items joined by
// "," with no quotation marks, e.g. Sched.ItemID,Sched.Start DESC. The
// descriptor qualifies and checks each item before it becomes ORDER BY.
QString orderText(const QString &sortText);

} // namespace SortOrder
} // namespace Zemv
