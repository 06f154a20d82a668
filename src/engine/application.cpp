#include "application.h"

#include <QApplication>

namespace Zemv {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "zemvora";
    static char *argv[] = {name, nullptr};
    // Deliberately never destroyed: the host may unload us at process exit,
    // after its own teardown has begun.
    new QApplication(argc, argv);
}

} // namespace Zemv
