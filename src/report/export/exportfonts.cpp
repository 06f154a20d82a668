#include "exportfonts.h"

#include "report/paint/fontsubstitution.h"

#include <QImage>

namespace Zemv {

QFontMetricsF layoutFontMetrics(const QFont &font)
{
    // A 96-dpi paint device: QFontMetricsF scales point sizes by its DPI.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return QFontMetricsF(FontSubstitution::drawingFont(font), &device);
}

} // namespace Zemv
