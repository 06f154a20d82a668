#include "windowgeometry.h"

#include <algorithm>

namespace Zemv {
namespace WindowGeometry {

QMargins assumedFrame()
{
    return {4, 30, 4, 4};
}

QRect fitted(const QRect &wanted, const QRect &available, const QMargins &frame, const QSize &minimum)
{
    if (!available.isValid())
        return wanted;
    // What the client area may take once the frame is around it.
    const QRect room = available.marginsRemoved(frame);
    QSize size = wanted.size();
    size.setWidth(std::min(size.width(), room.width()));
    size.setHeight(std::min(size.height(), room.height()));
    // A minimum that fits is honoured; one that cannot fit gives way to the screen.
    if (minimum.isValid()) {
        size.setWidth(std::min(std::max(size.width(), minimum.width()), std::max(room.width(), 1)));
        size.setHeight(std::min(std::max(size.height(), minimum.height()), std::max(room.height(), 1)));
    }
    QRect r(wanted.topLeft(), size);
    if (r.right() > room.right())
        r.moveRight(room.right());
    if (r.bottom() > room.bottom())
        r.moveBottom(room.bottom());
    if (r.left() < room.left())
        r.moveLeft(room.left());
    if (r.top() < room.top())
        r.moveTop(room.top());
    return r;
}

QRect centred(const QSize &size, const QRect &over, const QRect &available, const QMargins &frame,
              const QSize &minimum)
{
    QRect r(QPoint(), size);
    r.moveCenter(over.isValid() ? over.center() : available.center());
    return fitted(r, available, frame, minimum);
}

} // namespace WindowGeometry
} // namespace Zemv
