#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace Zemv {

class PictureObject;
class UserDataSet;

// The pages of a DC report, as the records of the user data set "DC_DS":
// the host draws every page into a picture the library owns, page by page,
// while the report engine prepares the report, and says by its answer which
// page is the last one.
//
// Sequence per record: the engine moves to the record (first() or next():
// the page number goes up from 1), prints the picture object "Img" (draw():
// a fresh picture, cleared to opaque white, is handed to the host, then
// placed into the object as it is, without a copy) and finishes it
// (finishPage(): a page the host marked as the last one ends the data set).
//
// A host that never marks a last page would fill the memory with pictures:
// the data set ends at the page limit (10,000 pages), or earlier when the
// pictures would take more than the memory budget; limitMessage() then says
// which limit stopped it, and the pages so far are kept.
class DCPageSource
{
public:
    // Draws page pageNumber (1 for the first page) into page (cleared opaque
    // white, format ARGB32 premultiplied); returns false for the last page.
    using DrawPage = std::function<bool(QImage &page, int pageNumber)>;

    static constexpr int defaultPageLimit = 10000;
    static constexpr qint64 defaultMemoryBudget = qint64(4) << 30;

    DCPageSource();
    ~DCPageSource();
    DCPageSource(const DCPageSource &) = delete;
    DCPageSource &operator=(const DCPageSource &) = delete;

    void setDrawPage(DrawPage draw) { m_draw = std::move(draw); }
    bool hasDrawPage() const { return bool(m_draw); }

    // Size in pixels of each page's picture, and its resolution (pixels per
    // inch) so that a picture knows its real size on paper.
    void setPictureSize(const QSize &pixels, double pixelsPerInch);
    QSize pictureSize() const { return m_size; }

    void setPageLimit(int pages);
    int pageLimit() const { return m_pageLimit; }
    void setMemoryBudget(qint64 bytes);
    // The pages this report may have at most: the page limit, or fewer when
    // that many pictures would exceed the memory budget.
    int effectivePageLimit() const;

    // The data set "DC_DS" (owned); its events run the functions below. The
    // owner decides through setCanAdvance whether the report has a page with
    // "Img" to move through (without one, the data set ends at once).
    UserDataSet *dataSet() const { return m_dataSet.get(); }
    void setCanAdvance(std::function<bool()> check) { m_canAdvance = std::move(check); }

    void first();
    void next();
    void prior();
    bool atEnd() const { return m_end; }

    // Before "Img" prints: a fresh picture for the current page, drawn by
    // the host and placed into img. False when there is nothing to draw
    // (no callback, no page, no size); img then keeps its picture.
    bool draw(PictureObject *img);
    // After "Img" printed: the last page ends the data set.
    void finishPage();

    int pageNumber() const { return m_pageNumber; }
    // Pages the host drew since the last first().
    int pagesDrawn() const { return m_drawn; }
    // True while the host's callback runs (a call back into the library
    // from inside it must not start another preparation of this report).
    bool isDrawing() const { return m_drawing; }
    // Why the data set ended before the host marked a last page; empty when
    // it did not.
    QString limitMessage() const { return m_limitMessage; }

private:
    DrawPage m_draw;
    std::function<bool()> m_canAdvance;
    std::unique_ptr<UserDataSet> m_dataSet;
    QSize m_size;
    double m_pixelsPerInch = 96;
    int m_pageLimit = defaultPageLimit;
    qint64 m_memoryBudget = defaultMemoryBudget;
    int m_pageNumber = 0;
    int m_drawn = 0;
    bool m_end = false;
    bool m_endPending = false;
    bool m_drawing = false;
    QString m_limitMessage;
};

} // namespace Zemv
