#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QPrinter;

#include "core/result.h"

namespace Zemv {

// Which prepared pages a print job sends, in which order: the page range of
// the print dialog (all, from-to ranges, the current page) and the copies,
// collated (1 2 3 1 2 3) or not (1 1 2 2 3 3). Pages are 1-based in ranges
// and 0-based in the result.
class PrintPlan
{
public:
    enum Range { AllPages, PageRanges, CurrentPage };

    void setPageCount(int count) { m_pageCount = count; }
    int pageCount() const { return m_pageCount; }
    void setRange(Range range) { m_range = range; }
    Range range() const { return m_range; }
    // Inclusive 1-based ranges; parts beyond the report are dropped.
    void setRanges(const QList<QPair<int, int>> &ranges) { m_ranges = ranges; }
    void setCurrentPage(int page) { m_current = page; } // 1-based
    void setCopies(int copies) { m_copies = copies; }
    int copies() const { return m_copies; }
    void setCollate(bool on) { m_collate = on; }

    // The pages once (0-based, in range order, duplicates kept as asked).
    QList<int> selectedPages() const;
    // The full sequence with copies; empty when nothing is selected.
    QList<int> sequence() const;

    // "1-3, 5, 8-" (8 to the end) -> ranges, or why the text is not one.
    static Result<QList<QPair<int, int>>> parseRanges(const QString &text, int pageCount);
    // The range, copies and collation the print dialog left in the printer.
    // Copies the printer makes itself (supportsMultipleCopies) are not repeated.
    static PrintPlan fromPrinter(const QPrinter &printer, int pageCount, int currentPage);

private:
    int m_pageCount = 0;
    Range m_range = AllPages;
    QList<QPair<int, int>> m_ranges;
    int m_current = 1;
    int m_copies = 1;
    bool m_collate = true;
};

} // namespace Zemv
