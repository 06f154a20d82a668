#pragma once

namespace Zemv {

class NavigatorWindow;

// The library's one navigator window over the engine's data source.
namespace NavigatorHost {

// Zemv_OpenNavigator: the engine status while it is not 0, no data source
// (before Zemv_Init or after Zemv_Close), else the window (created on the
// first call, kept afterwards) with its tree rebuilt and shown: 0.
int open();

// The window, once opened; null before.
NavigatorWindow *window();

} // namespace NavigatorHost
} // namespace Zemv
