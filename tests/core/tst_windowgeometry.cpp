/*
 * Checks two placement helpers for windows. fitted keeps a wanted client rectangle, once the
 * window frame is added, inside the available screen area: it shrinks the rectangle to the room
 * when it cannot fit, and otherwise moves it without changing its size. centred places a size over
 * a parent rectangle or, with none, over the screen, then keeps the result on the screen in the
 * same way.
 */
#include "zemvtest.h"

#include "core/windowgeometry.h"

using namespace Zemv;

class TestWindowGeometry : public QObject
{
    Q_OBJECT
private slots:
    void fitted_data();
    void fitted();
    void centred_data();
    void centred();
};

namespace {
// A 1024x768 screen whose panel takes the bottom 28 pixels.
const QRect smallScreen(0, 0, 1024, 740);
// Frame widths left, top, right, bottom; the 30 on top is the title bar, so a client area can
// start no higher than y=30 and no further left than x=4.
const QMargins frame(4, 30, 4, 4);
} // namespace

void TestWindowGeometry::fitted_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("fits: kept as it is") << QRect(100, 80, 589, 612) << smallScreen << QSize() << QRect(100, 80, 589, 612);
    // The room is 1024 minus 4 and 4, which is 1016, by 740 minus 30 and 4, which is 706, placed
    // at 4,30.
    QTest::newRow("report window of 1600x1000: shrunk to the room, frame included")
        << QRect(50, 40, 1600, 1000) << smallScreen << QSize() << QRect(4, 30, 1016, 706);
    // 800+400+4 passes 1024, so x becomes 1024-4-400=620; in the same way y becomes 740-4-300=436.
    QTest::newRow("off the right and bottom: pulled in, size kept")
        << QRect(800, 600, 400, 300) << smallScreen << QSize() << QRect(620, 436, 400, 300);
    QTest::newRow("title bar above the screen: pulled down under it")
        << QRect(-50, -20, 300, 200) << smallScreen << QSize() << QRect(4, 30, 300, 200);
    QTest::newRow("minimum that fits is honoured")
        << QRect(10, 40, 200, 100) << smallScreen << QSize(320, 240) << QRect(10, 40, 320, 240);
    // The minimum cannot fit, so the result is the same full room that any oversize window gets.
    QTest::newRow("minimum larger than the screen gives way")
        << QRect(0, 0, 1200, 820) << smallScreen << QSize(1100, 800) << QRect(4, 30, 1016, 706);
    QTest::newRow("second screen to the right: stays on it")
        << QRect(1900, 100, 800, 600) << QRect(1024, 0, 1280, 1024) << QSize() << QRect(1500, 100, 800, 600);
    // A lost screen gets no special case: the window is pulled in like any other, x to
    // 1024-4-700=320 and y to 740-4-500=236.
    QTest::newRow("remembered on a screen that is gone: brought back")
        << QRect(2500, 300, 700, 500) << smallScreen << QSize() << QRect(320, 236, 700, 500);
}

void TestWindowGeometry::fitted()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, available);
    QFETCH(QSize, minimum);
    QFETCH(QRect, expected);
    const QRect r = WindowGeometry::fitted(wanted, available, frame, minimum);
    QCOMPARE(r, expected);
    // Whatever the row, the frame drawn around the result must lie inside the available area.
    QVERIFY(available.contains(r.marginsAdded(frame)));
}

void TestWindowGeometry::centred_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("no parent: centred on the screen") << QSize(400, 300) << QRect() << QRect(312, 220, 400, 300);
    QTest::newRow("over its parent") << QSize(200, 100) << QRect(100, 100, 400, 300) << QRect(200, 200, 200, 100);
    // Centred over the parent, the dialog would start at 600,400; its framed right and bottom
    // edges pass the screen, so it is pulled in to 520,336.
    QTest::newRow("parent near the edge: the dialog stays on the screen")
        << QSize(500, 400) << QRect(700, 500, 300, 200) << QRect(520, 336, 500, 400);
    QTest::newRow("designer of 1200x820 on 1024x768") << QSize(1200, 820) << QRect() << QRect(4, 30, 1016, 706);
}

void TestWindowGeometry::centred()
{
    QFETCH(QSize, size);
    QFETCH(QRect, over);
    QFETCH(QRect, expected);
    QCOMPARE(WindowGeometry::centred(size, over, smallScreen, frame), expected);
}

ZEMV_TEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
