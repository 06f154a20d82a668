/*
 * Draws the navigator's small pictures with QPainter: each picture is a function that paints on a
 * 16-unit grid, and UiIcons::painted turns that function into a QIcon. stateImage picks the
 * drawing by image-list index and keeps each icon it builds in a function-local cache. An index
 * with no drawing gives a null icon. refreshImage builds the Refresh button's picture once, on its
 * first call.
 */
#include "navigatorimages.h"

#include "report/ui/uiicons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace Zemv {
namespace NavigatorImages {

namespace {

// Pictures are drawn on a 16 x 16 grid, at whatever size they are shown.
constexpr int Grid = 16;

// Draws a cylinder. The side walls and rounded bottom are filled with the body colour, and a full
// ellipse on top forms the lid. Two lower half-ellipse arcs in the lid colour make bands. When not
// connected, a cross is drawn over the lower right corner.
void dataSource(QPainter &p, bool connected)
{
    const QColor body = connected ? QColor(0x2e, 0x8b, 0x57) : QColor(0x8a, 0x8f, 0x96);
    const QColor top = connected ? QColor(0x6f, 0xcf, 0x97) : QColor(0xc4, 0xc8, 0xcc);
    p.setPen(QPen(body.darker(140), 0.8));
    QPainterPath cylinder;
    cylinder.moveTo(2.5, 3.5);
    cylinder.lineTo(2.5, 12.5);
    // arcTo takes degrees. Starting at 180 and sweeping 180 runs along the lower half of the 11 x
    // 4 ellipse, from (2.5, 12.5) to (13.5, 12.5), so the next lineTo climbs the right wall. The
    // path is left open: the fill closes it along the top edge, and the lid ellipse drawn next
    // covers that edge.
    cylinder.arcTo(QRectF(2.5, 10.5, 11, 4), 180, 180);
    cylinder.lineTo(13.5, 3.5);
    p.setBrush(body);
    p.drawPath(cylinder);
    p.setBrush(top);
    p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
    p.setPen(QPen(top, 0.8));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, so these two calls draw the same lower
    // half-ellipse as the arcTo above, 3 and 6 units higher.
    p.drawArc(QRectF(2.5, 5.5, 11, 4), 180 * 16, 180 * 16);
    p.drawArc(QRectF(2.5, 8.5, 11, 4), 180 * 16, 180 * 16);
    if (!connected) {
        // The cross is drawn last so it lies over the body and the bands.
        p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 10.5), QPointF(10.5, 14.5));
    }
}

// A folder: the back with its tab is drawn first, then a lighter front rectangle over its lower
// part.
void folder(QPainter &p)
{
    const QColor edge(0xb7, 0x80, 0x1f);
    p.setPen(QPen(edge, 0.8));
    p.setBrush(QColor(0xf0, 0xc0, 0x4d));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xfb, 0xd8, 0x75));
    p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

// A page with its top right corner cut off, three lines of text, and a shorter, thicker heading
// line above them.
void report(QPainter &p)
{
    p.setPen(QPen(QColor(0x4a, 0x5a, 0x70), 0.8));
    p.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(10, 1.5);
    page.lineTo(12.5, 4);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.drawPath(page);
    p.setPen(QPen(QColor(0x2f, 0x6f, 0xb5), 1.0));
    for (qreal y : {6.0, 8.5, 11.0})
        p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
    p.setPen(QPen(QColor(0xd3, 0x54, 0x00), 1.2));
    p.drawLine(QPointF(5.5, 3.8), QPointF(8.5, 3.8));
}

// A 270-degree arc that starts at 60 degrees leaves a gap at the top right. A filled triangle
// placed at that end of the arc forms the arrow head.
void refresh(QPainter &p)
{
    const QColor colour(0x2e, 0x7d, 0x32);
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath head;
    head.moveTo(9.2, 0.8);
    head.lineTo(13.2, 4.3);
    head.lineTo(8.4, 5.8);
    head.closeSubpath();
    p.drawPath(head);
}

} // namespace

QIcon stateImage(int index)
{
    // Each index's icon is painted once, on first request, and the same QIcon is returned
    // afterwards.
    static QHash<int, QIcon> cache;
    if (const auto it = cache.constFind(index); it != cache.cend())
        return *it;
    QIcon icon;
    switch (index) {
    case DataSourceClosed:
        icon = UiIcons::painted(Grid, [](QPainter &p, QIcon::Mode) { dataSource(p, false); });
        break;
    case DataSourceOpen:
        icon = UiIcons::painted(Grid, [](QPainter &p, QIcon::Mode) { dataSource(p, true); });
        break;
    case Folder:
        icon = UiIcons::painted(Grid, [](QPainter &p, QIcon::Mode) { folder(p); });
        break;
    case Report:
        icon = UiIcons::painted(Grid, [](QPainter &p, QIcon::Mode) { report(p); });
        break;
    // Not cached, so every call with an unknown index runs the switch again and returns a null
    // icon.
    default:
        return {};
    }
    cache.insert(index, icon);
    return icon;
}

QIcon refreshImage()
{
    // A function-local static, so the picture is built on the first call only.
    static const QIcon icon = UiIcons::painted(Grid, [](QPainter &p, QIcon::Mode) { refresh(p); });
    return icon;
}

} // namespace NavigatorImages
} // namespace Zemv
