#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// The one text form of a list: items joined by "," with nothing between them.
// An item holding a blank, a control character, a comma or a double quotation
// mark is quoted with inner marks doubled; an empty list is the empty text, a
// list whose only item is empty is "". Reading skips leading blanks and control
// characters, reads a quoted item to its closing mark and an unquoted item to the
// next blank, control character or comma, then skips blanks and one comma with the
// blanks after it: an empty middle item survives, a trailing empty item is lost.
namespace CommaText {

QString join(const QStringList &items);
QStringList split(const QString &text);

// Name=Value items: the value of the first item whose name equals `name`
// without regard to case; empty when none does.
QString value(const QStringList &items, const QString &name);
int indexOfName(const QStringList &items, const QString &name);
QString nameOf(const QString &item);   // text before the first "="
QString valueOf(const QString &item);  // text after the first "="

} // namespace CommaText
} // namespace Zemv
