#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// Which page of the user manual belongs to what: the help context numbers
// the windows carry (1 the report window, 116 the condition wizard...), the
// keyword the navigator asks with ("Navigator") and the object names of the
// windows without a number of their own (F1). Unknown ones lead to the
// contents page, so Help never ends in nothing.
namespace HelpTopics {

QString contentsPage(); // "index.html"
QString pageForTopic(int topic);
// A keyword or a window's object name ("Navigator", "TNavForm", "Designer").
QString pageForName(const QString &name);
// Every page of the manual, contents first.
QStringList pages();

} // namespace HelpTopics
} // namespace Zemv
