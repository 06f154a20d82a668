/*
 * Turns the library's C callbacks into calls on the one registered host window, held in a
 * file-local pointer. Every callback does nothing and returns 0 while no window is registered.
 */
#include "hostcallbacks.h"

#include "hostwindow.h"

#include <QImage>

namespace HostCallbacks {

namespace {
HostWindow *receiver = nullptr;
} // namespace

void setReceiver(HostWindow *window)
{
    receiver = window;
}

int drillDown(const char *first, const char *second, int kind)
{
    if (receiver)
        receiver->onDrillDown(QString::fromUtf8(first ? first : ""), QString::fromUtf8(second ? second : ""), kind);
    return 0;
}

int addressLookup(int which)
{
    if (receiver)
        receiver->onAddressLookup(which);
    return 0;
}

uint8_t drawPage(ZemvDrawSurface *dc, int pageNumber)
{
    // Only an ARGB32 surface with pixels and a positive size is drawn on; anything else reports no
    // further pages.
    if (!dc || !dc->pixels || dc->width <= 0 || dc->height <= 0 || dc->pixelFormat != ZEMV_PIXEL_ARGB32)
        return 0;
    if (!receiver)
        return 0;
    // The surface is ours to draw on for the length of the call.
    QImage image(dc->pixels, dc->width, dc->height, dc->bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    const bool more = receiver->drawPlannerPage(image, pageNumber);
    receiver->log(QStringLiteral("page callback: drew page %1 (%2 x %3 pixels)%4")
                      .arg(pageNumber)
                      .arg(dc->width)
                      .arg(dc->height)
                      .arg(more ? QString() : QStringLiteral(", the last")));
    return more ? 1 : 0;
}

} // namespace HostCallbacks
