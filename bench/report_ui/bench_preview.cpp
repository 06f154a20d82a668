// Prints, for a report of about N pages (default 2000), once with one record a
// page and once as a list of many records a page:
//   reference  the preparation alone (ReportPreparer::prepare)
//   first page the preview shows its first page
//   page 3     the user could turn to page 3
//   all pages  the preview has every page (preparation with the window alive)
// as times and as ratios to the reference. Not a test: it never fails on time.
#include "testreports.h"

#include "report/preparation/preparedreport.h"
#include "report/preparation/reportpreparer.h"
#include "report/ui/previewwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace Zemv;

namespace {

int run(int records, bool newPagePerRow)
{
    ZemvUiTest::ListReportOptions o;
    o.rows = records;
    o.newPagePerRow = newPagePerRow;
    o.outline = newPagePerRow;
    auto report = ZemvUiTest::makeListReport(o);

    // Reference: the same preparation without a window.
    QElapsedTimer t;
    t.start();
    PreparedReport plain;
    ReportPreparer preparer(report.get());
    if (!preparer.prepare(&plain)) {
        std::fprintf(stderr, "preparation failed: %s\n", qPrintable(preparer.errorString()));
        return 1;
    }
    const double reference = t.nsecsElapsed() / 1e6;

    PreviewWidget preview;
    preview.resize(1000, 800);
    preview.show();
    // The window's first showing (style, fonts, backing store) is not the preparation's cost.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    double firstPage = -1, third = -1;
    QObject::connect(&preview, &PreviewWidget::pageChanged, [&](int, int count) {
        if (firstPage < 0 && count >= 1)
            firstPage = t.nsecsElapsed() / 1e6;
        if (third < 0 && count >= 3) {
            third = 0; // setPageNo() reports the change through this very signal
            preview.setPageNo(3);
            third = preview.pageNo() == 3 ? t.nsecsElapsed() / 1e6 : -1;
        }
    });
    t.restart();
    if (!preview.showReport(report.get())) {
        std::fprintf(stderr, "preview failed: %s\n", qPrintable(preview.errorString()));
        return 1;
    }
    const double all = t.nsecsElapsed() / 1e6;

    std::printf("%s: %d records, %d pages\n", newPagePerRow ? "one record a page" : "list", records,
                preview.pageCount());
    std::printf("  reference (prepare) %9.1f ms   1.000\n", reference);
    std::printf("  first page shown    %9.1f ms   %.4f\n", firstPage, firstPage / reference);
    std::printf("  page 3 turned to    %9.1f ms   %.4f\n", third, third / reference);
    std::printf("  all pages in view   %9.1f ms   %.3f\n", all, all / reference);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
    // A list page holds about 45 records of this layout.
    return run(pages, true) | run(pages * 45, false);
}
