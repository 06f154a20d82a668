/*
 * Checks PagePixmapCache against one report prepared in initTestCase with three rows, each on its
 * own page. The static render is checked for its device-pixel size, pixel ratio, ink and white
 * paper. A cache bound with setReport must reuse one pixmap per page, scale and ratio, and count
 * its renders. It must also return null past the last page, render again after clear, and refuse
 * canCache for very large or negative pages.
 */
#include "zemvtest.h"

#include "testreports.h"

#include "report/ui/pagepixmapcache.h"
#include "report/preparation/preparedreport.h"
#include "report/preparation/reportpreparer.h"

#include <QtMath>

using namespace Zemv;

class TestPagePixmapCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rendersForScaleAndPixelRatio_data();
    void rendersForScaleAndPixelRatio();
    void keepsRenderedPagesPerZoom();
    void largePagesAreNotCached();

private:
    // Shared by every test and never changed after initTestCase. It has at least three pages, so
    // indices 0 and 1 are valid.
    PreparedReport m_prepared;
};

void TestPagePixmapCache::initTestCase()
{
    ZemvUiTest::ListReportOptions o;
    o.rows = 3;
    o.newPagePerRow = true;
    auto report = ZemvUiTest::makeListReport(o);
    ReportPreparer p(report.get());
    QVERIFY(p.prepare(&m_prepared));
    QVERIFY(m_prepared.pageCount() >= 3);
}

void TestPagePixmapCache::rendersForScaleAndPixelRatio_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("dpr");
    QTest::newRow("100 %, normal screen") << 1.0 << 1.0;
    QTest::newRow("100 %, high-density screen") << 1.0 << 2.0;
    QTest::newRow("250 %, fractional ratio") << 2.5 << 1.5;
    QTest::newRow("25 %") << 0.25 << 1.0;
}

void TestPagePixmapCache::rendersForScaleAndPixelRatio()
{
    QFETCH(double, scale);
    QFETCH(double, dpr);
    const QSizeF units = m_prepared.page(0).size();
    // The expected size is the page units times scale times ratio, rounded up: a page 210 units
    // wide at 250 % and ratio 1.5 gives qCeil(787.5) = 788 pixels.
    const QImage img = PagePixmapCache::render(m_prepared, 0, scale, dpr);
    // Device pixels for every logical pixel: sharp on the screen, never upscaled.
    QCOMPARE(img.size(), QSize(qCeil(units.width() * scale * dpr), qCeil(units.height() * scale * dpr)));
    QCOMPARE(img.devicePixelRatio(), dpr);
    // Something was drawn on the white paper.
    const QImage gray = img.convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x)
            dark += gray.pixelColor(x, y).lightness() < 200;
    QVERIFY(dark > 0);
    QCOMPARE(img.pixelColor(img.width() - 1, img.height() - 1), QColor(Qt::white));
}

void TestPagePixmapCache::keepsRenderedPagesPerZoom()
{
    PagePixmapCache cache;
    cache.setReport(&m_prepared);
    const QPixmap a = cache.pixmap(1, 1.0, 1.0);
    QCOMPARE(cache.renderCount(), 1);
    // An equal cacheKey means the same pixmap came back, and the unchanged render count shows
    // nothing was drawn again.
    QCOMPARE(cache.pixmap(1, 1.0, 1.0).cacheKey(), a.cacheKey());
    QCOMPARE(cache.renderCount(), 1);
    const QPixmap b = cache.pixmap(1, 2.0, 1.0);
    QCOMPARE(cache.renderCount(), 2);
    QCOMPARE(b.width(), qCeil(m_prepared.page(1).size().width() * 2.0));
    cache.pixmap(1, 1.0, 2.0);
    QCOMPARE(cache.renderCount(), 3);
    // pageCount is one past the last valid page index.
    QVERIFY(cache.pixmap(m_prepared.pageCount(), 1.0, 1.0).isNull());
    cache.clear();
    cache.pixmap(1, 1.0, 1.0);
    QCOMPARE(cache.renderCount(), 4);
}

void TestPagePixmapCache::largePagesAreNotCached()
{
    PagePixmapCache cache;
    cache.setReport(&m_prepared);
    QVERIFY(cache.canCache(0, 1.0, 2.0));
    QVERIFY(!cache.canCache(0, 8.0, 2.0)); // a page at 800 % on a high-density screen
    QVERIFY(!cache.canCache(-1, 1.0, 1.0));
}

ZEMV_TEST_MAIN(TestPagePixmapCache)
#include "tst_pagepixmapcache.moc"
