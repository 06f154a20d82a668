#include "sortorder.h"

#include "core/commatext.h"

namespace Zemv::SortOrder {

QStringList items(const QString &sortText)
{
    return CommaText::split(sortText);
}

QString text(const QStringList &items)
{
    return CommaText::join(items);
}

bool isDescending(const QString &item)
{
    return item.contains(descMarker);
}

QString ascending(const QString &item)
{
    const qsizetype at = item.indexOf(descMarker);
    return at < 0 ? item : item.left(at);
}

QString descending(const QString &item)
{
    return isDescending(item) ? item : item + descMarker;
}

QString orderText(const QString &sortText)
{
    // Joining the items, rather than deleting every quotation mark from the
    // text, keeps a quoted identifier's own quotes.
    return items(sortText).join(u',');
}

} // namespace Zemv::SortOrder
