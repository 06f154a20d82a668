/*
 * Reads the host's schedule into per-day visit lists and paints one day per page on a picture the
 * caller supplies. load fills m_days through a private read-only SQLite connection, grouping
 * consecutive rows by date so each Day holds at least one visit, and records any failure in
 * m_error. drawPage paints the header, footer, hour grid and visit blocks for the page's day, or a
 * single notice page when there is no such day, showing m_error if load failed. drawPage only
 * shows what the last load or setDays left.
 */
#include "dayplanner.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace {

// The grid spans 07:00 to 18:00, eleven hour rows; visits outside it are pulled in or cut off by
// drawPage.
constexpr int firstHour = 7;
constexpr int lastHour = 18;

QFont font(double pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    return f;
}

QString hhmm(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

} // namespace

QColor DayPlanner::statusColour(const QString &status)
{
    // Matched without regard to case, so Open and OPEN get the same colour.
    const QString s = status.toLower();
    if (s == QLatin1String("open"))
        return QColor(0xe0, 0x8a, 0x1e);
    if (s == QLatin1String("in progress"))
        return QColor(0x2e, 0x9d, 0x5b);
    if (s == QLatin1String("completed"))
        return QColor(0x7d, 0x86, 0x90);
    if (s == QLatin1String("cancelled"))
        return QColor(0xc0, 0x39, 0x2b);
    return QColor(0x2f, 0x6d, 0xb5); // scheduled and anything else
}

bool DayPlanner::load(const QString &databaseFile, const QDate &first, int dayCount)
{
    // State is cleared first, so a failed load leaves no days from an earlier one.
    m_days.clear();
    m_error.clear();
    if (databaseFile.isEmpty() || !QFileInfo::exists(databaseFile)) {
        m_error = QStringLiteral("The schedule is not in a local database file.");
        return false;
    }
    const QString name = QStringLiteral("zemvhost-planner-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            m_error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT s.ItemID, s.Date, s.Start, s.Hours, s.Status, s.Customer, m.Name, s.Notes "
                                     "FROM Sched s LEFT JOIN Mechanic m ON m.MechID = s.MechID "
                                     "WHERE s.Date >= ? AND s.Date < ? ORDER BY s.Date, s.Start, s.ItemID"));
            q.addBindValue(first.toString(Qt::ISODate));
            // The range is half-open: a first day D with 7 days selects D through D+6; a day count
            // under 1 is taken as 1.
            q.addBindValue(first.addDays(qMax(1, dayCount)).toString(Qt::ISODate));
            if (!q.exec()) {
                m_error = q.lastError().text();
            } else {
                while (q.next()) {
                    // Only the first ten characters are parsed, so date and date-time text both
                    // work; rows whose date cannot be parsed are skipped.
                    const QDate date = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
                    if (!date.isValid())
                        continue;
                    // Rows arrive ordered by date, so a new Day starts whenever the date changes
                    // and each Day holds at least the row that opened it.
                    if (m_days.isEmpty() || m_days.last().date != date)
                        m_days.append(Day{date, {}});
                    Visit v;
                    v.itemId = q.value(0).toInt();
                    // The time is read from characters 11 to 15 of text laid out as YYYY-MM-DD
                    // HH:mm, giving HH:mm; anything else falls back to 07:00.
                    v.start = QTime::fromString(q.value(2).toString().mid(11, 5), QStringLiteral("HH:mm"));
                    if (!v.start.isValid())
                        v.start = QTime(firstHour, 0);
                    v.hours = q.value(3).toDouble();
                    v.status = q.value(4).toString();
                    v.customer = q.value(5).toString();
                    // A visit with no matching mechanic (NULL from the LEFT JOIN) goes to an
                    // (unassigned) column.
                    v.mechanic = q.value(6).isNull() ? QStringLiteral("(unassigned)") : q.value(6).toString();
                    v.notes = q.value(7).toString();
                    m_days.last().visits.append(v);
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // True only when neither the open nor the query recorded an error; an empty result is still
    // success.
    return m_error.isEmpty();
}

bool DayPlanner::drawPage(QImage &image, int pageNumber, double pixelsPerInch) const
{
    const int pages = pageCount();
    // Page 3 of 5 returns true and page 5 false; a planner without days has one page, and page 1
    // returns false.
    const bool more = pageNumber < pages;
    if (image.isNull() || pageNumber < 1)
        return false;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Drawn in units of 1/96 inch, whatever resolution the library asks for.
    const double scale = pixelsPerInch > 0 ? pixelsPerInch / 96.0 : 1.0;
    p.scale(scale, scale);
    const double w = image.width() / scale;
    const double h = image.height() / scale;
    const double m = 30;
    const QColor ink(0x1f, 0x2a, 0x37);
    const QColor rule(0xc9, 0xd1, 0xdb);

    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    // A page number past the last day gives no day, and the notice page is drawn instead.
    const Day *day = pageNumber <= m_days.size() ? &m_days.at(pageNumber - 1) : nullptr;

    // Header: the day, the page, the day's totals.
    p.setPen(QColor(0x5b, 0x6b, 0x7d));
    p.setFont(font(12, true));
    p.drawText(QRectF(m, m, w - 2 * m, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DAY PLANNER"));
    p.setFont(font(12));
    p.drawText(QRectF(m, m, w - 2 * m, 16), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pages));
    p.setPen(ink);
    p.setFont(font(26, true));
    const QString title = day ? QLocale::c().toString(day->date, QStringLiteral("dddd, d MMMM yyyy"))
                              : QStringLiteral("No visits planned");
    p.drawText(QRectF(m, m + 18, w - 2 * m, 36), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (day) {
        double hours = 0;
        for (const Visit &v : day->visits)
            hours += v.hours;
        p.setFont(font(13));
        p.drawText(QRectF(m, m + 18, w - 2 * m, 36), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1 visits, %2 hours").arg(day->visits.size()).arg(hours, 0, 'f', 1));
    }
    p.setPen(QPen(ink, 1.5));
    p.drawLine(QPointF(m, m + 60), QPointF(w - m, m + 60));

    // Footer.
    p.setPen(QColor(0x8a, 0x93, 0x9e));
    p.setFont(font(10));
    p.drawText(QRectF(m, h - m - 14, w - 2 * m, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Drawn by zemvhost through the page callback at %1 dpi").arg(qRound(pixelsPerInch)));

    if (!day) {
        p.setFont(font(14));
        p.drawText(QRectF(m, m + 80, w - 2 * m, 40), Qt::AlignLeft | Qt::AlignVCenter,
                   m_error.isEmpty() ? QStringLiteral("The schedule has no visits in the chosen days.") : m_error);
        return false;
    }

    // The time grid: one column per mechanic of the day.
    QStringList mechanics;
    for (const Visit &v : day->visits)
        if (!mechanics.contains(v.mechanic))
            mechanics << v.mechanic;
    // Columns follow sorted name order; (unassigned) sorts ahead of names that start with a
    // letter.
    std::sort(mechanics.begin(), mechanics.end());
    const double timeW = 48;
    const double headH = 26;
    const double top = m + 74;
    const double bottom = h - m - 22;
    const double gridTop = top + headH;
    // The eleven hour rows share the height between the column heads and the footer.
    const double hourH = (bottom - gridTop) / (lastHour - firstHour);
    // Each mechanic gets an equal share of the width right of the time labels.
    const double colW = (w - 2 * m - timeW) / qMax(1, int(mechanics.size()));
    const double x0 = m + timeW;
    auto yOf = [&](const QTime &t) {
        // 09:30 lies (9 - 7) + 0.5 = 2.5 hour rows below the grid top; times before 07:00 give a
        // negative offset.
        return gridTop + ((t.hour() - firstHour) + t.minute() / 60.0) * hourH;
    };

    p.setFont(font(11));
    for (int hr = firstHour; hr <= lastHour; ++hr) {
        const double y = gridTop + (hr - firstHour) * hourH;
        p.setPen(QPen(rule, 1));
        p.drawLine(QPointF(x0, y), QPointF(w - m, y));
        if (hr < lastHour) {
            p.setPen(QPen(rule, 0.6, Qt::DotLine));
            p.drawLine(QPointF(x0, y + hourH / 2), QPointF(w - m, y + hourH / 2));
        }
        p.setPen(QColor(0x5b, 0x6b, 0x7d));
        p.drawText(QRectF(m, y - 8, timeW - 8, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1:00").arg(hr, 2, 10, QLatin1Char('0')));
    }
    for (int c = 0; c < mechanics.size(); ++c) {
        const double x = x0 + c * colW;
        p.fillRect(QRectF(x, top, colW, headH), c % 2 ? QColor(0xee, 0xf2, 0xf6) : QColor(0xe4, 0xea, 0xf1));
        p.setPen(ink);
        p.setFont(font(12, true));
        const QFontMetricsF fm(p.font());
        p.drawText(QRectF(x + 4, top, colW - 8, headH), Qt::AlignCenter,
                   fm.elidedText(mechanics.at(c), Qt::ElideRight, colW - 8));
        p.setPen(QPen(rule, 1));
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    p.drawLine(QPointF(w - m, top), QPointF(w - m, bottom));

    // The visits.
    for (const Visit &v : day->visits) {
        const int c = int(mechanics.indexOf(v.mechanic));
        const double x = x0 + c * colW + 4;
        const double bw = colW - 8;
        // A start before 07:00 is pulled up to the grid top.
        double y = std::max(gridTop, yOf(v.start)) + 1;
        // A block is at least 20 units tall and is cut at the grid bottom: a visit at 17:30 for 3
        // hours ends on the bottom line, and one with under 8 units left is not drawn.
        double bh = std::max(20.0, v.hours * hourH - 2);
        bh = std::min(bh, bottom - y - 1);
        if (bh < 8)
            continue;
        const QColor colour = statusColour(v.status);
        QColor fill = colour;
        fill.setAlpha(40);
        QPainterPath block;
        block.addRoundedRect(QRectF(x, y, bw, bh), 4, 4);
        p.fillPath(block, fill);
        p.fillRect(QRectF(x, y, 4, bh), colour);
        p.setPen(QPen(colour, 1));
        p.drawPath(block);

        // QTime wraps past midnight, so the end time shown is taken modulo a day.
        const QTime end = v.start.addSecs(int(v.hours * 3600));
        const QRectF text(x + 9, y + 3, bw - 13, bh - 6);
        p.save();
        p.setClipRect(text);
        p.setPen(ink);
        p.setFont(font(11, true));
        QFontMetricsF fm(p.font());
        p.drawText(QPointF(text.left(), text.top() + fm.ascent()),
                   fm.elidedText(QStringLiteral("%1-%2  #%3").arg(hhmm(v.start), hhmm(end)).arg(v.itemId),
                                 Qt::ElideRight, text.width()));
        double ty = text.top() + fm.height();
        p.setFont(font(11));
        fm = QFontMetricsF(p.font());
        // The customer line is drawn only if it fits, allowing 2 units of slack.
        if (ty + fm.height() <= text.bottom() + 2) {
            p.drawText(QPointF(text.left(), ty + fm.ascent()), fm.elidedText(v.customer, Qt::ElideRight, text.width()));
            ty += fm.height();
        }
        // Status and notes take the rest of the block, wrapped.
        const QString detail = v.status + (v.notes.isEmpty() ? QString() : QStringLiteral(" - ") + v.notes);
        // Whole lines left in the block: 30 units at a 13-unit line height gives 2, so the detail
        // wraps over two lines; 1 elides it on one line, 0 leaves it out.
        const int lines = int((text.bottom() + 2 - ty) / fm.height());
        if (lines == 1)
            p.drawText(QPointF(text.left(), ty + fm.ascent()), fm.elidedText(detail, Qt::ElideRight, text.width()));
        else if (lines > 1)
            p.drawText(QRectF(text.left(), ty, text.width(), lines * fm.height()), Qt::TextWordWrap, detail);
        p.restore();
    }
    return more;
}
