/*
 * Prints a prepared report's pages through QPrinter, one page at a time, each with its own paper
 * layout and scaled to the paper the printer really uses. print(plan) turns the plan into a list
 * of page indices. print(list) checks that list, then either prints straight to the device or, for
 * PDF output, prints into a hidden temporary file beside the target and renames it into place only
 * after every page succeeded. printPages does the painting and leaves any failure reason in
 * m_error and the count of painted pages in m_printed.
 */
#include "reportprinter.h"

#include "printplan.h"

#include "report/paint/pagepainter.h"
#include "report/preparation/preparedreport.h"
#include "report/model/reporttypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <cstdio>

namespace Zemv {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("Zemv::ReportPrinter", text);
}

// Builds a zero-margin layout from a page's size in layout units. The size is converted to
// millimetres, and for a landscape page it is transposed back to portrait before QPageSize sees
// it, because the orientation travels separately.
QPageLayout layoutFor(const PreparedPage &page)
{
    const QSizeF units = page.size();
    const bool landscape = page.isLandscape();
    // QPageSize wants the portrait size; a fuzzy match gives the named paper
    // (A4, Letter) the printer knows.
    QSizeF mm(units.width() / unitsPerMm, units.height() / unitsPerMm);
    if (landscape)
        mm.transpose();
    return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
} // namespace

// s is the smaller of the two axis ratios, so the page fits both ways. Example: page 100 x 100 on
// paper 200 x 400 gives s = 2 and size 200 x 200. Nothing is left over across, and 200 is left
// over down, so the result is (0, 100, 200 x 200). Gaps of half a pixel or less are ignored, so
// rounding does not move a matching page off the corner.
QRectF ReportPrinter::fitRect(const QSizeF &pageSize, const QRectF &paper)
{
    // Also keeps a zero width or height from being used as a divisor.
    if (pageSize.isEmpty() || paper.isEmpty())
        return paper;
    const double s = qMin(paper.width() / pageSize.width(), paper.height() / pageSize.height());
    const QSizeF size = pageSize * s;
    QPointF at = paper.topLeft();
    if (paper.width() - size.width() > 0.5)
        at.rx() += (paper.width() - size.width()) / 2;
    if (paper.height() - size.height() > 0.5)
        at.ry() += (paper.height() - size.height()) / 2;
    return QRectF(at, size);
}

bool ReportPrinter::print(const PreparedReport &report, QPrinter &printer, const PrintPlan &plan)
{
    return print(report, printer, plan.sequence());
}

bool ReportPrinter::print(const PreparedReport &report, QPrinter &printer, const QList<int> &pages)
{
    m_error.clear();
    m_printed = 0;
    // Every index is checked before anything is sent, and the message names the first bad page
    // counting from 1.
    for (int p : pages) {
        if (p < 0 || p >= report.pageCount()) {
            m_error = tr("Page %1 does not exist.").arg(p + 1);
            return false;
        }
    }
    if (pages.isEmpty()) {
        m_error = tr("There are no pages to print.");
        return false;
    }

    // Only PDF output with a file name goes through the temporary file; everything else prints
    // directly.
    const QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (target.isEmpty())
        return printPages(report, printer, pages);

    // The file appears complete under its name, or not at all.
    QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
                        + QStringLiteral(".XXXXXX"));
    // The temporary file sits in the target's own folder, so the final rename stays on one file
    // system. It is closed at once because QPrinter opens it again by name, while the
    // QTemporaryFile object still owns it and deletes it on every early return.
    if (!temp.open()) {
        m_error = tr("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(target), temp.errorString());
        return false;
    }
    temp.close();
    printer.setOutputFileName(temp.fileName());
    const bool ok = printPages(report, printer, pages);
    // The caller's printer points at the real target again whether or not printing worked.
    printer.setOutputFileName(target);
    if (!ok)
        return false;
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        m_error = tr("Cannot write \"%1\".").arg(QDir::toNativeSeparators(target));
        return false;
    }
    temp.setAutoRemove(false); // renamed away: nothing left to remove
    // QTemporaryFile creates its file owner-only; the finished PDF gets owner-write, everyone-read
    // instead.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool ReportPrinter::printPages(const PreparedReport &report, QPrinter &printer, const QList<int> &pages)
{
    printer.setFullPage(true); // the prepared pages carry their own margins
    // The first page's layout must be set before the painter begins on the printer; each later
    // page sets its own just before newPage.
    printer.setPageLayout(layoutFor(report.page(pages.first())));
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_error = tr("The printer could not be started.");
        return false;
    }
    for (int i = 0; i < pages.size(); ++i) {
        const PreparedPage &page = report.page(pages[i]);
        if (i > 0) {
            printer.setPageLayout(layoutFor(page));
            if (!printer.newPage()) {
                m_error = tr("The printer refused a new page.");
                painter.end();
                return false;
            }
        }
        // save and restore keep the transform from setupPainter from piling onto the next page's.
        painter.save();
        // In full-page mode the page is fitted into a rectangle at (0, 0) with the paper's pixel
        // size.
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QRectF target = fitRect(page.size(), QRectF(QPointF(0, 0), paper.size()));
        PagePainter::setupPainter(painter, page.size(), target);
        report.paintPage(pages[i], painter);
        painter.restore();
        // The count rises before the abort check, so a job cancelled after a page still counts
        // that page.
        ++m_printed;
        if (printer.printerState() == QPrinter::Aborted || printer.printerState() == QPrinter::Error) {
            m_error = tr("Printing was aborted.");
            painter.end();
            return false;
        }
    }
    if (!painter.end()) {
        m_error = tr("The printer reported an error.");
        return false;
    }
    return true;
}

} // namespace Zemv
