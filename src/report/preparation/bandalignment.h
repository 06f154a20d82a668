#pragma once

#include "report/model/reporttypes.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace Zemv {

class ReportComponent;

// Places the objects of a band by their Align the way the layout designer
// does. The objects are taken in their order in the band:
//  - baLeft objects stack side by side from the left edge, baRight ones from
//    the right edge, baTop from the top, baBottom from the bottom; each takes
//    its strip off the free area;
//  - then baWidth objects span the free area's width (between the left and
//    right stacks) and baClient objects fill the free area;
//  - baCenter objects are centred on the band's width.
// Objects without alignment keep their own rectangle.
class BandAlignment
{
public:
    struct Item {
        BandAlign align = BandAlign::None;
        QRectF rect; // as designed, relative to the band
    };

    // The rectangles of `items` in a band of `bandSize`, same order.
    static std::vector<QRectF> arrange(const std::vector<Item> &items, const QSizeF &bandSize);
    // The same for the children of a band (objects without geometry keep theirs).
    static std::vector<QRectF> arrange(const ReportComponent *band, const QSizeF &bandSize);
};

} // namespace Zemv
