#pragma once

namespace Zemv {

// Qt needs an application object before any font, picture or window exists.
// A Qt host already has one; for any other host the library makes its own
// (its event loop is then served by the host's GLib loop, or by the export
// that processes pending events). The session needs only a GUI application
// (fonts and painting); whatever opens windows makes a widget application
// first (see ui/windowapplication.h).
void ensureGuiApplication();

// Without any display (a server), Qt draws off screen.
void useOffscreenWithoutDisplay();

// The arguments the library's own application object is made with. They
// live as long as the process: the object is never destroyed, since the
// host may unload us at process exit, after its own teardown has begun.
int &libraryArgc();
char **libraryArgv();

} // namespace Zemv
