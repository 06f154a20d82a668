#include "application.h"

#include "core/ui/qtuserdialogs.h"

#include <QApplication>

namespace Zemv {

void ensureApplication()
{
    // Messages of the library's windows use the Qt dialogs wherever a user
    // can answer them.
    QtUserDialogs::makeWindowDialogs();
    if (QCoreApplication::instance())
        return;
    // A host process without any display (a server rendering reports to
    // files) would abort in the window system's plugin; draw off screen there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zemvora";
    static char *argv[] = {name, nullptr};
    // Deliberately never destroyed: the host may unload us at process exit,
    // after its own teardown has begun.
    new QApplication(argc, argv);
}

} // namespace Zemv
