#pragma once

// Text measuring shared by preparation (stretch) and painting, so both wrap the
// same way. Internal to the engine. Works in layout units (96 per inch).

#include "preparedreport.h"

#include <QFont>

class QPaintDevice;

namespace Zemv {

namespace TextMetrics {
// A 96-dpi device for measuring without a screen.
QPaintDevice *measureDevice();
// The style's font for a device of `logicalDpi` so that it measures in layout units.
QFont fontFor(const PreparedStyle &style, int logicalDpi = 96);
// Height the text needs at `width` (frame gaps included), layout units.
double textHeight(const PreparedStyle &style, const QString &text, double width);
// Width of one unwrapped line, layout units.
double lineWidth(const PreparedStyle &style, const QString &text);
// Line pitch of the style (font height plus line spacing), layout units.
double lineHeight(const PreparedStyle &style);
} // namespace TextMetrics

} // namespace Zemv
