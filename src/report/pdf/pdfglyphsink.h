#pragma once

// What a paint engine that writes text as text (the PDF engine) offers the
// page painter beyond QPaintEngine: a line of already placed glyphs with the
// characters they stand for. QPainter hands an engine of its own kind only
// the characters of a text item, and for a glyph run nothing of the glyphs'
// places, so the painter gives its placed lines here instead.

#include <QPointF>
#include <QStringView>

class QColor;
class QPainter;
class QRawFont;

namespace Zemv::Pdf {

class GlyphSink
{
public:
    virtual ~GlyphSink() = default;
    // Glyph i stands for text[i]; it is drawn at origin + (x[i], 0) in the
    // painter's coordinates, origin on the baseline. Glyph 0 is skipped.
    virtual void drawGlyphLine(QPainter &painter, const QRawFont &font, const QPointF &origin, const quint32 *glyphs,
                               const float *x, QStringView text, const QColor &color) = 0;
};

} // namespace Zemv::Pdf
