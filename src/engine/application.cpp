#include "application.h"

#include "report/paint/fontsubstitution.h"

#include <QGuiApplication>

namespace Zemv {

void useOffscreenWithoutDisplay()
{
    // A host process without any display (a server rendering reports to
    // files) would abort in the window system's plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only our own application object gets here: its pages use the project's
    // font set, not whatever faces this machine happens to have.
    FontSubstitution::useOwnFontConfig();
}

int &libraryArgc()
{
    static int argc = 1;
    return argc;
}

char **libraryArgv()
{
    static char name[] = "zemvora";
    static char *argv[] = {name, nullptr};
    return argv;
}

void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    useOffscreenWithoutDisplay();
    new QGuiApplication(libraryArgc(), libraryArgv());
}

} // namespace Zemv
