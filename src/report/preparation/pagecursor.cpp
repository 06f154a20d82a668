/*
 * Starts and ends prepared pages: open adds a page for a layout page, takes its margins and paper
 * size, and sets the position to the printable rectangle's top-left, with the body ending
 * footerHeight above its bottom; close keeps the filled page's sizes for the next reservation.
 */
#include "pagecursor_p.h"

#include "preparedreport.h"
#include "reportpage.h"

namespace Zemv {

void PageCursor::open(PreparedReport *out, ReportPage *layoutPage, double footerHeight)
{
    const QSizeF size(layoutPage->pageWidth(), layoutPage->pageHeight());
    page = out->addPage(size);
    // Pages of one report look alike: start with the previous page's sizes.
    page->reserve(m_lastObjects, m_lastPool);
    page->setMarginsMm(layoutPage->marginsMm());
    page->setPaperSize(layoutPage->paperSize());
    ++pageIndex;
    ++pageNo;
    const QRectF pr = layoutPage->printableRect();
    left = pr.left();
    curY = pr.top();
    bodyBottom = pr.bottom() - footerHeight;
    pageHasBody = false;
}

void PageCursor::close()
{
    m_lastObjects = page->objectCount();
    m_lastPool = page->poolSize();
    page = nullptr;
}

} // namespace Zemv
