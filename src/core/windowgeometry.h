#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace Zemv {

// Where a window goes on the screen, without widgets: the rules the window
// placement helper (core/ui) applies to every window of the system, kept
// here so that they can be checked on plain rectangles.
namespace WindowGeometry {

// The room a window manager's frame takes around a window's client area
// before the window has been shown once and its real frame is known: a title
// bar above, thin borders elsewhere.
QMargins assumedFrame();

// The client rectangle `wanted` (with its frame around it) moved and, where
// it is too big, shrunk so that the framed window lies inside `available`:
// a size that fits is kept, a position that fits is kept, anything else is
// pulled in from the edge it crosses. Never smaller than `minimum` unless
// the available area itself is smaller.
QRect fitted(const QRect &wanted, const QRect &available, const QMargins &frame = assumedFrame(),
             const QSize &minimum = {});

// A window of `size` centred on `over` (its parent's frame, or the screen's
// available area), then fitted.
QRect centred(const QSize &size, const QRect &over, const QRect &available, const QMargins &frame = assumedFrame(),
              const QSize &minimum = {});

} // namespace WindowGeometry
} // namespace Zemv
