#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// The escaping used by the stored form of conditions. Values may hold any
// character, so the five characters that carry meaning in the stored form
// (the field and condition separators, the escape itself and the two quote
// marks) are written with a backslash in front.
namespace ConditionText {

// Puts a backslash before every " ' , \ and ~ of the value.
QString escapeValue(const QString &value);

// Drops each backslash and keeps the character after it; a backslash at the
// end is dropped.
QString unescapeValue(const QString &text);

// Splits at `separator`, never inside a backslash pair. An empty piece before
// a separator is kept; the text after the last separator is a piece only
// when it is not empty, so "a~b~" and "a~b" split alike.
QStringList splitEscaped(const QString &text, QChar separator);

// True when every backslash of an escaped value is followed by one of the
// characters escapeValue() protects; a lone or trailing backslash can only
// come from a damaged text.
bool isWellEscaped(const QString &text);

} // namespace ConditionText
} // namespace Zemv
