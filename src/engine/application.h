#pragma once

namespace Zemv {

// Qt needs an application object before any window, font or dialog exists.
// A Qt host already has one; for any other host the library makes its own
// (its event loop is then served by the host's GLib loop, or by the export
// that processes pending events).
void ensureApplication();

} // namespace Zemv
