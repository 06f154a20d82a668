#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Zemv::FontHeight {

// The point sizes a layout may ask for. Far past any page, a size only makes
// the font engines fail (a glyph cache of gigabytes, a crash in the PDF
// writer's font lookup); below one point nothing is readable.
constexpr double MinPoints = 1;
constexpr double MaxPoints = 1000;

// A layout's Font.Height (the character height in pixels at 96 dpi, negative
// as the designer writes it, never 0) as the point size the engine draws: its
// integer rounding, within MinPoints..MaxPoints. *clamped tells the caller to
// warn.
inline double points(qint64 height, bool *clamped)
{
    const double wanted = std::round(std::fabs(double(height)) * 72.0 / 96.0);
    const double kept = std::clamp(wanted, MinPoints, MaxPoints);
    *clamped = kept != wanted;
    return kept;
}

} // namespace Zemv::FontHeight
