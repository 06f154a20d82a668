// The DC report without a window: pages the host draws through a callback,
// the layout built in code, the picture per page, the limits and the
// settings it refuses.

#include "client/dcreport.h"

#include "report/model/pictureobject.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/model/reportpage.h"

#include "zemvtest.h"

#include <QPainter>

#include <cmath>
#include <limits>

using namespace Zemv;

namespace {

// The colour a test host paints page n with.
QColor pageColour(int n)
{
    // Each channel is reduced mod 256, so any page number gives a valid colour, and the different
    // multipliers make neighbouring pages differ: n = 1 gives (53, 97, 224) and n = 2 gives (106,
    // 194, 193).
    return QColor::fromRgb((n * 53) % 256, (n * 97) % 256, 255 - (n * 31) % 256);
}

// The prepared picture object "Img" of page n.
PreparedObject imgOf(const PreparedReport &out, int n)
{
    // The index n starts at 0, while the host callback numbers pages from 1. The first object
    // named Img is returned, and qFatal ends the test process, so the function never falls off its
    // end.
    const PreparedPage &page = out.page(n);
    for (int i = 0; i < page.objectCount(); ++i)
        if (page.object(i).name() == QLatin1String("Img"))
            return page.object(i);
    qFatal("page %d has no Img", n);
}

} // namespace

// Drives DCReport with lambdas standing in for the host. Each slot builds its own DCReport, so no
// state carries over from one test to the next.
class TestDCReport : public QObject
{
    Q_OBJECT

private slots:
    void pagesUntilTheHostSaysLast_data()
    {
        QTest::addColumn<int>("last");
        // A value of 1 covers a host that ends on its very first call; 12 covers a long run.
        QTest::newRow("last on the first call") << 1;
        QTest::newRow("last on page 3") << 3;
        QTest::newRow("last on page 12") << 12;
    }

    void pagesUntilTheHostSaysLast()
    {
        QFETCH(int, last);
        QList<int> calls;
        DCReport dc;
        // The host asks for another page by returning true and stops at page `last`, so last = 3
        // gives the calls 1, 2, 3.
        QVERIFY(dc.setUp(QStringLiteral("Planner"), {}, [&](QImage &page, int n) {
            calls << n;
            page.fill(pageColour(n));
            return n != last;
        }));
        PreparedReport out;
        // The report's own error string becomes the failure message, so a refused preparation
        // shows its reason.
        QVERIFY2(dc.prepare(&out), qPrintable(dc.errorString()));
        QCOMPARE(out.pageCount(), last);
        QList<int> expected;
        for (int n = 1; n <= last; ++n)
            expected << n;
        QCOMPARE(calls, expected);
        // Each page shows the picture its own call drew.
        for (int i = 0; i < last; ++i) {
            // The index i starts at 0 while the callback's n starts at 1, hence pageColour(i + 1);
            // the centre pixel stands for the whole fill.
            const QImage shown = imgOf(out, i).picture();
            QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), pageColour(i + 1));
        }
        // A host that ends on its own triggers no limit, so no message is left.
        QVERIFY(dc.pages().limitMessage().isEmpty());

        // A second preparation starts over at page 1.
        calls.clear();
        // The same PreparedReport is reused, and getting a count of `last` again shows that the
        // earlier run's pages do not remain in it.
        QVERIFY(dc.prepare(&out));
        QCOMPARE(out.pageCount(), last);
        QCOMPARE(calls.value(0), 1);
    }

    void pageGeometry_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("margin");
        QTest::addColumn<QList<int>>("info");   // pixels per inch, page width, page height
        QTest::addColumn<QSize>("paper");       // layout units
        QTest::addColumn<QSize>("picture");     // pixels
        // The paper is 816 by 1056 layout units at 96 per inch. The scale multiplies the pixels
        // per inch and the page's pixels but not the layout size, and landscape swaps width and
        // height.
        QTest::newRow("portrait, scale 1") << false << 1.0 << 0.0 << QList<int>{96, 816, 1056} << QSize(816, 1056)
                                           << QSize(816, 1056);
        QTest::newRow("portrait, scale 2") << false << 2.0 << 0.0 << QList<int>{192, 1632, 2112}
                                           << QSize(816, 1056) << QSize(1632, 2112);
        QTest::newRow("landscape, scale 2") << true << 2.0 << 0.0 << QList<int>{192, 2112, 1632}
                                            << QSize(1056, 816) << QSize(2112, 1632);
        // At scale 1.5 this gives 96 × 1.5 = 144 ppi, with 1056 × 1.5 = 1584 and 816 × 1.5 = 1224
        // pixels.
        QTest::newRow("landscape, scale 1.5") << true << 1.5 << 0.0 << QList<int>{144, 1584, 1224}
                                              << QSize(1056, 816) << QSize(1584, 1224);
        // 25.4 mm is 96 units on each side: the picture is the printable area.
        QTest::newRow("portrait, inch margins, scale 2") << false << 2.0 << 25.4 << QList<int>{192, 1632, 2112}
                                                         << QSize(816, 1056) << QSize(1248, 1728);
    }

    void pageGeometry()
    {
        QFETCH(bool, landscape);
        QFETCH(double, scale);
        QFETCH(double, margin);
        QFETCH(QList<int>, info);
        QFETCH(QSize, paper);
        QFETCH(QSize, picture);
        DCPageSettings s;
        s.landscape = landscape;
        s.scale = scale;
        // All four margins are equal, so one offset m serves both the left and top checks and the
        // width and height checks below.
        s.marginLeft = s.marginRight = s.marginTop = s.marginBottom = margin;
        QSize drawnOn;
        DCReport dc;
        // The host only records the buffer size and ends at once, so exactly one page is prepared.
        QVERIFY(dc.setUp(QStringLiteral("Planner"), s, [&](QImage &page, int) {
            drawnOn = page.size();
            return false;
        }));
        const DCPageInfo pi = dc.pageInfo();
        // The extra parentheses keep QCOMPARE from splitting the initializer list at its commas.
        QCOMPARE((QList<int>{pi.pixelsPerInch, pi.pageWidth, pi.pageHeight}), info);
        QCOMPARE(dc.pictureSize(), picture);

        PreparedReport out;
        QVERIFY(dc.prepare(&out));
        QCOMPARE(out.pageCount(), 1);
        QCOMPARE(drawnOn, picture);
        // The prepared page stays in layout units whatever the scale; only the picture's pixel
        // count grows.
        QCOMPARE(out.page(0).size().toSize(), paper);
        // The picture fills the printable area, the margins stay free.
        const double m = margin * 96 / 25.4;
        const QRectF r = imgOf(out, 0).rect();
        QCOMPARE(r.topLeft(), QPointF(m, m));
        // Sizes are rounded before comparing because m and the rectangle are floating point.
        QCOMPARE(qRound(r.width()), qRound(paper.width() - 2 * m));
        QCOMPARE(qRound(r.height()), qRound(paper.height() - 2 * m));
        // The picture knows its resolution, so a page image at that
        // resolution reproduces it pixel for pixel.
        QCOMPARE(qRound(imgOf(out, 0).picture().dotsPerMeterX() * 0.0254), qRound(96 * scale));
    }

    void everyPageGetsItsOwnClearedPicture()
    {
        // The host scribbles over the whole picture; the next page must still
        // start white, and the placed picture is the very buffer it drew on.
        QList<const uchar *> buffers;
        // Both flags start true and are ANDed on every call, so a failure on any page sticks.
        bool allWhite = true;
        bool drawingFlag = true;
        DCReport dc;
        QVERIFY(dc.setUp(QStringLiteral("Planner"), {}, [&](QImage &page, int n) {
            // Sampling every 37th row and 41st column keeps the check cheap while still reaching
            // across the picture.
            for (int y = 0; y < page.height(); y += 37)
                for (int x = 0; x < page.width(); x += 41)
                    allWhite = allWhite && page.pixel(x, y) == 0xffffffffu;
            drawingFlag = drawingFlag && dc.pages().isDrawing();
            // Each buffer's address is kept so it can be compared with the bits of that page's
            // placed picture after preparation.
            buffers << page.constBits();
            QPainter p(&page);
            p.fillRect(page.rect(), Qt::black);
            // Returning n < 3 stops after the third call, which gives the three buffers checked
            // below.
            return n < 3;
        }));
        PreparedReport out;
        QVERIFY(dc.prepare(&out));
        QVERIFY(!dc.pages().isDrawing());
        QVERIFY(allWhite);
        QVERIFY(drawingFlag);
        QCOMPARE(buffers.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(imgOf(out, i).picture().constBits(), buffers.at(i));
    }

    void limitsStopAHostThatNeverSaysLast_data()
    {
        QTest::addColumn<int>("pageLimit");
        // The budget is counted in tenths of a picture: 25 means 2.5 pictures, so only 2 whole
        // pages fit, which is the expected count.
        QTest::addColumn<qint64>("budgetPages"); // memory budget in pictures (x10 for a half)
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("messagePart");
        // With a budget of 100 pictures the page limit of 5 stops the run first. In the next row
        // the page limit of 100 is out of reach and the memory budget stops it at 2.
        QTest::newRow("page limit") << 5 << qint64(1000) << 5 << QStringLiteral("never marked a last page");
        QTest::newRow("memory budget") << 100 << qint64(25) << 2 << QStringLiteral("MB of memory");
    }

    void limitsStopAHostThatNeverSaysLast()
    {
        QFETCH(int, pageLimit);
        QFETCH(qint64, budgetPages);
        QFETCH(int, expected);
        QFETCH(QString, messagePart);
        int calls = 0;
        DCReport dc;
        QVERIFY(dc.setUp(QStringLiteral("Endless"), {}, [&](QImage &, int) {
            ++calls;
            return true;
        }));
        // The bytes per page assume 4 bytes per pixel.
        const qint64 pageBytes = qint64(dc.pictureSize().width()) * dc.pictureSize().height() * 4;
        dc.pages().setPageLimit(pageLimit);
        // The budget in bytes is pageBytes × budgetPages / 10; for example, 25 gives 2.5 pages'
        // worth.
        dc.pages().setMemoryBudget(pageBytes * budgetPages / 10);
        PreparedReport out;
        QVERIFY(dc.prepare(&out));
        QCOMPARE(out.pageCount(), expected);
        QCOMPARE(calls, expected);
        QVERIFY2(dc.pages().limitMessage().contains(messagePart), qPrintable(dc.pages().limitMessage()));
        // The message also states the count at which the run stopped.
        QVERIFY(dc.pages().limitMessage().contains(QString::number(expected)));
    }

    void theDefaultLimitIsTenThousandPages()
    {
        DCReport dc;
        // This host never ends, so only the default limit can stop it.
        QVERIFY(dc.setUp(QStringLiteral("Endless"), {}, [](QImage &, int) { return true; }));
        QCOMPARE(dc.pages().pageLimit(), 10000);
        // Tiny pictures leave the memory budget out of the way.
        dc.pages().setPictureSize(QSize(4, 4), 96);
        QCOMPARE(dc.pages().effectivePageLimit(), 10000);
        PreparedReport out;
        QVERIFY(dc.prepare(&out));
        // This calls the host 10000 times.
        QCOMPARE(out.pageCount(), 10000);
        QVERIFY(dc.pages().limitMessage().contains(QStringLiteral("10000 pages")));
    }

    void aLayoutWithoutImgEndsAtOnce()
    {
        int calls = 0;
        DCReport dc;
        QVERIFY(dc.setUp(QStringLiteral("Planner"), {}, [&](QImage &, int) {
            ++calls;
            return true;
        }));
        // The layout built by setUp contains a component named Img; it is taken from its parent
        // and deleted before preparing.
        ReportComponent *img = dc.report().findComponent(QStringLiteral("Img"));
        QVERIFY(img);
        delete img->parent()->takeChild(img);
        PreparedReport out;
        QVERIFY(dc.prepare(&out));
        QCOMPARE(calls, 0);
        // Without Img the host is never called, and the check accepts either zero pages or one.
        QVERIFY(out.pageCount() <= 1);
    }

    void settingsRefused_data()
    {
        // The NaN and infinity rows check that non-finite values are refused, not only values out
        // of range.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QList<double>>("values"); // left, right, top, bottom, scale
        QTest::addColumn<QString>("errorPart");    // empty: accepted
        // errorPart only has to appear somewhere in errorString.
        QTest::newRow("defaults at load") << false << QList<double>{0, 0, 0, 0, 1} << QString();
        QTest::newRow("scale 8") << false << QList<double>{0, 0, 0, 0, 8} << QString();
        QTest::newRow("scale 0") << false << QList<double>{0, 0, 0, 0, 0} << QStringLiteral("scale factor");
        QTest::newRow("scale negative") << false << QList<double>{0, 0, 0, 0, -2} << QStringLiteral("it is -2");
        QTest::newRow("scale NaN") << false << QList<double>{0, 0, 0, 0, nan} << QStringLiteral("scale factor");
        QTest::newRow("scale infinite") << false << QList<double>{0, 0, 0, 0, inf} << QStringLiteral("scale factor");
        // Scale 8 is accepted above, so the upper bound includes 8.
        QTest::newRow("scale too large") << false << QList<double>{0, 0, 0, 0, 100} << QStringLiteral("at most 8");
        QTest::newRow("negative margin") << false << QList<double>{-1, 0, 0, 0, 1} << QStringLiteral("left margin");
        QTest::newRow("NaN margin") << false << QList<double>{0, 0, nan, 0, 1} << QStringLiteral("top margin");
        // The margins add up to 150 + 100 = 250 mm, more than the portrait width of 816 units,
        // which is 215.9 mm.
        QTest::newRow("margins wider than the page") << false << QList<double>{150, 100, 0, 0, 1}
                                                     << QStringLiteral("wide page");
        // In landscape the height is 816 units, or 215.9 mm, which is less than 100 + 120 = 220 mm
        // of margin.
        QTest::newRow("margins higher than the page") << true << QList<double>{0, 0, 100, 120, 1}
                                                      << QStringLiteral("high page");
        // Margins of 130 + 130 = 260 mm fit the landscape width of 1056 units (279.4 mm) but not
        // the portrait width of 215.9 mm.
        QTest::newRow("fits only in landscape, landscape") << true << QList<double>{130, 130, 0, 0, 1} << QString();
        QTest::newRow("fits only in landscape, portrait") << false << QList<double>{130, 130, 0, 0, 1}
                                                          << QStringLiteral("wide page");
    }

    void settingsRefused()
    {
        QFETCH(bool, landscape);
        QFETCH(QList<double>, values);
        QFETCH(QString, errorPart);
        DCPageSettings s;
        s.landscape = landscape;
        s.marginLeft = values[0];
        s.marginRight = values[1];
        s.marginTop = values[2];
        s.marginBottom = values[3];
        s.scale = values[4];
        int calls = 0;
        DCReport dc;
        const bool ok = dc.setUp(QStringLiteral("Planner"), s, [&](QImage &, int) {
            ++calls;
            return false;
        });
        // setUp succeeds exactly when no error part is expected.
        QCOMPARE(ok, errorPart.isEmpty());
        if (!ok) {
            QVERIFY2(dc.errorString().contains(errorPart), qPrintable(dc.errorString()));
            PreparedReport out;
            // After a refused setUp, prepare also fails and never reaches the host.
            QVERIFY(!dc.prepare(&out));
            QCOMPARE(calls, 0);
        }
    }
};

ZEMV_TEST_MAIN(TestDCReport)
#include "tst_dcreport.moc"
