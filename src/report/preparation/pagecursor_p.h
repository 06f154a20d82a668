#pragma once

// Where preparation stands on the paper: the prepared page being filled, its
// number, the next free position and the bottom of its body. Internal to the
// engine.

class QRectF;

namespace Zemv {

class PreparedPage;
class PreparedReport;
class ReportPage;

class PageCursor
{
public:
    // A new pass: page numbering from the start.
    void beginPass()
    {
        pageIndex = -1;
        pageNo = 0;
    }
    // Adds a prepared page for the layout page; the body ends `footerHeight`
    // above the printable bottom.
    void open(PreparedReport *out, ReportPage *layoutPage, double footerHeight);
    // The page is complete (sizes kept for the next page's reservation).
    void close();

    PreparedPage *page = nullptr;
    int pageIndex = -1; // 0-based index of the prepared page
    int pageNo = 0;     // PAGE# (restarts where a layout page resets numbers)
    double curY = 0, bodyTop = 0, bodyBottom = 0, left = 0;
    bool pageHasBody = false;
    bool firstOfLayoutPage = true;

private:
    int m_lastObjects = 0, m_lastPool = 0;
};

} // namespace Zemv
