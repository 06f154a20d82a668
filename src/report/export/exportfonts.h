#pragma once

#include <QFont>
#include <QFontMetricsF>

namespace Zemv {

// Font metrics in layout units (1/96 inch), whatever the screen, of the face
// the layout's font name is drawn with: exporters measure text the way the
// page painter places it, not the way a monitor would.
QFontMetricsF layoutFontMetrics(const QFont &font);

} // namespace Zemv
