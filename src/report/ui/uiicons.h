#pragma once

#include <QIcon>

#include <functional>

class QPainter;

namespace Zemv {

// The icons of the preview and designer tool bars, drawn as vectors at
// whatever size and pixel density they are shown (sharp on high-density
// screens, no image files to ship). The icon theme wins where it has one.
namespace UiIcons {

enum Name {
    Print, Export, Find, FindNext, Outline, Thumbnails, WholePage, PageWidth, ActualSize, TwoPages, Close,
    First, Prior, Next, Last,
    Save, Preview, Select, Text, Picture, Line, Rectangle, Band, Cut, Copy, Paste, Delete, Undo, Redo,
    AlignLefts, AlignRights, AlignTops, AlignBottoms, AlignHCenters, AlignVCenters, SpaceAcross, SpaceDown,
    SameWidth, SameHeight, Grid
};

QIcon icon(Name name);

// An icon of another window drawn by `draw` on a grid x grid canvas (antialiased,
// scaled to whatever size and pixel density it is shown at).
using Drawing = std::function<void(QPainter &painter, QIcon::Mode mode)>;
QIcon painted(int grid, Drawing draw);

} // namespace UiIcons
} // namespace Zemv
