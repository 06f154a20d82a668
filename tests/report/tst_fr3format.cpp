// Layout files: the fixture from the Windows engine, tolerance, round trips.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/model/papersizes.h>
#include <report/model/pictureobject.h>
#include <report/model/textobject.h>
#include <report/paint/reportwriters.h>
#include <report/preparation/reportpreparer.h>

#include <QtTest>

using namespace Zemv;

// Qt Test case for reading and writing layout files, run by ZEMV_TEST_MAIN; each private slot is
// one test, and every slot whose name ends in _data feeds rows to the slot of the same name
// without the suffix.
class TestFr3Format : public QObject
{
    Q_OBJECT

private slots:
    // Loads the shared multi-page fixture and checks the page, data set and variable counts, a
    // band height, an embedded picture, page flags and margins.
    void fixtureLoads()
    {
        ZEMV_SHARED_FILE(fixture, "fixtures/fr3/multipage-chart-png.fr3");
        Report r;
        QVERIFY2(r.load(fixture), qPrintable(r.errorString()));
        QCOMPARE(r.pageCount(), 3);
        QCOMPARE(r.layoutDataSets().size(), 5);
        QVERIFY(!r.variables().isEmpty());
        auto *title = r.page(0)->findBand(QStringLiteral("ReportTitle2"));
        QVERIFY(title);
        // The fixture writes this height with a decimal comma; reading it as 49.13389 shows the
        // comma is taken as the decimal separator. QCOMPARE on doubles compares fuzzily, so the
        // exact stored digits need not match.
        QCOMPARE(title->height(), 49.13389); // decimal comma
        auto *pic = dynamic_cast<PictureObject *>(r.findComponent(QStringLiteral("Picture1")));
        QVERIFY(pic);
        QVERIFY(!pic->picture().isNull());
        // A width above 100 pixels shows the image was decoded and is not a placeholder that
        // merely counts as non-null.
        QVERIFY(pic->picture().width() > 100);
        QCOMPARE(r.page(2)->resetPageNumbers(), true);
        // Code 9 is A4 in the paperSizes table below.
        QCOMPARE(r.page(0)->paperSize(), 9);
        QCOMPARE(r.page(0)->bottomMargin(), 5.0);
    }

    // Saves the loaded fixture, reloads that output and saves again. The two saves must be
    // byte-identical, so the writer's output is stable once it has been through one load.
    void fixtureRoundTripKeepsCharts()
    {
        ZEMV_SHARED_FILE(fixture, "fixtures/fr3/multipage-chart-png.fr3");
        Report r;
        QVERIFY(r.load(fixture));
        const QByteArray once = r.saveToData();
        // The writer has to emit chart elements, highlight conditions and the page-number reset,
        // not drop what it cannot model.
        QVERIFY(once.contains("<TfrxChartView"));
        QVERIFY(once.contains("Highlight.Condition"));
        QVERIFY(once.contains("ResetPageNumbers=\"True\""));
        Report r2;
        QVERIFY2(r2.loadFromData(once), qPrintable(r2.errorString()));
        const QByteArray twice = r2.saveToData();
        QCOMPARE(twice, once);
        // The chart's own data (a foreign attribute) is written back as read.
        const QByteArray original = ZemvTest::readFile(fixture);
        // Finds the chart element in the fixture itself, so the check does not depend on knowing
        // the chart's name in advance.
        const int c = int(original.indexOf("<TfrxChartView"));
        QVERIFY(c > 0);
        // Reads the name value after the chart tag: it takes up to 40 bytes after Name=" and cuts
        // them at the closing quote. For Name="Chart1" the result is Chart1.
        const QByteArray chartName = original.mid(original.indexOf("Name=\"", c) + 6, 40).split('"').first();
        QVERIFY(once.contains("Name=\"" + chartName + "\""));
    }

    // Does the same round trip through files on disk instead of in-memory data, so save() and
    // load() must agree with each other just as saveToData() and loadFromData() do.
    void saveGoesThroughFile()
    {
        ZEMV_SHARED_FILE(fixture, "fixtures/fr3/multipage-chart-png.fr3");
        Report r;
        QVERIFY(r.load(fixture));
        const QString dir = ZemvTest::makeTempFolder();
        QVERIFY(r.save(dir + QStringLiteral("/a.fr3")));
        Report r2;
        QVERIFY(r2.load(dir + QStringLiteral("/a.fr3")));
        QVERIFY(r2.save(dir + QStringLiteral("/b.fr3")));
        // Compares the second save with the first, not with the fixture, because the first save
        // may normalise the file.
        QCOMPARE(ZemvTest::readFile(dir + QStringLiteral("/b.fr3")), ZemvTest::readFile(dir + QStringLiteral("/a.fr3")));
    }

    // Number spellings accepted for a numeric attribute. Each row gives the attribute text and the
    // value it must parse to.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal comma") << "22,67718" << 22.67718;
        QTest::newRow("decimal point") << "22.67718" << 22.67718;
        // The exponent form also takes a comma: -2,685E-5 must read as -0.00002685.
        QTest::newRow("scientific with comma") << "-2,685E-5" << -2.685e-5;
        QTest::newRow("integer") << "40" << 40.0;
    }
    // Builds a minimal report whose only band has the row's text as its Height, then reads the
    // parsed value back.
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const QByteArray xml = "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"M\" Top=\"1\" Height=\""
                               + text.toUtf8() + "\"/></TfrxReportPage></TfrxReport>";
        Report r;
        QVERIFY2(r.loadFromData(xml), qPrintable(r.errorString()));
        QCOMPARE(r.page(0)->findBand(QStringLiteral("M"))->height(), value);
    }

    void refusesDoctype_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("doctype") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"b\">]>\n<TfrxReport/>");
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"file:///etc/passwd\">\n<TfrxReport/>");
    }
    // Besides refusing, the error has to give the line and a column, and the report must be left
    // with no pages.
    void refusesDoctype()
    {
        QFETCH(QByteArray, xml);
        Report r;
        QVERIFY(!r.loadFromData(xml));
        QVERIFY2(r.errorString().contains(QLatin1String("line 2")), qPrintable(r.errorString()));
        QVERIFY(r.errorString().contains(QLatin1String("column")));
        QCOMPARE(r.pageCount(), 0);
    }

    void malformedNamesLineAndColumn()
    {
        Report r;
        QVERIFY(!r.loadFromData("<TfrxReport>\n  <TfrxReportPage Name=\"P\">\n  </Oops>\n</TfrxReport>"));
        QVERIFY2(r.errorString().startsWith(QLatin1String("line 3, column")), qPrintable(r.errorString()));
        QCOMPARE(r.pageCount(), 0); // on failure the layout is empty
    }

    // Attributes and elements the model does not understand have to survive a load and save
    // unchanged. Examples are the script text, a dialog page, unknown band and memo attributes,
    // and an undrawn barcode.
    void foreignContentKept()
    {
        const QByteArray xml =
            "<TfrxReport Version=\"6.9\" ScriptText.Text=\"begin&#13;&#10;end.\">"
            "<TfrxDialogPage Name=\"Dlg\"><TfrxButtonControl Name=\"B\" Caption=\"OK\"/></TfrxDialogPage>"
            "<TfrxReportPage Name=\"Page1\" MirrorMode=\"0\"><TfrxMasterData Name=\"M\" Top=\"10\" Height=\"20\" Odd=\"x\">"
            "<TfrxMemoView Name=\"T\" Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\" Text=\"a&#34;b&#60;c\" Weird.Prop=\"1\"/>"
            "<TfrxBarCodeView Name=\"BC\" Left=\"5\" Top=\"0\" Width=\"50\" Height=\"20\" Text=\"123\"/>"
            "</TfrxMasterData></TfrxReportPage></TfrxReport>";
        Report r;
        QVERIFY2(r.loadFromData(xml), qPrintable(r.errorString()));
        auto *t = dynamic_cast<TextObject *>(r.findComponent(QStringLiteral("T")));
        QVERIFY(t);
        // Numeric character references are decoded on load: the text holds a quote and a less-than
        // sign, not the escapes.
        QCOMPARE(t->text(), QStringLiteral("a\"b<c"));
        QCOMPARE(t->foreignAttribute(QStringLiteral("Weird.Prop")), QStringLiteral("1"));
        const QByteArray out = r.saveToData();
        // On save, the text goes back out with the same numeric references, and the foreign
        // attributes keep their original spelling.
        for (const char *s : {"ScriptText.Text=\"begin&#13;&#10;end.\"", "<TfrxDialogPage", "Caption=\"OK\"", "MirrorMode=\"0\"",
                              "Odd=\"x\"", "Weird.Prop=\"1\"", "<TfrxBarCodeView", "Text=\"a&#34;b&#60;c\""})
            QVERIFY2(out.contains(s), s);
        Report r2;
        QVERIFY(r2.loadFromData(out));
        // A second round trip must reproduce the first output byte for byte.
        QCOMPARE(r2.saveToData(), out);
    }

    // The declaration says UTF-8, but the printer name holds a byte that is not valid UTF-8, while
    // the memo text holds a valid multi-byte sequence. The load must not fail over this.
    void lenientBytes()
    {
        // UTF-8 declared, one raw Windows-1251/1252 byte in a printer name.
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport PrintOptions.Printer=\"Drucker \xE4\">"
                         "<TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" Height=\"10\">"
                         "<TfrxMemoView Name=\"M\" Width=\"10\" Height=\"10\" Text=\"Munic\xC3\xADpio\"/>"
                         "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
        Report r;
        QVERIFY2(r.loadFromData(xml), qPrintable(r.errorString()));
        // Valid UTF-8 sequences are kept as they are.
        QCOMPARE(static_cast<TextObject *>(r.findComponent(QStringLiteral("M")))->text(), QString::fromUtf8("Munic\xC3\xADpio"));
        // The stray byte is read as one character of a single-byte code page. It comes back as
        // that character's two-byte UTF-8 form.
        QCOMPARE(r.foreignAttribute(QStringLiteral("PrintOptions.Printer")), QString::fromUtf8("Drucker \xC3\xA4"));
    }

    // Builds a report in code and sets many properties that must survive saving: group condition,
    // new page, outline, data set, stretch, HTML text, colours, alignment, font and frame. It then
    // saves, reloads and compares.
    void modelRoundTrip()
    {
        Report r;
        r.setReportName(QStringLiteral("Sched"));
        // Paper code 1 with 12.7 mm margins gives a Letter page, 816 by 1056 layout units in
        // portrait (see letterInLayoutUnits).
        ReportPage *p = ReportTest::addPage(r, 1, 12.7);
        p->setOrientation(ReportPage::Landscape);
        Band *gh = ReportTest::addBand(p, BandKind::GroupHeader, 20, 17, QStringLiteral("GH1"));
        gh->setCondition(QStringLiteral("Sched.\"Cust\""));
        gh->setStartNewPage(true);
        gh->setOutlineText(QStringLiteral("<Sched.\"Cust\">"));
        Band *m = ReportTest::addBand(p, BandKind::MasterData, 60, 15, QStringLiteral("MasterData"));
        m->setDataSetName(QStringLiteral("Sched"));
        m->setStretched(true);
        m->setPrintIfDetailEmpty(true);
        // The CR LF inside the text checks that line breaks come back unchanged after escaping.
        TextObject *t = ReportTest::addText(m, QStringLiteral("ItemID: <b>[Sched.\"ItemID\"]</b>\r\nx"), 20, 0, 45, 15);
        t->setAllowHtmlTags(true);
        t->setTagText(QStringLiteral("[Sched.\"ItemID\"]"));
        t->setFillColor(QColor(192, 192, 192));
        t->setTextColor(QColor(0, 128, 128));
        t->setBandAlign(BandAlign::Right);
        t->setHAlign(HAlign::Center);
        t->setFontSize(12);
        t->setFontBold(true);
        Frame f;
        f.lines = FrameLeft | FrameBottom;
        f.width = 2;
        t->setFrame(f);
        const QByteArray once = r.saveToData();
        Report r2;
        QVERIFY2(r2.loadFromData(once), qPrintable(r2.errorString()));
        // The reloaded model must save to the same bytes, so no property is lost or rewritten on
        // the second pass.
        QCOMPARE(r2.saveToData(), once);
        ReportPage *p2 = r2.page(0);
        QCOMPARE(p2->orientation(), ReportPage::Landscape);
        QCOMPARE(p2->paperSize(), 1);
        // Landscape swaps the Letter dimensions, so the width becomes the 1056 units of the long
        // side.
        QCOMPARE(qRound(p2->pageWidth()), 1056);
        auto *t2 = static_cast<TextObject *>(r2.findComponent(t->name()));
        QCOMPARE(t2->text(), t->text());
        QCOMPARE(t2->fillColor(), QColor(192, 192, 192));
        QCOMPARE(t2->textColor(), QColor(0, 128, 128));
        QCOMPARE(t2->font().pointSizeF(), 12.0);
        QVERIFY(t2->font().bold());
        QCOMPARE(t2->frame(), f);
        QCOMPARE(t2->bandAlign(), BandAlign::Right);
        QCOMPARE(t2->tagText(), t->tagText());
        auto *gh2 = r2.page(0)->findBand(QStringLiteral("GH1"));
        QCOMPARE(gh2->condition(), gh->condition());
        QVERIFY(gh2->startNewPage());
    }

    // Paper codes with their expected sizes in millimetres, width first, in portrait.
    void paperSizes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::newRow("1 Letter") << 1 << 215.9 << 279.4;
        QTest::newRow("5 Legal") << 5 << 215.9 << 355.6;
        QTest::newRow("8 A3") << 8 << 297.0 << 420.0;
        QTest::newRow("9 A4") << 9 << 210.0 << 297.0;
        QTest::newRow("11 A5") << 11 << 148.0 << 210.0;
        QTest::newRow("20 Envelope #10") << 20 << 104.775 << 241.3;
        QTest::newRow("27 DL") << 27 << 110.0 << 220.0;
        QTest::newRow("39 Fanfold") << 39 << 377.825 << 279.4;
    }
    void paperSizes()
    {
        QFETCH(int, code);
        QFETCH(double, w);
        QFETCH(double, h);
        // Compares within 0.01 mm. Entries such as 104.775 come from inch sizes (4.125 in) and
        // need not be exact in binary.
        const QSizeF s = PaperSizes::sizeMm(code);
        QVERIFY(qAbs(s.width() - w) < 0.01);
        QVERIFY(qAbs(s.height() - h) < 0.01);
        // Every code from 1 to 39 must give a valid size, not only the rows listed.
        for (int c = 1; c <= 39; ++c)
            QVERIFY(PaperSizes::sizeMm(c).isValid());
    }

    // Layout units are 96 per inch. Letter is 8.5 by 11 in, so 816 by 1056. The 12.7 mm margins
    // are 0.5 in, or 48 units per side, leaving 816 - 96 = 720 printable.
    void letterInLayoutUnits()
    {
        Report r;
        ReportPage *p = ReportTest::addPage(r, 1, 12.7);
        QCOMPARE(qRound(p->pageWidth()), 816);
        QCOMPARE(qRound(p->pageHeight()), 1056);
        QCOMPARE(qRound(p->printableRect().width()), 720);
        // Setting a width larger than the height in layout units must also switch the orientation
        // to landscape.
        p->setPageSizeUnits(1056, 816); // the DC report's landscape page
        QCOMPARE(qRound(p->pageWidth()), 1056);
        QCOMPARE(p->orientation(), ReportPage::Landscape);
    }

    // New components get their type's prefix and the next free number: Page1, MasterData1, Memo1,
    // Memo2.
    void uniqueNames()
    {
        Report r;
        ReportPage *p = r.addPage();
        QCOMPARE(p->name(), QStringLiteral("Page1"));
        Band *b = ReportTest::addBand(p, BandKind::MasterData, 0, 10);
        QCOMPARE(b->name(), QStringLiteral("MasterData1"));
        TextObject *t1 = ReportTest::addText(b, {}, 0, 0, 1, 1);
        TextObject *t2 = ReportTest::addText(b, {}, 0, 0, 1, 1);
        QCOMPARE(t1->name(), QStringLiteral("Memo1"));
        QCOMPARE(t2->name(), QStringLiteral("Memo2"));
        t1->setName(QStringLiteral("GH1"));
        // Once t1 is renamed, Memo1 is free. uniqueName offers it for t2 even though t2 already
        // holds Memo2, so the lowest unused number is chosen.
        QCOMPARE(r.uniqueName(t2), QStringLiteral("Memo1"));
        // Lookup ignores case: gh1 finds the component named GH1.
        QCOMPARE(r.findComponent(QStringLiteral("gh1")), t1);
    }

    // A RowCount the engine does not print (above 10,000) silently gave one row.
    void rowCountOutOfRange_data()
    {
        QTest::addColumn<QString>("rowCount");
        QTest::newRow("10001") << "10001";
        QTest::newRow("largest int") << "2147483647";
        QTest::newRow("negative") << "-1";
    }
    // Loading still succeeds. The out-of-range RowCount must appear as a warning that names both
    // the attribute and the value as written.
    void rowCountOutOfRange()
    {
        QFETCH(QString, rowCount);
        const QByteArray xml = "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"M\" Top=\"1\" "
                               "Height=\"20\" RowCount=\"" + rowCount.toUtf8() + "\"/></TfrxReportPage></TfrxReport>";
        Report r;
        QVERIFY2(r.loadFromData(xml), qPrintable(r.errorString()));
        const QString warnings = r.warnings().join(u'\n');
        QVERIFY2(warnings.contains(QLatin1String("RowCount")) && warnings.contains(rowCount), qPrintable(warnings));
    }

    // A font size past any page crashed the PDF writer's font lookup: it is
    // drawn at the largest size kept, with a warning, and the page is painted.
    void fontHeightOutOfRange_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<double>("points");
        // Every row, whether huge, negative or beyond 64 bits, expects the same clamped 1000-point
        // font.
        QTest::newRow("minus one hundred thousand") << "-100000" << 1000.0;
        QTest::newRow("999999") << "999999" << 1000.0;
        QTest::newRow("largest int") << "2147483647" << 1000.0;
        QTest::newRow("smallest int") << "-2147483648" << 1000.0;
        QTest::newRow("past an int") << "-9223372036854775807" << 1000.0;
    }
    // Checks the clamp on the model and the warning, then runs the full path to make sure nothing
    // fails after load: preparation, PDF writing and rendering page 0 to an image.
    void fontHeightOutOfRange()
    {
        QFETCH(QString, height);
        QFETCH(double, points);
        const QByteArray xml = "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"M\" Top=\"1\" "
                               "Height=\"40\" RowCount=\"1\"><TfrxMemoView Name=\"Big\" Left=\"0\" Top=\"0\" "
                               "Width=\"200\" Height=\"30\" Font.Height=\""
                               + height.toUtf8() + "\" Text=\"Wide\"/></TfrxMasterData></TfrxReportPage></TfrxReport>";
        Report r;
        QVERIFY2(r.loadFromData(xml), qPrintable(r.errorString()));
        auto *memo = dynamic_cast<TextObject *>(r.findComponent(QStringLiteral("Big")));
        QVERIFY(memo);
        QCOMPARE(memo->font().pointSizeF(), points);
        QVERIFY2(r.warnings().join(u'\n').contains(QLatin1String("Font.Height")), qPrintable(r.warnings().join(u'\n')));

        PreparedReport prepared;
        ReportPreparer preparer(&r);
        QVERIFY2(preparer.prepare(&prepared), qPrintable(preparer.errorString()));
        const QString pdf = ZemvTest::makeTempFolder() + QStringLiteral("/big.pdf");
        const Status written = ReportWriters::writePdf(prepared, pdf);
        QVERIFY2(written, qPrintable(written.errorString()));
        // A non-empty file alone shows the writer got through the oversized font.
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(!ReportWriters::renderPage(prepared, 0, 24).isNull());
    }
};

ZEMV_TEST_MAIN(TestFr3Format)
#include "tst_fr3format.moc"
