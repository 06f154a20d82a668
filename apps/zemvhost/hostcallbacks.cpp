#include "hostcallbacks.h"

#include "hostwindow.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace HostCallbacks {

namespace {
HostWindow *receiver = nullptr;
constexpr int lastDcPage = 3;
} // namespace

void setReceiver(HostWindow *window)
{
    receiver = window;
}

int drillDown(const char *first, const char *second, int kind)
{
    if (receiver)
        receiver->onDrillDown(QString::fromUtf8(first ? first : ""), QString::fromUtf8(second ? second : ""), kind);
    return 0;
}

int addressLookup(int which)
{
    if (receiver)
        receiver->onAddressLookup(which);
    return 0;
}

uint8_t drawPage(ZemvDrawSurface *dc, int pageNumber)
{
    if (!dc || !dc->pixels || dc->width <= 0 || dc->height <= 0)
        return 0;
    // The surface is ours to draw on for the length of the call.
    QImage image(dc->pixels, dc->width, dc->height, dc->bytesPerLine, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal unit = dc->width / 100.0;
    p.fillRect(image.rect(), Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(qMax(8, int(unit * 3.5)));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1f, 0x3a, 0x5f));
    const QRectF head(unit * 5, unit * 4, unit * 90, unit * 6);
    p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Dispatch board - page %1 of %2").arg(pageNumber).arg(lastDcPage));
    p.drawLine(QPointF(unit * 5, unit * 10.5), QPointF(unit * 95, unit * 10.5));
    QFont body = title;
    body.setBold(false);
    body.setPixelSize(qMax(6, int(unit * 2.2)));
    p.setFont(body);
    p.setPen(Qt::black);
    const QDate day = QDate(2026, 3, 16).addDays(pageNumber - 1);
    for (int row = 0; row < 8; ++row) {
        const qreal y = unit * (14 + row * 6);
        p.setBrush(row % 2 ? QColor(0xf2, 0xf5, 0xf9) : QColor(Qt::white));
        p.setPen(QColor(0xc8, 0xd0, 0xda));
        p.drawRect(QRectF(unit * 5, y, unit * 90, unit * 5));
        p.setPen(Qt::black);
        p.drawText(QRectF(unit * 7, y, unit * 86, unit * 5), Qt::AlignVCenter,
                   QStringLiteral("%1  %2:00   Truck %3   drawn by the host")
                       .arg(day.toString(Qt::ISODate))
                       .arg(7 + row, 2, 10, QLatin1Char('0'))
                       .arg(1 + (row + pageNumber) % 5));
    }
    if (receiver)
        receiver->log(QStringLiteral("page callback: drew page %1").arg(pageNumber));
    return pageNumber < lastDcPage ? 1 : 0;
}

} // namespace HostCallbacks
