/*
 * Routes the library's messages to Qt dialogs, then creates a QApplication only when the process
 * has none yet, offscreen where no display is available.
 */
#include "windowapplication.h"

#include "core/ui/qtuserdialogs.h"
#include "engine/application.h"

#include <QApplication>

namespace Zemv {

void ensureWindowApplication()
{
    QtUserDialogs::makeWindowDialogs();
    if (QCoreApplication::instance())
        return;
    useOffscreenWithoutDisplay();
    new QApplication(libraryArgc(), libraryArgv());
}

} // namespace Zemv
