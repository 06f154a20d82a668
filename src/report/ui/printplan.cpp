/*
 * Turns a print dialog's choices into the 0-based page indices a print job sends. fromPrinter
 * reads the range, copies and collation from the QPrinter into a plan. parseRanges turns typed
 * range text into 1-based pairs. selectedPages clips those pairs to the report, and sequence
 * repeats the pages once for each copy.
 */
#include "printplan.h"

#include <QCoreApplication>
#include <QPageRanges>
#include <QPrinter>
#include <QRegularExpression>

namespace Zemv {

QList<int> PrintPlan::selectedPages() const
{
    QList<int> pages;
    switch (m_range) {
    case AllPages:
        for (int i = 0; i < m_pageCount; ++i)
            pages.append(i);
        break;
    case CurrentPage:
        if (m_current >= 1 && m_current <= m_pageCount)
            pages.append(m_current - 1);
        break;
    case PageRanges:
        for (const auto &r : m_ranges) {
            // Reversed ranges are read forward, and parts outside 1..pageCount are dropped. With 5
            // pages, (5,2) gives 1,2,3,4, (4,9) gives 3,4 and (7,9) gives nothing.
            const int from = qMax(1, qMin(r.first, r.second));
            const int to = qMin(m_pageCount, qMax(r.first, r.second));
            for (int p = from; p <= to; ++p)
                pages.append(p - 1);
        }
        break;
    }
    return pages;
}

QList<int> PrintPlan::sequence() const
{
    const QList<int> once = selectedPages();
    // Copies below 1 count as one. With pages 0,1,2 and two copies, collated gives 0 1 2 0 1 2;
    // otherwise it gives 0 0 1 1 2 2.
    const int copies = qMax(1, m_copies);
    QList<int> out;
    out.reserve(once.size() * copies);
    if (m_collate) {
        for (int c = 0; c < copies; ++c)
            out += once;
    } else {
        for (int p : once)
            for (int c = 0; c < copies; ++c)
                out.append(p);
    }
    return out;
}

Result<QList<QPair<int, int>>> PrintPlan::parseRanges(const QString &text, int pageCount)
{
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d*)\\s*(-?)\\s*(\\d*)\\s*$"));
    QList<QPair<int, int>> out;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        const auto m = part.match(p);
        const bool dash = m.hasMatch() && !m.captured(2).isEmpty();
        // Rejects a part with no number, such as "-", and two numbers without a dash, such as "3
        // 4".
        if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(3).isEmpty())
            || (!dash && m.captured(3).size())) {
            return Failure(QCoreApplication::translate("Zemv::PrintPlan", "\"%1\" is not a page or page range.")
                             .arg(p.trimmed()));
        }
        const int from = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
        // With 10 pages, "8-" gives (8,10), "-4" gives (1,4) and "5" gives (5,5). A number too
        // large for int reads as 0 and fails the next check.
        const int to = dash ? (m.captured(3).isEmpty() ? pageCount : m.captured(3).toInt()) : from;
        if (from < 1 || to < 1)
            return Failure(QCoreApplication::translate("Zemv::PrintPlan", "Page numbers start at 1."));
        out.append({from, to});
    }
    // Empty text, or text made only of commas, leaves no parts and ends here.
    if (out.isEmpty())
        return Failure(QCoreApplication::translate("Zemv::PrintPlan", "No pages were given."));
    return out;
}

PrintPlan PrintPlan::fromPrinter(const QPrinter &printer, int pageCount, int currentPage)
{
    PrintPlan plan;
    plan.setPageCount(pageCount);
    plan.setCurrentPage(currentPage);
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        plan.setRange(CurrentPage);
        break;
    case QPrinter::PageRange: {
        QList<QPair<int, int>> ranges;
        for (const QPageRanges::Range &r : printer.pageRanges().toRangeList())
            ranges.append({r.from, r.to});
        // Without explicit ranges, the printer's from page is used, and an unset to page means the
        // last page. With neither, the plan falls back to all pages.
        if (ranges.isEmpty() && printer.fromPage() > 0)
            ranges.append({printer.fromPage(), printer.toPage() > 0 ? printer.toPage() : pageCount});
        plan.setRange(ranges.isEmpty() ? AllPages : PageRanges);
        plan.setRanges(ranges);
        break;
    }
    default:
        plan.setRange(AllPages);
        break;
    }
    plan.setCopies(printer.supportsMultipleCopies() ? 1 : printer.copyCount());
    plan.setCollate(printer.collateCopies());
    return plan;
}

} // namespace Zemv
