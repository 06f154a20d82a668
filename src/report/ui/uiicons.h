#pragma once

#include <QIcon>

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

} // namespace UiIcons
} // namespace Zemv
