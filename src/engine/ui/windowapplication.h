#pragma once

namespace Zemv {

// Makes the widget application the library's windows need (unless the host
// has an application already) and lets the library's messages use the Qt
// dialogs. Called before anything else of the library runs, so that the
// session's GUI application is never the one made.
void ensureWindowApplication();

} // namespace Zemv
