#pragma once

#include "report/model/reporttypes.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace Zemv {

class ReportComponent;

// Places the objects of a band by their Align.
//
// The designer saves every object where its alignment put it: in a band it
// laid out (one with a Width) the saved rectangles are the design and print
// as they are. Alignment only follows what changes at print time: a band
// that prints wider or narrower than it was designed moves baRight objects
// by the difference, baCenter ones by half of it and widens baWidth and
// baClient ones; a band grown by its texts keeps baBottom objects on its
// bottom and stretches baClient ones (the band printer does that part).
//
// A band without a Width was made by a program (the layout wizard), which
// leaves the placing to the alignment: there the objects are stacked as the
// designer would stack them, in their order in the band: baLeft side by side
// from the left edge, baRight from the right edge, baTop from the top,
// baBottom from the bottom, each taking its strip off the free area; then
// baWidth spans the free width, baClient fills the free area, baCenter is
// centred on the band.
class BandAlignment
{
public:
    struct Item {
        BandAlign align = BandAlign::None;
        QRectF rect; // as designed, relative to the band
    };

    // The rectangles of `items` in a band designed `designedWidth` wide
    // (0: not laid out by the designer) that prints in `bandSize`, same order.
    static std::vector<QRectF> arrange(const std::vector<Item> &items, double designedWidth, const QSizeF &bandSize);
    // The same for the children of a band or page (objects without geometry keep theirs).
    static std::vector<QRectF> arrange(const ReportComponent *band, const QSizeF &bandSize);

private:
    static std::vector<QRectF> stack(const std::vector<Item> &items, const QSizeF &bandSize);
};

} // namespace Zemv
