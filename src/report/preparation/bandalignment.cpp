/*
 * Computes where a band's child objects land for a given band size. stack handles edge-aligned
 * objects in item order, each taking a strip off the remaining free area, then fills or centres
 * the rest in what remains. arrange with a designed width instead moves and stretches objects by
 * how much the band's width differs from the width it was designed at. The component overload
 * collects child rectangles and alignments and chooses that designed width.
 */
#include "report/preparation/bandalignment.h"

#include "report/model/reportcomponent.h"
#include "report/model/reportview.h"

namespace Zemv {

// Results keep the order of items. A 200x50 band with a Left item 30 wide and a Right item 40 wide
// leaves free x from 30 to 160, so a Width item gets x 30 and width 130, keeping its own top and
// height.
std::vector<QRectF> BandAlignment::stack(const std::vector<Item> &items, const QSizeF &bandSize)
{
    std::vector<QRectF> out;
    out.reserve(items.size());
    QRectF free(QPointF(0, 0), bandSize);
    // Edges first, in order: each object takes its strip off the free area.
    for (const Item &it : items) {
        QRectF r = it.rect;
        switch (it.align) {
        case BandAlign::Left:
            r.moveLeft(free.left());
            free.setLeft(free.left() + r.width());
            break;
        case BandAlign::Right:
            r.moveLeft(free.right() - r.width());
            free.setRight(free.right() - r.width());
            break;
        case BandAlign::Top:
            r.moveTop(free.top());
            free.setTop(free.top() + r.height());
            break;
        case BandAlign::Bottom:
            r.moveTop(free.bottom() - r.height());
            free.setBottom(free.bottom() - r.height());
            break;
        default:
            break;
        }
        out.push_back(r);
    }
    // Then what fills or centres in what is left.
    const double freeWidth = std::max(0.0, free.width());
    const double freeHeight = std::max(0.0, free.height());
    for (size_t i = 0; i < items.size(); ++i) {
        QRectF &r = out[i];
        switch (items[i].align) {
        case BandAlign::Width:
            r.setLeft(free.left());
            r.setWidth(freeWidth);
            break;
        case BandAlign::Client:
            r = QRectF(free.left(), free.top(), freeWidth, freeHeight);
            break;
        // Centred items use the full band width, not the free area, and keep their vertical
        // position.
        case BandAlign::Center:
            r.moveLeft((bandSize.width() - r.width()) / 2);
            break;
        default:
            break;
        }
    }
    return out;
}

std::vector<QRectF> BandAlignment::arrange(const std::vector<Item> &items, double designedWidth, const QSizeF &bandSize)
{
    // Without a usable designed width, the edge-stacking layout is used.
    if (designedWidth <= 0)
        return stack(items, bandSize);
    std::vector<QRectF> out;
    out.reserve(items.size());
    // Designed 500 on a 600 band gives change 100: a Right item at x 400 moves to 500, a Center
    // item moves 50, and a Width item 200 wide becomes 300 (never below 0); other items stay put.
    const double change = bandSize.width() - designedWidth;
    for (const Item &it : items) {
        QRectF r = it.rect;
        switch (it.align) {
        case BandAlign::Right:
            r.translate(change, 0);
            break;
        case BandAlign::Center:
            r.translate(change / 2, 0);
            break;
        case BandAlign::Width:
        case BandAlign::Client:
            r.setWidth(std::max(0.0, r.width() + change));
            break;
        default:
            break;
        }
        out.push_back(r);
    }
    return out;
}

std::vector<QRectF> BandAlignment::arrange(const ReportComponent *band, const QSizeF &bandSize)
{
    std::vector<Item> items;
    items.reserve(size_t(band->children().size()));
    for (const ReportComponent *c : band->children()) {
        Item it;
        it.rect = c->rect();
        // Children that are not ReportView keep the Item's default alignment.
        if (const auto *v = dynamic_cast<const ReportView *>(c))
            it.align = v->bandAlign();
        items.push_back(it);
    }
    // Objects placed on the page itself stand where they were saved.
    const double designed = band->kind() == ObjectKind::Band ? band->width() : bandSize.width();
    return arrange(items, designed, bandSize);
}

} // namespace Zemv
