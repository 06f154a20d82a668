#pragma once

#include <QString>

class QWidget;

namespace Zemv {

// The library's help: the windows' help context numbers ("topic 1" of the
// report window) and keywords ("Navigator") open the matching page of the
// user manual in the help viewer.
namespace HelpFile {

void showTopic(int topic, QWidget *parent = nullptr);
// A topic named by its keyword or window name ("Navigator", "Designer").
void showTopic(const QString &topic, QWidget *parent = nullptr);

} // namespace HelpFile
} // namespace Zemv
