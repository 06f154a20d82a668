// Rows and columns reconstructed from the free positions of prepared objects.
#include "exporttestutil.h"
#include "zemvtest.h"

#include <report/export/columngrid.h>
#include <report/export/pagerows.h>

using namespace Zemv;

namespace {

// Placed is one row entry for rows_data: the object's box as x, y, width, height; its text; and a
// band, which defaults to MasterData so most rows can leave it out.
struct Placed {
    QRectF rect;
    QString text;
    BandKind band = BandKind::MasterData;
};

// Rows as texts: "a b | c" = row (a, b), row (c).
QString rowsText(const PreparedPage &page, const std::vector<PageRow> &rows)
{
    QStringList out;
    for (const PageRow &row : rows) {
        QStringList cells;
        // Cells are taken in the order of row.objects, so the joined text also checks the
        // left-to-right order inside each row.
        for (int i : row.objects)
            cells << PageRows::plainText(page, i);
        out << cells.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral(" | "));
}

} // namespace

// QList<Placed> has to be declared as a metatype before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(QList<Placed>)

class TestPageRows : public QObject
{
    Q_OBJECT
private slots:
    // Worked cases: tops 10 and 11.5 differ by only 1.5, so a and b form one line, while c at 30
    // starts the next one. The tall object spans 0 to 60, yet x2 and x3, with tops 20 and 40,
    // still form rows of their own. An empty cell between a and c gives the double space in "a
    // c". An empty 300×100 box around a and b produces no cell at all.
    void rows_data()
    {
        QTest::addColumn<QList<Placed>>("objects");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line, given right to left")
            << QList<Placed>{{{200, 10, 50, 20}, "c"}, {{100, 10, 50, 20}, "b"}, {{0, 10, 50, 20}, "a"}} << "a b c";
        QTest::newRow("slightly uneven tops stay one line")
            << QList<Placed>{{{0, 10, 50, 20}, "a"}, {{60, 11.5, 50, 20}, "b"}, {{0, 30, 50, 20}, "c"}} << "a b | c";
        QTest::newRow("tall neighbour does not swallow the next line")
            << QList<Placed>{{{0, 0, 50, 60}, "tall"}, {{60, 0, 50, 20}, "x1"}, {{60, 20, 50, 20}, "x2"}, {{60, 40, 50, 20}, "x3"}}
            << "tall x1 | x2 | x3";
        QTest::newRow("rows ordered top to bottom")
            << QList<Placed>{{{0, 100, 50, 20}, "late"}, {{0, 10, 50, 20}, "early"}} << "early | late";
        QTest::newRow("empty cell kept in its row")
            << QList<Placed>{{{0, 10, 50, 20}, "a"}, {{60, 10, 50, 20}, ""}, {{120, 10, 50, 20}, "c"}} << "a  c";
        QTest::newRow("empty box around fields dropped")
            << QList<Placed>{{{0, 0, 300, 100}, ""}, {{10, 10, 50, 20}, "a"}, {{70, 10, 50, 20}, "b"}} << "a b";
        QTest::newRow("tags in a plain text stay text") << QList<Placed>{{{0, 0, 50, 20}, "<b>bold</b> &amp; more"}} << "<b>bold</b> &amp; more";
    }
    void rows()
    {
        QFETCH(QList<Placed>, objects);
        QFETCH(QString, expected);
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedPage *page = b.addPage();
        for (const Placed &p : objects)
            b.addText(page, p.rect, p.text, p.band);
        // The page is passed as index 0 of 1 page, with the default ObjectSelection.
        const std::vector<PageRow> rows = PageRows(ObjectSelection()).build(*page, 0, 1);
        QCOMPARE(rowsText(*page, rows), expected);
    }

    void htmlTextIsPlain()
    {
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedPage *page = b.addPage();
        PreparedStyle s = ExportTest::Builder::textStyle();
        // With the Html flag set, plainText removes the tags and decodes &amp;. Without the flag,
        // as in the last row of rows_data, the same text is kept exactly as written.
        s.flags |= PreparedStyle::Html;
        b.addText(page, {0, 0, 100, 20}, QStringLiteral("<b>bold</b> &amp; <i>more</i>"), BandKind::MasterData, s);
        QCOMPARE(PageRows::plainText(*page, 0), QStringLiteral("bold & more"));
    }

    void linesKeepTheirOwnRows()
    {
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedPage *page = b.addPage();
        b.addText(page, {0, 10, 50, 20}, QStringLiteral("a"));
        // The line at y 12 lies inside the text's 10 to 30 band, but with lines selected it still
        // gets a row of its own.
        b.addLine(page, {0, 12}, {300, 12});
        ObjectSelection sel;
        sel.lines = true;
        const std::vector<PageRow> rows = PageRows(sel).build(*page, 0, 1);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].objects.size(), size_t(1));
        QCOMPARE(rows[1].objects.size(), size_t(1));
    }

    void headersAndFooters_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("pages");
        // With Once, the header is kept only on the first page and the footer only on the last;
        // build decides which from the page index and page count passed to it.
        QTest::newRow("every page") << int(HeaderFooterMode::EveryPage)
                                    << QStringList{"H1 | d1 | F1", "H2 | d2 | F2", "H3 | d3 | F3"};
        QTest::newRow("once") << int(HeaderFooterMode::Once) << QStringList{"H1 | d1", "d2", "d3 | F3"};
        QTest::newRow("none") << int(HeaderFooterMode::None) << QStringList{"d1", "d2", "d3"};
    }
    void headersAndFooters()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, pages);
        PreparedReport report;
        ExportTest::Builder b(report);
        for (int p = 1; p <= 3; ++p) {
            PreparedPage *page = b.addPage();
            // The header at y 40, data at y 70 and footer at y 1000 give the row order H | d | F
            // on every page.
            b.addText(page, {0, 40, 100, 20}, QStringLiteral("H%1").arg(p), BandKind::PageHeader);
            b.addText(page, {0, 70, 100, 20}, QStringLiteral("d%1").arg(p), BandKind::MasterData);
            b.addText(page, {0, 1000, 100, 20}, QStringLiteral("F%1").arg(p), BandKind::PageFooter);
        }
        ObjectSelection sel;
        sel.headersFooters = HeaderFooterMode(mode);
        for (int p = 0; p < 3; ++p)
            QCOMPARE(rowsText(report.page(p), PageRows(sel).build(report.page(p), p, 3)), pages.at(p));
    }

    void overlayOnlyWhenAsked()
    {
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedPage *page = b.addPage();
        // The overlay at y 500 lies below the data. It is left out with the default selection and
        // becomes a later row once sel.overlay is set.
        b.addText(page, {0, 500, 300, 40}, QStringLiteral("DRAFT"), BandKind::Overlay);
        b.addText(page, {0, 10, 50, 20}, QStringLiteral("a"));
        ObjectSelection sel;
        QCOMPARE(rowsText(*page, PageRows(sel).build(*page, 0, 1)), QStringLiteral("a"));
        sel.overlay = true;
        QCOMPARE(rowsText(*page, PageRows(sel).build(*page, 0, 1)), QStringLiteral("a | DRAFT"));
    }

    // Each left edge l adds an object spanning l to l+50. For example, lefts 0 and 1.5 merge into
    // one column, leaving 3 columns at 0, 100 and 200. A span from 0 to 199 covers the columns at
    // 0 and 100, so its span is 2. x 150 lies between 100 and 200, so it maps to column 1. x 0
    // lies before the first edge at 50 and still maps to column 0.
    void columnGrid_data()
    {
        QTest::addColumn<QList<double>>("lefts");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("right");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("span");
        QTest::newRow("edges within tolerance are one column") << QList<double>{0, 1.5, 100, 200} << 1.5 << 99.0 << 3 << 0 << 1;
        QTest::newRow("object across two columns") << QList<double>{0, 100, 200} << 0.0 << 199.0 << 3 << 0 << 2;
        QTest::newRow("position between edges") << QList<double>{0, 100, 200} << 150.0 << 190.0 << 3 << 1 << 1;
        QTest::newRow("before the first column") << QList<double>{50, 100} << 0.0 << 20.0 << 2 << 0 << 1;
    }
    void columnGrid()
    {
        QFETCH(QList<double>, lefts);
        QFETCH(double, x);
        QFETCH(double, right);
        QFETCH(int, columns);
        QFETCH(int, column);
        QFETCH(int, span);
        ColumnGrid grid;
        for (double l : lefts)
            grid.addObject(l, l + 50);
        // finish is called after every addObject and before any query of columns, positions or
        // spans.
        grid.finish();
        QCOMPARE(grid.columnCount(), columns);
        QCOMPARE(grid.columnAt(x), column);
        QCOMPARE(grid.spanOf(x, right), span);
    }
};

ZEMV_TEST_MAIN(TestPageRows)
#include "tst_pagerows.moc"
