#pragma once

#include "report/preparation/preparedreport.h"

#include <QHash>

class QPainter;

namespace Zemv {

// Paints prepared pages with QPainter: the one painting path of the preview,
// the printer, PDF and page images.
//
// The painter's coordinates are layout units (1/96 inch) with the paper's
// top-left at the origin; the caller scales to its device (setupPainter()).
// Font sizes are corrected for the device's logical DPI, so any device works.
// One PagePainter keeps fonts and glyph tables between pages: keep it for a run.
// Plain single-line texts are drawn as glyph runs with precomputed positions;
// wrapped, HTML, rotated and complex-script texts go through QTextLayout.
class PagePainter
{
public:
    PagePainter();
    ~PagePainter();

    void paint(const PreparedPage &page, QPainter &painter);

    // Scales painter so that the page fills `target` (device coordinates).
    static void setupPainter(QPainter &painter, const QSizeF &pageSize, const QRectF &target);

    // Width of a single-line text in the style's font, layout units.
    double textWidth(const PreparedStyle &style, const QString &text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zemv
