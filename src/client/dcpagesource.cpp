/*
 * Drives the user data set "DC_DS" whose records are the pages of a DC report. The data set's
 * events call first(), next() and prior(), and its only field reports the page number. For each
 * record, draw() allocates a white picture, lets the host paint it and hands it to "Img".
 * finishPage() then ends the data set when the host marked the last page, or when the page limit
 * or memory budget is reached. m_end, m_endPending and m_limitMessage carry this state between the
 * calls.
 */
#include "dcpagesource.h"

#include "report/model/pictureobject.h"
#include "report/datasets/userdataset.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Zemv {

DCPageSource::DCPageSource() : m_dataSet(std::make_unique<UserDataSet>(QStringLiteral("DC_DS")))
{
    m_dataSet->setFields({{QStringLiteral("Page"), FieldType::Integer, 0}});
    // Every data set event is routed to this object; end of data is m_end, and every field reads
    // the current page number.
    m_dataSet->onFirst = [this] { first(); };
    m_dataSet->onNext = [this] { next(); };
    m_dataSet->onPrior = [this] { prior(); };
    m_dataSet->onEof = [this] { return m_end; };
    m_dataSet->onGetValue = [this](const QString &) { return QVariant(m_pageNumber); };
}

DCPageSource::~DCPageSource() = default;

void DCPageSource::setPictureSize(const QSize &pixels, double pixelsPerInch)
{
    m_size = pixels;
    // A resolution of 0 or less falls back to 96 pixels per inch.
    m_pixelsPerInch = pixelsPerInch > 0 ? pixelsPerInch : 96;
}

// Both limits are clamped to at least 1.
void DCPageSource::setPageLimit(int pages) { m_pageLimit = std::max(1, pages); }
void DCPageSource::setMemoryBudget(qint64 bytes) { m_memoryBudget = std::max<qint64>(1, bytes); }

int DCPageSource::effectivePageLimit() const
{
    // Four bytes per ARGB32 pixel: a 1632 x 2112 picture takes 13,787,136 bytes, so the default 4
    // GiB budget allows 311 pages. An empty size counts as 1 x 1.
    const qint64 pageBytes = qint64(std::max(1, m_size.width())) * std::max(1, m_size.height()) * 4;
    const qint64 byMemory = std::max<qint64>(1, m_memoryBudget / pageBytes);
    return int(std::min<qint64>(m_pageLimit, byMemory));
}

void DCPageSource::first()
{
    // Resets the page counter, the drawn count, both end flags and the message before next() moves
    // to page 1.
    m_pageNumber = 0;
    m_drawn = 0;
    m_end = false;
    m_endPending = false;
    m_limitMessage.clear();
    next();
}

void DCPageSource::next()
{
    // Without a page holding "Img" nothing would ever end the records.
    if (m_canAdvance && !m_canAdvance()) {
        m_pageNumber = 0;
        m_end = true;
        return;
    }
    ++m_pageNumber;
}

void DCPageSource::prior()
{
    // With no "Img" page, stepping back returns to page 0 without ending the records.
    if (m_canAdvance && !m_canAdvance()) {
        m_pageNumber = 0;
        return;
    }
    m_pageNumber = std::max(0, m_pageNumber - 1);
}

bool DCPageSource::draw(PictureObject *img)
{
    // Nothing is drawn before next() has reached page 1, after the end, or with an empty picture
    // size.
    if (!img || m_end || m_pageNumber < 1 || m_size.isEmpty())
        return false;
    // A new picture per page: the previous one now belongs to its prepared
    // page, which shows it as it is.
    QImage page(m_size, QImage::Format_ARGB32_Premultiplied);
    // A null image means the picture could not be allocated; the data set ends at once, keeping
    // the pages already prepared.
    if (page.isNull()) {
        m_end = true;
        m_limitMessage = QStringLiteral("The DC report stopped at page %1: no memory for a picture of %2 x %3 pixels.")
                             .arg(m_pageNumber)
                             .arg(m_size.width())
                             .arg(m_size.height());
        return false;
    }
    // For example, 96 pixels per inch / 0.0254 gives 3779.5 dots per metre, which rounds to 3780.
    const int dotsPerMeter = int(std::lround(m_pixelsPerInch / 0.0254));
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    page.fill(Qt::white);
    bool more = true;
    if (m_draw) {
        // The flag is true only while the host's callback runs, so isDrawing() can refuse re-entry
        // from inside it.
        m_drawing = true;
        more = m_draw(page, m_pageNumber);
        m_drawing = false;
    } else {
        // Without a callback the white page is still placed, and it counts as the last one.
        more = false;
    }
    ++m_drawn;
    if (!more)
        m_endPending = true;
    img->setPicture(page);
    return true;
}

void DCPageSource::finishPage()
{
    // A page the host marked as last ends the data set without a limit message.
    if (m_endPending) {
        m_endPending = false;
        m_end = true;
        return;
    }
    const int limit = effectivePageLimit();
    // Below the limit, or already ended by a failed allocation, nothing changes.
    if (m_drawn < limit || m_end)
        return;
    m_end = true;
    const QLocale c = QLocale::c();
    // When the memory budget did not lower the limit, the page count itself stopped a host that
    // never returned false.
    if (limit >= m_pageLimit) {
        m_limitMessage = QStringLiteral("The DC report stopped after %1 pages: the host's page drawing never "
                                        "marked a last page.")
                             .arg(c.toString(limit));
    } else {
        m_limitMessage = QStringLiteral("The DC report stopped after %1 pages: more pages of %2 x %3 pixels would "
                                        "need more than %4 MB of memory. A smaller page scale factor allows more "
                                        "pages.")
                             .arg(c.toString(limit))
                             .arg(m_size.width())
                             .arg(m_size.height())
                             .arg(c.toString(m_memoryBudget >> 20));
    }
}

} // namespace Zemv
