/*
 * Renders prepared report pages into pixmaps and keeps them in a QCache keyed by page, rounded
 * scale and rounded device pixel ratio. Each entry costs its device pixels counted in kilopixels.
 * canCache tells the caller whether a page at a given zoom fits under maxPagePixels. pixmap
 * returns a cached copy or renders a fresh one through render. Setting a report drops every entry.
 */
#include "pagepixmapcache.h"

#include "report/paint/pagepainter.h"
#include "report/preparation/preparedreport.h"

#include <QPainter>
#include <QtMath>

namespace Zemv {

namespace {
QSize deviceSize(const QSizeF &units, double scale, double dpr)
{
    // Rounding up keeps the whole page inside the image: 210 units at scale 1.5 and dpr 1.25 gives
    // 393.75, so the image is 394 pixels wide.
    return QSize(qCeil(units.width() * scale * dpr), qCeil(units.height() * scale * dpr));
}
} // namespace

PagePixmapCache::PagePixmapCache()
{
    // 48 Mi device pixels become a maximum cost of 49152 kilopixels.
    setBudget(48 * 1024 * 1024);
}

void PagePixmapCache::setReport(const PreparedReport *report)
{
    m_report = report;
    m_cache.clear();
}

void PagePixmapCache::clear()
{
    m_cache.clear();
}

void PagePixmapCache::setBudget(qint64 devicePixels)
{
    // QCache costs are ints: count in kilopixels.
    m_cache.setMaxCost(int(qMax<qint64>(1, devicePixels / 1024)));
}

bool PagePixmapCache::canCache(int page, double scale, double dpr) const
{
    if (!m_report || page < 0 || page >= m_report->pageCount())
        return false;
    const QSize s = deviceSize(m_report->page(page).size(), scale, dpr);
    return qint64(s.width()) * s.height() <= maxPagePixels;
}

QPixmap PagePixmapCache::pixmap(int page, double scale, double dpr)
{
    if (!m_report || page < 0 || page >= m_report->pageCount())
        return {};
    // Scale is kept to four decimals and dpr to two, so 1.00004 and 1.0 share one entry while 1.25
    // and 1.5 do not.
    const Key key{page, qRound64(scale * 10000), qRound(dpr * 100)};
    if (QPixmap *p = m_cache.object(key))
        return *p;
    QPixmap *p = new QPixmap(QPixmap::fromImage(render(*m_report, page, scale, dpr)));
    ++m_renders;
    const int cost = int(qMax<qint64>(1, qint64(p->width()) * p->height() / 1024));
    // The copy is taken before insert because QCache owns p afterwards.
    QPixmap copy = *p;
    m_cache.insert(key, p, cost); // may delete p at once when it exceeds the budget
    return copy;
}

QImage PagePixmapCache::render(const PreparedReport &report, int page, double scale, double dpr)
{
    if (page < 0 || page >= report.pageCount())
        return {};
    const QSizeF units = report.page(page).size();
    QImage image(deviceSize(units, scale, dpr), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    PagePainter::setupPainter(p, units, QRectF(QPointF(0, 0), units * scale));
    report.paintPage(page, p);
    return image;
}

} // namespace Zemv
