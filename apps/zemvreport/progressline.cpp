#include "progressline.h"

#include <QLocale>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace ZemvReportApp {

ProgressLine::ProgressLine()
{
    m_enabled = isatty(STDERR_FILENO) && qgetenv("TERM") != "dumb";
    m_clock.start();
}

void ProgressLine::update(qint64 rows, int pagesPrepared, int pagesWritten)
{
    if (!m_enabled)
        return;
    const qint64 now = m_clock.elapsed();
    if (now - m_lastDraw < 200)
        return;
    m_lastDraw = now;
    const QLocale c = QLocale::c();
    QString line = QStringLiteral("%1 rows").arg(c.toString(rows));
    if (m_totalRows > 0)
        line += QStringLiteral(" of %1").arg(c.toString(m_totalRows));
    line += QStringLiteral(", %1 pages prepared, %2 written").arg(pagesPrepared).arg(pagesWritten);
    // The rows read so far against the time taken: an estimate once a few
    // seconds have passed.
    if (m_totalRows > 0 && rows > 0 && now > 2000 && rows < m_totalRows) {
        const qint64 left = qint64(double(now) * double(m_totalRows - rows) / double(rows) / 1000.0);
        line += QStringLiteral(", about %1:%2 left").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
    }
    line += QStringLiteral(" (%1 s)").arg(now / 1000);
    // \r back to the start, \x1b[K clears what a longer line left behind.
    std::fprintf(stderr, "\r%s\x1b[K", line.toLocal8Bit().constData());
    std::fflush(stderr);
    m_shown = true;
}

void ProgressLine::clear()
{
    if (!m_shown)
        return;
    std::fprintf(stderr, "\r\x1b[K");
    std::fflush(stderr);
    m_shown = false;
}

} // namespace ZemvReportApp
