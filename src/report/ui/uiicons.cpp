/*
 * Supplies the tool bar icons. icon() returns the icon theme's picture when the name has a theme
 * entry and the theme provides it; otherwise it returns a DrawnIcon that runs ToolBarPicture on a
 * 24 x 24 grid. DrawnIcon is a QIconEngine that paints its Drawing afresh for each requested size,
 * mode and pixel ratio, so no bitmap is kept. ToolBarPicture holds the colours of one mode and
 * draws one Name with a few shared helpers. painted() offers the same engine to pictures drawn
 * elsewhere.
 */
#include "uiicons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace Zemv::UiIcons {

namespace {

// Twelve names have a theme entry; every other name returns null and is always drawn.
const char *themeName(Name n)
{
    switch (n) {
    case Print: return "document-print";
    case Export: return "document-save-as";
    case Find: return "edit-find";
    case Save: return "document-save";
    case Preview: return "document-print-preview";
    case Cut: return "edit-cut";
    case Copy: return "edit-copy";
    case Paste: return "edit-paste";
    case Delete: return "edit-delete";
    case Undo: return "edit-undo";
    case Redo: return "edit-redo";
    case Close: return "window-close";
    default: return nullptr;
    }
}

// One tool bar picture, drawn on a 24 x 24 grid in the colours of its mode.
class ToolBarPicture
{
public:
    // Only QIcon::Disabled changes the look, swapping ink, accent and paper for pale greys.
    // Normal, Active and Selected all share one set of colours.
    ToolBarPicture(Name n, QIcon::Mode mode) : m_name(n)
    {
        const bool off = mode == QIcon::Disabled;
        m_ink = off ? QColor(170, 170, 170) : QColor(55, 60, 70);
        m_accent = off ? QColor(190, 190, 190) : QColor(40, 100, 205);
        m_paper = off ? QColor(245, 245, 245) : Qt::white;
    }

private:
    // Widths are grid units and scale with the painter; round caps and joins keep short strokes
    // soft at small sizes.
    QPen pen(double w = 1.6) const { return QPen(m_ink, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
    // Draws a sheet: a paper-filled rectangle with a thin ink outline. It leaves its pen and brush
    // set, so the next shape must set its own.
    void page(QPainter &p, const QRectF &r) const
    {
        p.setPen(pen(1.3));
        p.setBrush(m_paper);
        p.drawRect(r);
    }
    // Draws a filled accent block with no outline. It leaves the pen off, which is why code that
    // draws lines after it sets the pen again.
    void bar(QPainter &p, const QRectF &r) const
    {
        p.setPen(Qt::NoPen);
        p.setBrush(m_accent);
        p.drawRect(r);
    }
    // Draws the ink line marking the edge or axis that the align, spacing and size pictures refer
    // to.
    void guide(QPainter &p, const QLineF &l) const
    {
        p.setPen(pen(1.6));
        p.drawLine(l);
    }
    // Draws a filled ink triangle, used for arrow heads and the navigation pictures.
    void triangle(QPainter &p, const QPointF &a, const QPointF &b, const QPointF &c) const
    {
        p.setPen(Qt::NoPen);
        p.setBrush(m_ink);
        p.drawPolygon(QPolygonF{a, b, c});
    }

public:
    // Every Name has a case here, so each one draws something. Where shapes overlap, later ones
    // cover earlier ones.
    void draw(QPainter &p) const
    {
        switch (m_name) {
        case Print:
            page(p, QRectF(7, 3, 10, 7));
            p.setBrush(m_ink);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
            // The lower sheet is drawn after the printer body, so it covers the body's bottom
            // edge.
            page(p, QRectF(7, 14, 10, 7));
            break;
        case Export:
        case Save:
            p.setPen(pen(1.4));
            p.setBrush(m_paper);
            p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
            bar(p, QRectF(7, 4, 10, 6));
            p.setPen(pen(1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(7, 13, 10, 7));
            // Export is the Save picture plus an accent arrow on the right, whose tip at x 23
            // reaches past the frame.
            if (m_name == Export) {
                p.setPen(QPen(m_accent, 2, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(14, 17), QPointF(22, 17));
                triangle(p, QPointF(23, 17), QPointF(19.5, 14), QPointF(19.5, 20));
            }
            break;
        case Find:
        case FindNext:
            p.setPen(pen(2));
            p.setBrush(m_paper);
            p.drawEllipse(QPointF(10, 10), 6, 6);
            p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
            // FindNext adds a small downward triangle at the top right.
            if (m_name == FindNext)
                triangle(p, QPointF(16, 3), QPointF(22, 3), QPointF(19, 7));
            break;
        case Outline:
            p.setPen(pen(1.4));
            p.drawLine(QPointF(5, 5), QPointF(5, 19));
            // Draws three rows at y 5, 12 and 19. Each row has a tick off the vertical line and a
            // bar; the top bar is 10 wide and the others are 8. The pen is set again after each
            // bar because bar() turns it off.
            for (double y : {5.0, 12.0, 19.0}) {
                p.drawLine(QPointF(5, y), QPointF(9, y));
                bar(p, QRectF(10, y - 1.5, y == 5.0 ? 10 : 8, 3));
                p.setPen(pen(1.4));
            }
            break;
        case Thumbnails:
            page(p, QRectF(4, 3, 7, 9));
            page(p, QRectF(13, 3, 7, 9));
            page(p, QRectF(4, 14, 7, 7));
            page(p, QRectF(13, 14, 7, 7));
            break;
        case WholePage:
            page(p, QRectF(6, 2.5, 12, 19));
            bar(p, QRectF(8.5, 6, 7, 1.5));
            bar(p, QRectF(8.5, 10, 7, 1.5));
            break;
        case PageWidth:
            page(p, QRectF(3, 5, 18, 16));
            p.setPen(QPen(m_accent, 1.6));
            p.drawLine(QPointF(6, 12), QPointF(18, 12));
            triangle(p, QPointF(4.5, 12), QPointF(8, 9.5), QPointF(8, 14.5));
            triangle(p, QPointF(19.5, 12), QPointF(16, 9.5), QPointF(16, 14.5));
            break;
        case ActualSize: {
            page(p, QRectF(3, 3, 18, 18));
            // The pixel size is in grid units, so the label grows with the icon just as the shapes
            // do.
            QFont f;
            f.setPixelSize(9);
            f.setBold(true);
            p.setFont(f);
            p.setPen(m_accent);
            p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, QStringLiteral("1:1"));
            break;
        }
        case TwoPages:
            page(p, QRectF(2.5, 4, 9, 15));
            page(p, QRectF(12.5, 4, 9, 15));
            break;
        case Close:
            p.setPen(pen(2.2));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case First:
        case Last: {
            const bool first = m_name == First;
            p.setPen(pen(2));
            // One case draws both pictures: the stop line sits at x 6 for First or x 18 for Last,
            // and the triangle points toward it.
            p.drawLine(QPointF(first ? 6 : 18, 6), QPointF(first ? 6 : 18, 18));
            triangle(p, QPointF(first ? 8 : 16, 12), QPointF(first ? 18 : 6, 5), QPointF(first ? 18 : 6, 19));
            break;
        }
        case Prior:
            triangle(p, QPointF(6, 12), QPointF(17, 5), QPointF(17, 19));
            break;
        case Next:
            triangle(p, QPointF(18, 12), QPointF(7, 5), QPointF(7, 19));
            break;
        case Preview:
            page(p, QRectF(3, 2.5, 13, 17));
            p.setPen(pen(2));
            p.setBrush(m_paper);
            p.drawEllipse(QPointF(14, 14), 4.5, 4.5);
            p.drawLine(QPointF(17.5, 17.5), QPointF(21.5, 21.5));
            break;
        case Select: {
            QPainterPath arrow;
            arrow.moveTo(6, 3);
            arrow.lineTo(6, 19);
            arrow.lineTo(10, 15);
            arrow.lineTo(13, 21);
            arrow.lineTo(15.5, 20);
            arrow.lineTo(12.5, 14);
            arrow.lineTo(18, 14);
            arrow.closeSubpath();
            p.setPen(pen(1.2));
            p.setBrush(m_paper);
            p.drawPath(arrow);
            break;
        }
        case Text: {
            QFont f(QStringLiteral("serif"));
            f.setPixelSize(18);
            f.setBold(true);
            p.setFont(f);
            p.setPen(m_ink);
            p.drawText(QRectF(0, 1, 24, 22), Qt::AlignCenter, QStringLiteral("A"));
            bar(p, QRectF(4, 20, 16, 1.5));
            break;
        }
        case Picture:
            page(p, QRectF(3, 5, 18, 14));
            p.setPen(Qt::NoPen);
            p.setBrush(m_accent);
            p.drawPolygon(QPolygonF{QPointF(4, 18), QPointF(10, 10), QPointF(14, 15), QPointF(16, 13), QPointF(20, 18)});
            p.setBrush(QColor(235, 180, 40));
            p.drawEllipse(QPointF(16, 9), 1.8, 1.8);
            break;
        case Line:
            p.setPen(pen(2.2));
            p.drawLine(QPointF(4, 19), QPointF(20, 5));
            break;
        case Rectangle:
            p.setPen(pen(1.8));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(4, 6, 16, 12));
            break;
        case Band:
            bar(p, QRectF(3, 5, 18, 4));
            p.setPen(pen(1.2));
            p.setBrush(m_paper);
            p.drawRect(QRectF(3, 9, 18, 10));
            break;
        case Cut:
            p.setPen(pen(1.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(7, 18), 3, 3);
            p.drawEllipse(QPointF(17, 18), 3, 3);
            p.drawLine(QPointF(9, 15.5), QPointF(16, 4));
            p.drawLine(QPointF(15, 15.5), QPointF(8, 4));
            break;
        case Copy:
            page(p, QRectF(4, 3, 11, 13));
            page(p, QRectF(9, 8, 11, 13));
            break;
        case Paste:
            p.setPen(pen(1.3));
            p.setBrush(QColor(200, 170, 120));
            p.drawRoundedRect(QRectF(4, 4, 14, 17), 1.5, 1.5);
            page(p, QRectF(10, 9, 10, 12));
            bar(p, QRectF(8, 2.5, 6, 3));
            break;
        case Delete:
            // A fixed red pen, the same in every mode, the disabled one included.
            p.setPen(QPen(QColor(200, 50, 50), 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case Undo:
        case Redo: {
            const bool undo = m_name == Undo;
            // Redo is Undo mirrored. translate followed by scale(-1, 1) maps x to 24 - x, so the
            // arrow tip at x 3.5 lands at 20.5. save and restore keep the mirror out of the
            // pictures drawn later.
            p.save();
            if (!undo) {
                p.translate(24, 0);
                p.scale(-1, 1);
            }
            QPainterPath arc;
            arc.moveTo(7, 10);
            arc.cubicTo(13, 4, 22, 8, 19, 16);
            p.setPen(pen(2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arc);
            triangle(p, QPointF(3.5, 10), QPointF(10, 5), QPointF(10, 14));
            p.restore();
            break;
        }
        case AlignLefts:
            guide(p, QLineF(4, 3, 4, 21));
            bar(p, QRectF(6, 6, 14, 4));
            bar(p, QRectF(6, 14, 9, 4));
            break;
        case AlignRights:
            guide(p, QLineF(20, 3, 20, 21));
            bar(p, QRectF(4, 6, 14, 4));
            bar(p, QRectF(9, 14, 9, 4));
            break;
        case AlignTops:
            guide(p, QLineF(3, 4, 21, 4));
            bar(p, QRectF(6, 6, 4, 14));
            bar(p, QRectF(14, 6, 4, 9));
            break;
        case AlignBottoms:
            guide(p, QLineF(3, 20, 21, 20));
            bar(p, QRectF(6, 4, 4, 14));
            bar(p, QRectF(14, 9, 4, 9));
            break;
        case AlignHCenters:
            guide(p, QLineF(12, 3, 12, 21));
            bar(p, QRectF(5, 6, 14, 4));
            bar(p, QRectF(7.5, 14, 9, 4));
            break;
        case AlignVCenters:
            guide(p, QLineF(3, 12, 21, 12));
            bar(p, QRectF(6, 5, 4, 14));
            bar(p, QRectF(14, 7.5, 4, 9));
            break;
        case SpaceAcross:
            // Three equal bars spaced 7 apart, with the guide underneath.
            for (double x : {3.0, 10.0, 17.0})
                bar(p, QRectF(x, 7, 4, 10));
            guide(p, QLineF(3, 20, 21, 20));
            break;
        case SpaceDown:
            for (double y : {3.0, 10.0, 17.0})
                bar(p, QRectF(7, y, 10, 4));
            guide(p, QLineF(20, 3, 20, 21));
            break;
        case SameWidth:
            bar(p, QRectF(4, 5, 16, 5));
            bar(p, QRectF(4, 14, 16, 5));
            guide(p, QLineF(4, 12, 20, 12));
            break;
        case SameHeight:
            bar(p, QRectF(5, 4, 5, 16));
            bar(p, QRectF(14, 4, 5, 16));
            guide(p, QLineF(12, 4, 12, 20));
            break;
        case Grid:
            p.setPen(Qt::NoPen);
            p.setBrush(m_ink);
            // Draws a 5 x 5 lattice of dots at 4, 8, 12, 16 and 20 on each axis, with an accent
            // square over the middle.
            for (int y = 4; y <= 20; y += 4)
                for (int x = 4; x <= 20; x += 4)
                    p.drawEllipse(QPointF(x, y), 0.9, 0.9);
            bar(p, QRectF(8, 8, 8, 8));
            break;
        }
    }

private:
    Name m_name;
    QColor m_ink, m_accent, m_paper;
};

} // namespace

namespace {

class DrawnIcon : public QIconEngine
{
public:
    DrawnIcon(int grid, Drawing draw) : m_grid(grid), m_draw(std::move(draw)) {}
    // QIcon copies its engine through clone(), so each copy carries its own grid and drawing
    // function.
    QIconEngine *clone() const override { return new DrawnIcon(m_grid, m_draw); }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Makes a pixmap of size times scale device pixels and marks it with that ratio, so painting
    // in logical coordinates covers every real pixel. Example: size 24 x 24 at scale 2 gives a 48
    // x 48 pixmap. paint() gets a 24 x 24 rect and grid factor 1, and the pixmap's ratio doubles
    // that on the way to the pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // The icon state is ignored; only the mode reaches the drawing. The painter is saved and
    // restored so the translate and scale stay local to this icon.
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->translate(rect.topLeft());
        // The scale comes from the smaller side, so a non-square rect keeps the picture square.
        // Example: grid 24 in a 48 x 32 rect gives s = 32 / 24, about 1.33, with the picture
        // anchored at the rect's top-left.
        const double s = std::min(rect.width(), rect.height()) / double(m_grid);
        p->scale(s, s);
        m_draw(*p, mode);
        p->restore();
    }

private:
    int m_grid;
    Drawing m_draw;
};

} // namespace

QIcon painted(int grid, Drawing draw)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new DrawnIcon(grid, std::move(draw)));
}

QIcon icon(Name name)
{
    // The theme is asked first; a null result (no theme, or no such icon) falls through to the
    // drawn picture.
    if (const char *theme = themeName(name)) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(theme));
        if (!themed.isNull())
            return themed;
    }
    // The lambda captures only the name and picks the colours on each call from the mode, so one
    // QIcon serves both normal and disabled display.
    return painted(24, [name](QPainter &p, QIcon::Mode mode) { ToolBarPicture(name, mode).draw(p); });
}

} // namespace Zemv::UiIcons
