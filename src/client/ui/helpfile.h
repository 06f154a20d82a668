#pragma once

#include <QString>

class QWidget;

namespace Zemv {

// The library's help: topics of base folder + "\Zemvora.HLP". That file is a
// Windows help file, which nothing on this system can show, so a Help button
// says so instead of doing nothing.
namespace HelpFile {

void showTopic(int topic, const QString &baseFolder, QWidget *parent = nullptr);
// A topic named by its keyword ("Navigator").
void showTopic(const QString &topic, const QString &baseFolder, QWidget *parent = nullptr);

} // namespace HelpFile
} // namespace Zemv
