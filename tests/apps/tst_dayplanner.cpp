// The substitute host's day planner: the days it reads from the schedule
// and the pages it draws at the resolution the library asks for.

#include "dayplanner.h"

#include "zemvtest.h"

#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The longest vertical run of pixels of exactly that colour (a visit's
// stripe): left edge of its column, first and last row.
QRect stripeOf(const QImage &image, QColor colour)
{
    // colour.rgb() is fully opaque. ORing each pixel with 0xff000000 forces its alpha byte to
    // full, so pixels are compared on red, green and blue only.
    const QRgb want = colour.rgb();
    QRect best;
    for (int x = 0; x < image.width(); ++x) {
        int start = -1;
        // y runs one row past the bottom, where hit is forced false, so a run that touches the
        // bottom edge is still closed and measured.
        for (int y = 0; y <= image.height(); ++y) {
            const bool hit = y < image.height() && (image.pixel(x, y) | 0xff000000u) == want;
            if (hit && start < 0)
                start = y;
            if (!hit && start >= 0) {
                // Only a strictly longer run replaces the best one, so ties keep the first column
                // found. A run from y=10 through y=49 gives QRect(x, 10, 1, 40).
                if (y - start > best.height())
                    best = QRect(x, start, 1, y - start);
                start = -1;
            }
        }
    }
    return best;
}

// Pixels of exactly that colour.
int countColour(const QImage &image, QColor colour)
{
    const QRgb want = colour.rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The scan line is read as 32-bit QRgb values, which matches the ARGB32 images these tests
        // create.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += (line[x] | 0xff000000u) == want;
    }
    return n;
}

} // namespace

class TestDayPlanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_db = ZemvTest::makeTempFolder() + QStringLiteral("/plan.db");
        // A named connection keeps this setup off the default connection, and it is closed at the
        // end of initTestCase.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(m_db);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Visits 10 and 11 fall on the 16th, with 10 inserted first but starting later. Visit 12
        // falls on the 18th with no mechanic, and visit 13 on the 20th.
        for (const char *sql : {
                 "CREATE TABLE Mechanic (MechID INTEGER PRIMARY KEY, Name VARCHAR(30))",
                 "CREATE TABLE Sched (ItemID INTEGER PRIMARY KEY, Date DATE, Start DATETIME, Status VARCHAR(12), "
                 "Customer VARCHAR(40), MechID SMALLINT, Hours REAL, Notes TEXT)",
                 "INSERT INTO Mechanic VALUES (1, 'Maria Garcia'), (2, 'Tom Okafor')",
                 "INSERT INTO Sched VALUES (10, '2026-03-16', '2026-03-16 13:00:00', 'Open', 'Acme', 2, 1.5, '')",
                 "INSERT INTO Sched VALUES (11, '2026-03-16', '2026-03-16 08:30:00', 'Completed', 'Birch', 1, 2, 'Pump')",
                 "INSERT INTO Sched VALUES (12, '2026-03-18', '2026-03-18 09:00:00', 'Scheduled', 'Cedar', NULL, 1, '')",
                 "INSERT INTO Sched VALUES (13, '2026-03-20', '2026-03-20 09:00:00', 'Scheduled', 'Dune', 1, 1, '')"}) {
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        }
        db.close();
    }

    void daysWithVisits()
    {
        DayPlanner planner;
        // Four days from the 16th cover the 16th to the 19th. Only the 16th and 18th have visits,
        // so there are two days and two pages.
        QVERIFY2(planner.load(m_db, QDate(2026, 3, 16), 4), qPrintable(planner.errorString()));
        // The 20th is outside the four days; the 17th has no visits.
        QCOMPARE(planner.days().size(), 2);
        QCOMPARE(planner.pageCount(), 2);
        const DayPlanner::Day &first = planner.days().at(0);
        QCOMPARE(first.date, QDate(2026, 3, 16));
        QCOMPARE(first.visits.size(), 2);
        // Item 11 was inserted after item 10, but it starts at 08:30, so it comes first.
        QCOMPARE(first.visits.at(0).itemId, 11); // by start time
        QCOMPARE(first.visits.at(0).start, QTime(8, 30));
        QCOMPARE(first.visits.at(0).mechanic, QStringLiteral("Maria Garcia"));
        QCOMPARE(first.visits.at(1).hours, 1.5);
        // The 18th's visit has a NULL MechID and must show the "(unassigned)" label.
        QCOMPARE(planner.days().at(1).visits.at(0).mechanic, QStringLiteral("(unassigned)"));
    }

    void pagesEndWithTheLastDay()
    {
        DayPlanner planner;
        QVERIFY(planner.load(m_db, QDate(2026, 3, 16), 7));
        // Seven days reach the 22nd, which adds the 20th's visit for three pages. drawPage returns
        // true while another page follows and false on the last.
        QCOMPARE(planner.pageCount(), 3);
        QImage page(816, 1056, QImage::Format_ARGB32_Premultiplied);
        for (int n = 1; n <= 3; ++n) {
            page.fill(Qt::white);
            QCOMPARE(planner.drawPage(page, n, 96), n < 3);
        }
    }

    void drawsAtTheAskedResolution()
    {
        // The same page at twice the resolution covers four times the pixels.
        DayPlanner planner;
        QVERIFY(planner.load(m_db, QDate(2026, 3, 16), 1));
        QImage low(816, 1056, QImage::Format_ARGB32_Premultiplied);
        // At 96 dpi, 816x1056 is 8.5 by 11 inches; the 192 dpi image doubles both sides.
        QImage high(1632, 2112, QImage::Format_ARGB32_Premultiplied);
        low.fill(Qt::white);
        high.fill(Qt::white);
        planner.drawPage(low, 1, 96);
        planner.drawPage(high, 1, 192);
        // The completed visit's stripe sits at the same place on both.
        const QColor completed = DayPlanner::statusColour(QStringLiteral("Completed"));
        const QRect lowStripe = stripeOf(low, completed);
        const QRect highStripe = stripeOf(high, completed);
        QVERIFY(lowStripe.height() > 40);
        // Every edge at 192 dpi must lie within 6 rows or 10 columns of twice its 96 dpi position,
        // which allows for rounding. The message prints both rectangles.
        QVERIFY2(qAbs(highStripe.top() - 2 * lowStripe.top()) <= 6 && qAbs(highStripe.bottom() - 2 * lowStripe.bottom()) <= 6
                     && qAbs(highStripe.left() - 2 * lowStripe.left()) <= 10,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 vs %5,%6 %7x%8")
                                .arg(highStripe.x()).arg(highStripe.y()).arg(highStripe.width()).arg(highStripe.height())
                                .arg(lowStripe.x()).arg(lowStripe.y()).arg(lowStripe.width()).arg(lowStripe.height())));
        // Two hours tall from 08:30: the open visit at 13:00 lies below it.
        const QRect open = stripeOf(low, DayPlanner::statusColour(QStringLiteral("Open")));
        // 08:30 plus two hours ends at 10:30, before the 13:00 visit, so that stripe must start
        // lower on the page.
        QVERIFY(open.top() > lowStripe.bottom());
        QVERIFY(open.left() > lowStripe.right()); // Tom Okafor's column after Maria Garcia's
    }

    void noScheduleDrawsOnePage()
    {
        DayPlanner planner;
        // The file is missing, so load fails and sets an error, yet the planner still reports one
        // page to draw.
        QVERIFY(!planner.load(ZemvTest::makeTempFolder() + QStringLiteral("/none.db"), QDate(2026, 3, 16), 7));
        QVERIFY(!planner.errorString().isEmpty());
        QCOMPARE(planner.pageCount(), 1);
        QImage page(816, 1056, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        QVERIFY(!planner.drawPage(page, 1, 96));
        // The page is the last one, yet something is drawn on it, so not every pixel stays white.
        QVERIFY(countColour(page, Qt::white) < page.width() * page.height());
    }

private:
    QString m_db;
};

ZEMV_TEST_MAIN(TestDayPlanner)
#include "tst_dayplanner.moc"
