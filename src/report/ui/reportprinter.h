#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QPrinter;

namespace Zemv {

class PreparedReport;
class PrintPlan;

// Sends prepared pages to a QPrinter through the one painting path. Each page
// gets its own paper size and orientation where the printer allows them, and
// is scaled to fit the paper the printer really uses (keeping proportions),
// so nothing is cut off on a printer that has only other paper.
//
// A printer writing a PDF file writes it under a temporary name first and
// renames it over the target when the job is complete: a failed or cancelled
// job never leaves a torn file.
class ReportPrinter
{
public:
    bool print(const PreparedReport &report, QPrinter &printer, const PrintPlan &plan);
    // Pages by 0-based index, in order (copies included).
    bool print(const PreparedReport &report, QPrinter &printer, const QList<int> &pages);
    QString errorString() const { return m_error; }
    int printedPages() const { return m_printed; }

    // Where a page of `pageSize` layout units goes on paper of `paper` device
    // pixels: as large as fits, proportions kept, at the top-left corner when
    // the proportions match, otherwise centred on the free axis.
    static QRectF fitRect(const QSizeF &pageSize, const QRectF &paper);

private:
    bool printPages(const PreparedReport &report, QPrinter &printer, const QList<int> &pages);
    QString m_error;
    int m_printed = 0;
};

} // namespace Zemv
