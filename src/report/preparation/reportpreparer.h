#pragma once

#include "preparedreport.h"

#include <functional>
#include <memory>

namespace Zemv {

class Report;

// Turns a layout and its data sets into prepared pages.
//
// Per report page: report title, page header and footer on every page, column
// header/footer, data bands (master -> detail -> subdetail) row by row with their
// headers, footers and groups (header/footer on condition change, StartNewPage),
// report summary, Child bands, Stretched bands growing with their text. A band
// that does not fit goes to a new page; a band taller than a page is placed on
// a fresh page and cut at its bottom, so pagination never loops and never
// leaves an empty page. TOTALPAGES# makes two passes. Outline entries come from
// bands' outline texts. Events go to report.events().
class ReportPreparer
{
public:
    explicit ReportPreparer(Report *report);
    ~ReportPreparer();

    // Prepares into `out` (cleared first). False when cancelled or failed (errorString()).
    bool prepare(PreparedReport *out);

    // Called with every finished page of the final pass, in order (streaming to a
    // writer; the page may be released after the call). Set before prepare().
    void setPageFinished(std::function<void(PreparedPage *page, int index)> callback);

    QString errorString() const;
    // Expression errors found while compiling (text, position), one per line.
    QStringList warnings() const;
    int passes() const; // 1 or 2 (TOTALPAGES#)

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zemv
