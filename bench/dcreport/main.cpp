// Benchmark: a DC report of N pages (default 300) that a host draws, at page
// scale 1 and 2, against a reference measured in the same run: the same
// pictures allocated, cleared and drawn by the same host code and kept, as
// the prepared report keeps them, without the report engine. The ratio is
// what the engine adds around the host's drawing (layout, data set, events,
// page records); the pictures are never copied, so it stays near 1.
// Prints ratios; it never fails on time.
//
// usage: zemv_bench_dcreport [pages] [repeats]

#include "client/dcreport.h"
#include "report/preparation/preparedreport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Zemv;

namespace {

double timed(const std::function<void()> &f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e6;
}

// What a host typically draws: a few filled rows and lines.
void hostDraws(QImage &page, int n)
{
    QPainter p(&page);
    const int rows = 24;
    const int h = page.height() / (rows + 2);
    for (int r = 0; r < rows; ++r) {
        if ((r + n) % 3 == 0)
            p.fillRect(0, h * (r + 1), page.width(), h, QColor(0xe4, 0xea, 0xf1));
        p.drawLine(0, h * (r + 1), page.width(), h * (r + 1));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    for (double scale : {1.0, 2.0}) {
        DCPageSettings settings;
        settings.scale = scale;
        DCReport dc;
        dc.setUp(QStringLiteral("Bench"), settings, [pages](QImage &page, int n) {
            hostDraws(page, n);
            return n < pages;
        });
        const QSize size = dc.pictureSize();

        auto drawAlone = [&] {
            std::vector<QImage> kept;
            kept.reserve(size_t(pages));
            for (int n = 1; n <= pages; ++n) {
                QImage page(size, QImage::Format_ARGB32_Premultiplied);
                page.fill(Qt::white);
                hostDraws(page, n);
                kept.push_back(page);
            }
        };
        int prepared = 0;
        auto prepareReport = [&] {
            PreparedReport out;
            dc.prepare(&out);
            prepared = out.pageCount();
        };
        // Alternated, so that both find the memory the other freed.
        double aloneMs = 1e30, reportMs = 1e30;
        for (int i = 0; i < repeats; ++i) {
            aloneMs = std::min(aloneMs, timed(drawAlone));
            reportMs = std::min(reportMs, timed(prepareReport));
        }
        std::printf("scale %.0f: %d pages of %dx%d pixels: DC report %.1f ms, host drawing alone %.1f ms, "
                    "ratio %.2f\n",
                    scale, prepared, size.width(), size.height(), reportMs, aloneMs, reportMs / aloneMs);
    }
    return 0;
}
