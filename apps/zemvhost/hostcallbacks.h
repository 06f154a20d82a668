#pragma once

#include "zemvora.h"

class HostWindow;

// The C functions this host hands to the library. They forward to the one
// host window; the library calls them on this thread, inside its own event
// handlers.
namespace HostCallbacks {

void setReceiver(HostWindow *window);

extern "C" int drillDown(const char *first, const char *second, int kind);
extern "C" int addressLookup(int which);
// Draws page pageNumber of the host window's day planner on the library's
// surface; the planner's last day is the last page.
extern "C" uint8_t drawPage(ZemvDrawSurface *dc, int pageNumber);

} // namespace HostCallbacks
