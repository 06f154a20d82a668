// Preparation: pagination, groups, master/detail, stretch, totals, outline, tags, events.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/model/pictureobject.h>
#include <report/datasets/reportevents.h>
#include <report/preparation/reportpreparer.h>
#include <report/datasets/userdataset.h>

#include <QtTest>

using namespace Zemv;

namespace {

// Texts of the objects named `name` on every page, "page:text".
QStringList textsOf(const PreparedReport &out, const QString &name)
{
    // Pages are indexed from zero but the prefix uses p + 1, so the first page reads "1:...".
    // Objects are collected page by page and then in object order, and the order-sensitive
    // comparisons below depend on that.
    QStringList r;
    for (int p = 0; p < out.pageCount(); ++p)
        for (int i = 0; i < out.page(p).objectCount(); ++i) {
            const PreparedObject o = out.page(p).object(i);
            if (o.name() == name)
                r << QStringLiteral("%1:%2").arg(p + 1).arg(o.text());
        }
    return r;
}

// Uses the same page-then-object walk as textsOf but keeps the whole PreparedObject, so tests can
// check its rect, tag, band kind or data set name.
QList<PreparedObject> objectsOf(const PreparedReport &out, const QString &name)
{
    QList<PreparedObject> r;
    for (int p = 0; p < out.pageCount(); ++p)
        for (int i = 0; i < out.page(p).objectCount(); ++i)
            if (out.page(p).object(i).name() == name)
                r << out.page(p).object(i);
    return r;
}

// Builds one page whose MasterData band is bound to the "Sched" data set and holds one text named
// "Item" showing ItemID. Tests add more bands to page and data sets to r before calling prepare.
struct Fixture {
    Report r;
    ReportPage *page = nullptr;
    // The data set is held here, and the report receives only its raw pointer through addDataSet.
    std::unique_ptr<MemoryDataSet> ds;
    Band *master = nullptr;
    // groupSize is passed on to schedData. rowHeight sets both the band and its text, so with one
    // row per band, consecutive rows are rowHeight apart.
    Fixture(int rows, int groupSize = 3, double rowHeight = 20)
    {
        page = ReportTest::addPage(r); // A4, 10 mm margins
        ds.reset(ReportTest::schedData(rows, groupSize));
        r.addDataSet(ds.get());
        master = ReportTest::addBand(page, BandKind::MasterData, 200, rowHeight, QStringLiteral("MasterData"));
        master->setDataSetName(QStringLiteral("Sched"));
        ReportTest::addText(master, QStringLiteral("[Sched.\"ItemID\"]"), 0, 0, 100, rowHeight, QStringLiteral("Item"));
    }
    // A new ReportPreparer is built on every call, so the same fixture can be prepared again after
    // a setting changes (masterDetail does this). Warnings are copied out only when a list is
    // passed.
    bool prepare(PreparedReport *out, QStringList *warnings = nullptr)
    {
        ReportPreparer p(&r);
        const bool ok = p.prepare(out);
        if (warnings)
            *warnings = p.warnings();
        return ok;
    }
};

} // namespace

class TestPreparer : public QObject
{
    Q_OBJECT

private slots:
    void itemIsCompact()
    {
        // The prepared item record must stay 32 bytes. The per-object memory bound in
        // hundredThousandRows assumes this size.
        QCOMPARE(sizeof(PreparedPage::Item), size_t(32));
    }

    void tabularPages()
    {
        Fixture f(120);
        Band *title = ReportTest::addBand(f.page, BandKind::ReportTitle, 0, 30);
        ReportTest::addText(title, QStringLiteral("Title"), 0, 0, 200, 30, QStringLiteral("Title"));
        Band *ph = ReportTest::addBand(f.page, BandKind::PageHeader, 50, 40);
        ReportTest::addText(ph, QStringLiteral("Page [PAGE#]"), 0, 0, 200, 20, QStringLiteral("PageNo"));
        Band *pf = ReportTest::addBand(f.page, BandKind::PageFooter, 900, 20);
        ReportTest::addText(pf, QStringLiteral("foot [Page#]"), 0, 0, 200, 20, QStringLiteral("Foot"));
        PreparedReport out;
        QVERIFY(f.prepare(&out));
        // Body: 1122.5 - 2 * 37.8 - 40 (header) - 20 (footer) = 986.9; 30 title on page 1.
        const double top = 10 * unitsPerMm;
        // With top ≈ 37.8, page 1 fits int(956.9 / 20) = 47 rows and later pages fit int(986.9 /
        // 20) = 49 rows.
        const int perPage1 = int((1122.52 - 2 * top - 40 - 20 - 30) / 20);
        const int perPage = int((1122.52 - 2 * top - 40 - 20) / 20);
        // Ceiling division of the rows left after page 1: 1 + (73 + 48) / 49 = 3 pages for 120
        // rows.
        QCOMPARE(out.pageCount(), 1 + (120 - perPage1 + perPage - 1) / perPage);
        QCOMPARE(textsOf(out, QStringLiteral("Title")), QStringList{QStringLiteral("1:Title")});
        QCOMPARE(textsOf(out, QStringLiteral("PageNo")).size(), out.pageCount());
        // [Page#] expands to the current page number, so the footer on the last page must name
        // that page twice.
        QCOMPARE(textsOf(out, QStringLiteral("Foot")).last(), QStringLiteral("%1:foot %1").arg(out.pageCount()));
        const auto items = objectsOf(out, QStringLiteral("Item"));
        QCOMPARE(items.size(), 120);
        // Title before page header on page 1, then the rows.
        QVERIFY(qAbs(objectsOf(out, QStringLiteral("Title")).first().rect().top() - top) < 0.01);
        QVERIFY(qAbs(items.first().rect().top() - (top + 30 + 40)) < 0.01);
        // The left edge equals the 10 mm margin used for the top.
        QVERIFY(qAbs(items.first().rect().left() - top) < 0.01);
        QCOMPARE(items.at(1).rect().top() - items.at(0).rect().top(), 20.0);
        // Page footer at the bottom of the printable area.
        const auto foot = objectsOf(out, QStringLiteral("Foot"));
        QVERIFY(qAbs(foot.first().rect().bottom() - (1122.52 - top)) < 0.1);
        // The rows of page 2 start right under its page header.
        QCOMPARE(textsOf(out, QStringLiteral("Item")).at(perPage1), QStringLiteral("2:%1").arg(perPage1 + 1));
    }

    void groupsAndTotals()
    {
        // Seven rows in groups of three give customers C1, C2 and C3 with 3, 3 and 1 rows.
        Fixture f(7, 3);
        Band *gh = ReportTest::addBand(f.page, BandKind::GroupHeader, 100, 20, QStringLiteral("GH1"));
        gh->setCondition(QStringLiteral("Sched.\"Cust\""));
        gh->setOutlineText(QStringLiteral("<Sched.\"Cust\">"));
        ReportTest::addText(gh, QStringLiteral("[Sched.\"Cust\"]"), 0, 0, 100, 20, QStringLiteral("GroupName"));
        Band *gf = ReportTest::addBand(f.page, BandKind::GroupFooter, 400, 20, QStringLiteral("GF1"));
        // SUM and COUNT name the MasterData band. AVG and MAX do not, yet the expected results
        // show all of them reset per group: for example, C1 averages (1 + 2 + 3) / 3 = 2.
        ReportTest::addText(gf, QStringLiteral("[Sched.\"Cust\"] sum [SUM(<Sched.\"Hours\">, MasterData)] n [COUNT(MasterData)]"
                                               " avg [AVG(<Sched.\"ItemID\">)] max [MAX(<Sched.\"ItemID\">)]"),
                            0, 0, 400, 20, QStringLiteral("GroupTotal"));
        Band *sum = ReportTest::addBand(f.page, BandKind::ReportSummary, 500, 20);
        // The summary runs over every row: 3 + 7.5 + 3.5 = 14, and the smallest ItemID is 1.
        ReportTest::addText(sum, QStringLiteral("total [SUM(<Sched.\"Hours\">, MasterData)] min [MIN(<Sched.\"ItemID\">, MasterData)]"),
                            0, 0, 300, 20, QStringLiteral("Total"));
        PreparedReport out;
        QStringList warnings;
        QVERIFY(f.prepare(&out, &warnings));
        // On failure, any warnings are printed one per line.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QStringList order;
        // All fourteen 20-unit bands fit on page 0, so the sequence of header, rows and footer for
        // each group can be read from one page.
        for (int i = 0; i < out.page(0).objectCount(); ++i)
            order << out.page(0).object(i).text();
        QCOMPARE(order, (QStringList{"C1", "1", "2", "3", "C1 sum 3 n 3 avg 2 max 3",
                                     "C2", "4", "5", "6", "C2 sum 7.5 n 3 avg 5 max 6",
                                     "C3", "7", "C3 sum 3.5 n 1 avg 7 max 7", "total 14 min 1"}));
        // The group header's outline text gives one entry per customer. Its page field is
        // zero-based, unlike the "page:" prefix that textsOf writes.
        QCOMPARE(out.outline().size(), 3);
        QCOMPARE(out.outline().at(1).text, QStringLiteral("C2"));
        QCOMPARE(out.outline().at(1).page, 0);
    }

    void groupStartNewPageAndPageTotals()
    {
        Fixture f(7, 3);
        Band *gh = ReportTest::addBand(f.page, BandKind::GroupHeader, 100, 20, QStringLiteral("GH1"));
        gh->setCondition(QStringLiteral("Sched.\"Cust\""));
        // Each group starts on a new page, so the 7 rows spread over 3 pages.
        gh->setStartNewPage(true);
        ReportTest::addText(gh, QStringLiteral("[Sched.\"Cust\"]"), 0, 0, 100, 20, QStringLiteral("GroupName"));
        Band *pf = ReportTest::addBand(f.page, BandKind::PageFooter, 900, 20);
        // TOTALPAGES# is known only after a first pass, which is why passes() is expected to be 2.
        // The page-footer SUM covers the rows on each page: 1+2+3 = 6, 4+5+6 = 15, then 7.
        ReportTest::addText(pf, QStringLiteral("[SUM(<Sched.\"ItemID\">, MasterData)] of [TOTALPAGES#]"), 0, 0, 200, 20,
                            QStringLiteral("PageSum"));
        PreparedReport out;
        ReportPreparer p(&f.r);
        QVERIFY(p.prepare(&out));
        QCOMPARE(p.passes(), 2);
        QCOMPARE(out.pageCount(), 3);
        QCOMPARE(textsOf(out, QStringLiteral("GroupName")), (QStringList{"1:C1", "2:C2", "3:C3"}));
        QCOMPARE(textsOf(out, QStringLiteral("PageSum")), (QStringList{"1:6 of 3", "2:15 of 3", "3:7 of 3"}));
    }

    void masterDetail()
    {
        Fixture f(3);
        MemoryDataSet lines(QStringLiteral("Task"));
        lines.addField(QStringLiteral("SchedID"), FieldType::Integer);
        lines.addField(QStringLiteral("Descr"));
        lines.addRow({1, QStringLiteral("a")});
        lines.addRow({1, QStringLiteral("b")});
        lines.addRow({3, QStringLiteral("c")});
        MemoryDataSet *master = f.ds.get();
        // The filter compares the detail's SchedID with the master's current column-0 value. Items
        // 1 and 3 get matching lines; item 2 gets none.
        lines.setFilter([master](const QVariantList &row) { return row.at(0) == master->value(0); });
        f.r.addDataSet(&lines);
        Band *detail = ReportTest::addBand(f.page, BandKind::DetailData, 300, 15, QStringLiteral("Linked_Task"));
        detail->setDataSetName(QStringLiteral("Task"));
        // The tag expression is evaluated for each detail row, so the first Descr carries SchedID
        // "1".
        ReportTest::addText(detail, QStringLiteral("[Task.\"Descr\"]"), 30, 0, 100, 15, QStringLiteral("Descr"))
            ->setTagText(QStringLiteral("[Task.\"SchedID\"]"));
        // With this flag set, master row 2 is still printed even though it has no details.
        f.master->setPrintIfDetailEmpty(true);
        PreparedReport out;
        QVERIFY(f.prepare(&out));
        QStringList order = out.pageTexts(0);
        QCOMPARE(order, (QStringList{"1", "a", "b", "2", "3", "c"}));
        const auto d = objectsOf(out, QStringLiteral("Descr"));
        QCOMPARE(d.first().dataSetName(), QStringLiteral("Task"));
        QCOMPARE(d.first().tag(), QStringLiteral("1"));
        QCOMPARE(d.first().bandKind(), BandKind::DetailData);
        QCOMPARE(objectsOf(out, QStringLiteral("Item")).first().dataSetName(), QStringLiteral("Sched"));
        // Without PrintIfDetailEmpty a master row without details is left out.
        f.master->setPrintIfDetailEmpty(false);
        PreparedReport out2;
        // The same fixture is prepared a second time with the flag cleared. Item 2 drops out and
        // the other rows keep their order.
        QVERIFY(f.prepare(&out2));
        QCOMPARE(out2.pageTexts(0), (QStringList{"1", "a", "b", "3", "c"}));
    }

    void tagsAreEvaluated()
    {
        Fixture f(2);
        // The cast relies on the first child being the "Item" TextObject that Fixture adds.
        static_cast<TextObject *>(f.master->children().first())->setTagText(QStringLiteral("ItemID=[Sched.\"ItemID\"]"));
        PreparedReport out;
        QVERIFY(f.prepare(&out));
        const auto items = objectsOf(out, QStringLiteral("Item"));
        // Each tag has the same literal prefix followed by the ItemID of its own row.
        QCOMPARE(items.at(0).tag(), QStringLiteral("ItemID=1"));
        QCOMPARE(items.at(1).tag(), QStringLiteral("ItemID=2"));
        QCOMPARE(items.at(1).bandName(), QStringLiteral("MasterData"));
    }

    void stretch()
    {
        Fixture f(2);
        f.master->setStretched(true);
        // Only row 1 gets the long text. In a 120-wide box it wraps over several lines, while
        // "short" stays on one.
        auto *memo = ReportTest::addText(f.master, QStringLiteral("[IIF(<Sched.\"ItemID\"> = 1, 'word word word word word word word word word word word word word word word word word word', 'short')]"),
                                         100, 0, 120, 20, QStringLiteral("Memo"));
        // ActualHeight together with the stretched band lets the band grow to fit the memo's text.
        memo->setStretchMode(StretchMode::ActualHeight);
        PreparedReport out;
        QVERIFY(f.prepare(&out));
        const auto items = objectsOf(out, QStringLiteral("Item"));
        const auto memos = objectsOf(out, QStringLiteral("Memo"));
        QVERIFY(memos.at(0).rect().height() > 60);
        // The second row starts below the grown first band.
        QVERIFY(qAbs(items.at(1).rect().top() - items.at(0).rect().top() - memos.at(0).rect().height()) < 0.01);
        // The short memo stays near its designed 20-unit height.
        QVERIFY(memos.at(1).rect().height() < 25);
    }

    void exactBottom()
    {
        // Body of exactly 10 rows: rows 1-10 on page 1, 11-20 on page 2, no third page.
        Report r;
        ReportPage *p = ReportTest::addPage(r);
        const double body = p->printableRect().height();
        std::unique_ptr<MemoryDataSet> ds(ReportTest::schedData(20));
        r.addDataSet(ds.get());
        // Each band is body / 10 tall, so ten rows exactly fill the body. Row 11 must start page
        // 2, and no empty third page may follow.
        Band *m = ReportTest::addBand(p, BandKind::MasterData, 100, body / 10, QStringLiteral("MasterData"));
        m->setDataSetName(QStringLiteral("Sched"));
        ReportTest::addText(m, QStringLiteral("[Sched.\"ItemID\"]"), 0, 0, 100, 10, QStringLiteral("Item"));
        PreparedReport out;
        ReportPreparer prep(&r);
        QVERIFY(prep.prepare(&out));
        QCOMPARE(out.pageCount(), 2);
        QCOMPARE(textsOf(out, QStringLiteral("Item")).at(9), QStringLiteral("1:10"));
        QCOMPARE(textsOf(out, QStringLiteral("Item")).at(10), QStringLiteral("2:11"));
    }

    void tallerThanAPage()
    {
        // Each 2000-unit row is taller than a whole page.
        Fixture f(3, 3, 2000);
        PreparedReport out;
        QVERIFY(f.prepare(&out));
        QCOMPARE(out.pageCount(), 3); // one per row, never a loop, never an empty page
        for (int i = 0; i < 3; ++i) {
            const QRectF rc = out.page(i).object(0).rect();
            // object(0) is the Item text on that page. Its bottom must not pass the 10 mm bottom
            // margin, allowing 0.1 for rounding.
            QVERIFY(rc.bottom() <= out.page(i).size().height() - 10 * unitsPerMm + 0.1);
        }
    }

    void emptyData()
    {
        // With no rows, prepare still succeeds and still produces one page.
        Fixture f(0);
        PreparedReport out;
        QVERIFY(f.prepare(&out));
        QCOMPARE(out.pageCount(), 1);
    }

    void childAndColumnHeader()
    {
        Fixture f(60);
        Band *ch = ReportTest::addBand(f.page, BandKind::ColumnHeader, 20, 20);
        ReportTest::addText(ch, QStringLiteral("ItemID"), 0, 0, 100, 20, QStringLiteral("Caption"));
        // The Child band is printed only because the master names it through setChildName below,
        // and it follows each master row.
        Band *child = ReportTest::addBand(f.page, BandKind::Child, 600, 10, QStringLiteral("Child1"));
        ReportTest::addText(child, QStringLiteral("child of [Sched.\"ItemID\"]"), 0, 0, 200, 10, QStringLiteral("ChildText"));
        f.master->setChildName(QStringLiteral("Child1"));
        PreparedReport out;
        QVERIFY(f.prepare(&out));
        // The column header is repeated on every page. 60 rows of 20 + 10 units cannot fit on one
        // page, so there are at least 2.
        QCOMPARE(textsOf(out, QStringLiteral("Caption")).size(), out.pageCount());
        QVERIFY(out.pageCount() >= 2);
        const QStringList t = out.pageTexts(0);
        // Expected order on page 1: the caption, then each item followed by its child line.
        QCOMPARE(t.mid(0, 5), (QStringList{"ItemID", "1", "child of 1", "2", "child of 2"}));
    }

    void events()
    {
        struct Ev : ReportEvents {
            int before = 0, after = 0, progressCalls = 0;
            // Counts every component before it prints. For the picture named "Img" it sets a red
            // image, which the prepared output must keep.
            void beforePrint(ReportComponent *o) override
            {
                ++before;
                if (o->name() == QLatin1String("Img")) {
                    QImage img(10, 10, QImage::Format_RGB32);
                    img.fill(Qt::red);
                    static_cast<PictureObject *>(o)->setPicture(img);
                }
            }
            void afterPrint(ReportComponent *) override { ++after; }
            // The first call returns true and the second returns false (2 < 2 fails), which is how
            // the 200-row run gets cancelled.
            bool progress(int, int) override { return ++progressCalls < 2; }
        } ev;
        Fixture f(200);
        auto *pic = new PictureObject;
        f.master->insertChild(pic);
        pic->setName(QStringLiteral("Img"));
        // Placed at x = 200, to the right of the 100-wide Item text in the same band.
        pic->setBounds(200, 0, 20, 20);
        f.r.setEvents(&ev);
        PreparedReport out;
        ReportPreparer prep(&f.r);
        QVERIFY(!prep.prepare(&out)); // cancelled by progress after the first page
        QVERIFY(ev.before > 0);
        // Every beforePrint is matched by an afterPrint, even though the run was cancelled.
        QCOMPARE(ev.before, ev.after);
        const auto imgs = objectsOf(out, QStringLiteral("Img"));
        QVERIFY(!imgs.isEmpty());
        // The image set in beforePrint is the one stored with the prepared object.
        QCOMPARE(imgs.first().picture().pixelColor(0, 0), QColor(Qt::red));
    }

    void dcUserDataSet()
    {
        // Records are pages; the host says when the last one is done.
        int page = 0;
        bool end = false;
        UserDataSet dc(QStringLiteral("DC_DS"));
        // First resets both the counter and the end flag. Next raises the end flag once the
        // counter passes 3, so records 1, 2 and 3 are visited.
        dc.onFirst = [&] { page = 1; end = false; };
        dc.onNext = [&] { ++page; end = page > 3; };
        dc.onEof = [&] { return end; };
        Report r;
        ReportPage *p = ReportTest::addPage(r, 1);
        r.addDataSet(&dc);
        // The band is only 20 units shorter than the page, so each of the three records fills a
        // page of its own.
        Band *m = ReportTest::addBand(p, BandKind::MasterData, 0, p->pageHeight() - 20, QStringLiteral("MasterData"));
        m->setDataSetName(QStringLiteral("DC_DS"));
        auto *img = new PictureObject;
        m->insertChild(img);
        img->setName(QStringLiteral("Img"));
        img->setBounds(0, 0, p->pageWidth(), p->pageHeight() - 20);
        PreparedReport out;
        ReportPreparer prep(&r);
        QVERIFY(prep.prepare(&out));
        QCOMPARE(out.pageCount(), 3);
    }

    void outlineNesting()
    {
        // Four rows in groups of two give two groups, each with two master rows.
        Fixture f(4, 2);
        Band *gh = ReportTest::addBand(f.page, BandKind::GroupHeader, 100, 20, QStringLiteral("GH1"));
        gh->setCondition(QStringLiteral("Sched.\"Cust\""));
        gh->setOutlineText(QStringLiteral("<Sched.\"Cust\">"));
        // The master rows get their own outline entries, nested under the entry of the enclosing
        // group.
        f.master->setOutlineText(QStringLiteral("<Sched.\"ItemID\">"));
        PreparedReport out;
        QVERIFY(f.prepare(&out));
        QCOMPARE(out.outline().size(), 2);
        QCOMPARE(out.outline().at(0).children.size(), 2);
        // The second group's second child is the row with ItemID 4.
        QCOMPARE(out.outline().at(1).children.at(1).text, QStringLiteral("4"));
    }
};

ZEMV_TEST_MAIN(TestPreparer)
#include "tst_preparer.moc"
