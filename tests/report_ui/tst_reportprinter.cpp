/*
 * Tests the report printing path. PrintPlan turns a range choice, a current page, a copy count and
 * collation into a list of zero-based page indices. ReportPrinter draws those pages onto a
 * QPrinter, and fitRect places each page on the paper. PreviewWidget links this to the print
 * dialog through a replaceable PrintDialogRunner handler. initTestCase prepares one five-page
 * report, which every test shares, and a temporary folder for output files. PDF output is checked
 * by searching the raw bytes for page objects and MediaBox sizes rather than by opening it with a
 * PDF reader.
 */
#include "zemvtest.h"

#include "testreports.h"

#include "report/preparation/preparedreport.h"
#include "report/model/reportpage.h"
#include "report/preparation/reportpreparer.h"
#include "report/ui/printdialogrunner.h"
#include "report/ui/printplan.h"
#include "report/ui/previewwidget.h"
#include "report/ui/reportprinter.h"
#include "core/userdialogs.h"

#include <QDir>
#include <QPageRanges>
#include <QPrinter>
#include <QRegularExpression>

using namespace Zemv;
using Ranges = QList<QPair<int, int>>;

class TestReportPrinter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void planSequence_data();
    void planSequence();
    void parseRanges_data();
    void parseRanges();
    void fitRect_data();
    void fitRect();
    void printsToPdfPrinter_data();
    void printsToPdfPrinter();
    void failedPrintLeavesFilesAsTheyWere();
    void previewPrintsWhatTheDialogChose();

private:
    static int pdfPages(const QByteArray &pdf);
    static QList<QSizeF> pdfPageSizes(const QByteArray &pdf);
    PreparedReport m_prepared; // five pages: one customer each
    // Made once in initTestCase; each test writes its own file names into it, so no test or data
    // row overwrites another's output.
    QString m_dir;
};

void TestReportPrinter::initTestCase()
{
    ZemvUiTest::ListReportOptions o;
    o.rows = 5;
    o.newPagePerRow = true;
    auto report = ZemvUiTest::makeListReport(o);
    ReportPreparer preparer(report.get());
    // Later tests count on exactly five pages, so the count is checked here and a changed fixture
    // fails at this point rather than in page counts further down.
    QVERIFY(preparer.prepare(&m_prepared));
    QCOMPARE(m_prepared.pageCount(), 5);
    m_dir = ZemvTest::makeTempFolder();
}

int TestReportPrinter::pdfPages(const QByteArray &pdf)
{
    // The negative lookahead skips the "/Type /Pages" tree node, so each match is one page object.
    // For example, a three-page file holds three "/Type /Page" entries and one "/Type /Pages"
    // entry, which gives 3. Latin-1 decoding maps every byte to one character, so binary streams
    // do not disturb the conversion.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(pdf).count(page));
}

QList<QSizeF> TestReportPrinter::pdfPageSizes(const QByteArray &pdf)
{
    // Only boxes whose origin is 0 0 are matched. The two captures are the width and height in
    // points, so an A4 page reads as about 595 by 842.
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    QList<QSizeF> out;
    auto it = box.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const auto m = it.next();
        out.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return out;
}

void TestReportPrinter::planSequence_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("expected");

    // Given ranges are 1-based and inclusive, while the expected sequence holds 0-based indices.
    // For example, {2,3} and {5,5} select pages 2, 3 and 5, which are indices 1, 2 and 4.
    QTest::newRow("all pages") << int(PrintPlan::AllPages) << Ranges{} << 1 << 1 << true << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("ranges and single pages") << int(PrintPlan::PageRanges) << Ranges{{2, 3}, {5, 5}} << 1 << 1
                                             << true << QList<int>{1, 2, 4};
    // With five pages, {4,9} is clipped to 4..5, giving indices 3 and 4; {7,9} lies wholly outside
    // the report and gives nothing.
    QTest::newRow("range past the end is cut") << int(PrintPlan::PageRanges) << Ranges{{4, 9}} << 1 << 1 << true
                                               << QList<int>{3, 4};
    // A reversed pair is read as its ascending range, so {3,1} prints pages 1 to 3.
    QTest::newRow("range given backwards") << int(PrintPlan::PageRanges) << Ranges{{3, 1}} << 1 << 1 << true
                                           << QList<int>{0, 1, 2};
    QTest::newRow("range wholly past the end") << int(PrintPlan::PageRanges) << Ranges{{7, 9}} << 1 << 1 << true
                                               << QList<int>{};
    // The current page is 1-based: page 3 becomes index 2, and page 9 of a five-page report yields
    // an empty sequence.
    QTest::newRow("current page") << int(PrintPlan::CurrentPage) << Ranges{} << 3 << 1 << true << QList<int>{2};
    QTest::newRow("current page beyond the report") << int(PrintPlan::CurrentPage) << Ranges{} << 9 << 1 << true
                                                    << QList<int>{};
    // Collated copies repeat the whole run once per copy. Uncollated copies repeat each page in
    // place, as the next row shows.
    QTest::newRow("two copies collated") << int(PrintPlan::PageRanges) << Ranges{{1, 2}} << 1 << 2 << true
                                         << QList<int>{0, 1, 0, 1};
    QTest::newRow("two copies not collated") << int(PrintPlan::PageRanges) << Ranges{{1, 2}} << 1 << 2 << false
                                             << QList<int>{0, 0, 1, 1};
    // A copy count below one still prints a single copy.
    QTest::newRow("zero copies print one") << int(PrintPlan::CurrentPage) << Ranges{} << 2 << 0 << true
                                           << QList<int>{1};
}

void TestReportPrinter::planSequence()
{
    QFETCH(int, range);
    QFETCH(Ranges, ranges);
    QFETCH(int, current);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, expected);
    PrintPlan plan;
    // Ranges are clipped against this count, which matches the fixture's five pages.
    plan.setPageCount(5);
    plan.setRange(PrintPlan::Range(range));
    plan.setRanges(ranges);
    plan.setCurrentPage(current);
    plan.setCopies(copies);
    plan.setCollate(collate);
    QCOMPARE(plan.sequence(), expected);
}

void TestReportPrinter::parseRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Ranges>("expected");
    QTest::newRow("mixed list") << "1-3, 5, 8-" << true << Ranges{{1, 3}, {5, 5}, {8, 10}};
    QTest::newRow("open start") << "-3" << true << Ranges{{1, 3}};
    QTest::newRow("blanks everywhere") << " 2 - 4 ,6 " << true << Ranges{{2, 4}, {6, 6}};
    QTest::newRow("words") << "abc" << false << Ranges{};
    // Pages are 1-based, so 0 is rejected. Input made only of separators yields no range and also
    // fails.
    QTest::newRow("page zero") << "0" << false << Ranges{};
    QTest::newRow("nothing") << " , " << false << Ranges{};
    QTest::newRow("broken range") << "2-x" << false << Ranges{};
    QTest::newRow("double dash") << "1--3" << false << Ranges{};
    QTest::newRow("two numbers without dash") << "1 3" << false << Ranges{};
}

void TestReportPrinter::parseRanges()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(Ranges, expected);
    const Result<Ranges> out = PrintPlan::parseRanges(text, 10);
    QCOMPARE(out.ok(), ok);
    // The error string must be empty exactly when parsing succeeds.
    QCOMPARE(out.errorString().isEmpty(), ok);
    if (ok)
        QCOMPARE(out.value(), expected);
}

void TestReportPrinter::fitRect_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QRectF>("paper");
    QTest::addColumn<QRectF>("expected");
    // The expected rectangles scale the page by the smaller of the width and height ratios and
    // centre it. In the first row the scale is 5 both ways, so the page fills the paper. For the
    // landscape row the scale is 816/1056, the height is about 630.5 and the top offset is about
    // (1056 − 630.5)/2 ≈ 212.7. The narrow row keeps scale 1 and is offset by (816 − 400)/2 = 208.
    QTest::newRow("same proportions fill the paper") << QSizeF(816, 1056) << QRectF(0, 0, 4080, 5280)
                                                     << QRectF(0, 0, 4080, 5280);
    QTest::newRow("landscape page on portrait paper, centred down")
        << QSizeF(1056, 816) << QRectF(0, 0, 816, 1056) << QRectF(0, (1056 - 816 * 816.0 / 1056) / 2, 816, 816 * 816.0 / 1056);
    QTest::newRow("narrow page centred across") << QSizeF(400, 1056) << QRectF(0, 0, 816, 1056)
                                                << QRectF(208, 0, 400, 1056);
}

void TestReportPrinter::fitRect()
{
    QFETCH(QSizeF, page);
    QFETCH(QRectF, paper);
    QFETCH(QRectF, expected);
    const QRectF r = ReportPrinter::fitRect(page, paper);
    QVERIFY2(qAbs(r.x() - expected.x()) < 1e-6 && qAbs(r.y() - expected.y()) < 1e-6
                 && qAbs(r.width() - expected.width()) < 1e-6 && qAbs(r.height() - expected.height()) < 1e-6,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    // Never beyond the paper, proportions kept.
    QVERIFY(paper.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(r));
    // The page's width-to-height ratio must survive the scaling within floating-point noise.
    QVERIFY(qAbs(r.width() / r.height() - page.width() / page.height()) < 1e-9);
}

void TestReportPrinter::printsToPdfPrinter_data()
{
    QTest::addColumn<QString>("pages"); // empty: all
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("expected");
    QTest::newRow("all pages") << "" << 1 << 5;
    QTest::newRow("a range") << "2-4" << 1 << 3;
    // Page 5 printed twice produces two PDF pages, so printedPages counts copies too.
    QTest::newRow("two copies of one page") << "5" << 2 << 2;
}

void TestReportPrinter::printsToPdfPrinter()
{
    QFETCH(QString, pages);
    QFETCH(int, copies);
    QFETCH(int, expected);
    // The data tag with blanks turned into dashes gives one file per row, for example
    // "print-a-range.pdf".
    const QString out = m_dir + QStringLiteral("/print-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '-');
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    printer.setCopyCount(copies);
    if (!pages.isEmpty()) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(pages));
    }
    // The plan is built from the printer's range and copy settings, measured against the prepared
    // page count.
    const PrintPlan plan = PrintPlan::fromPrinter(printer, m_prepared.pageCount(), 1);
    ReportPrinter rp;
    QVERIFY2(rp.print(m_prepared, printer, plan), qPrintable(rp.errorString()));
    QCOMPARE(rp.printedPages(), expected);
    const QByteArray pdf = ZemvTest::readFile(out);
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(pdfPages(pdf), expected);
    // A4 portrait pages as prepared (595 x 842 points).
    for (const QSizeF &s : pdfPageSizes(pdf))
        QVERIFY2(qAbs(s.width() - 595) < 2 && qAbs(s.height() - 842) < 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(s.width()).arg(s.height())));
    // Only the file itself: the temporary name is gone.
    QCOMPARE(QDir(m_dir).entryList({".print-*"}, QDir::Files | QDir::Hidden), QStringList{});
}

void TestReportPrinter::failedPrintLeavesFilesAsTheyWere()
{
    const QString out = m_dir + "/kept.pdf";
    QVERIFY(ZemvTest::writeFile(out, "old content"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    ReportPrinter rp;
    // Index 7 lies outside a five-page report, and the error names it 1-based as page 8. An empty
    // page list fails as well. Neither failure replaces the file already at the output path.
    QVERIFY(!rp.print(m_prepared, printer, QList<int>{0, 7}));
    QVERIFY(rp.errorString().contains("8"));
    QVERIFY(!rp.print(m_prepared, printer, QList<int>{}));
    QCOMPARE(ZemvTest::readFile(out), QByteArray("old content"));

    QPrinter nowhere;
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    nowhere.setOutputFileName(m_dir + "/no/such/folder/out.pdf");
    // An output folder that does not exist makes the print fail with an error, and the missing
    // folders are not created along the way.
    QVERIFY(!rp.print(m_prepared, nowhere, QList<int>{0}));
    QVERIFY(!rp.errorString().isEmpty());
    QVERIFY(!QFileInfo::exists(m_dir + "/no"));
}

void TestReportPrinter::previewPrintsWhatTheDialogChose()
{
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    PreviewWidget preview;
    // The no-op deleter stops the shared pointer from deleting m_prepared, which the test object
    // owns.
    preview.setPreparedReport(std::shared_ptr<PreparedReport>(&m_prepared, [](PreparedReport *) {}));
    preview.setPageNo(4);
    const QString out = m_dir + "/dialog.pdf";
    int seenCount = 0, seenCurrent = 0;
    // Stands in for the real dialog. It records the page count and current page it is given,
    // directs output to a PDF file, selects the current page and returns true as an accepted
    // dialog.
    PrintDialogRunner::setHandler([&](QPrinter &printer, int count, int current, QWidget *) {
        seenCount = count;
        seenCurrent = current;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPrintRange(QPrinter::CurrentPage);
        return true;
    });
    // The page set through setPageNo reaches the dialog as 4, and printing only the current page
    // yields one PDF page.
    QVERIFY(preview.print());
    QCOMPARE(seenCount, 5);
    QCOMPARE(seenCurrent, 4);
    QCOMPARE(pdfPages(ZemvTest::readFile(out)), 1);

    // Cancelled in the dialog: nothing printed, nothing said.
    QFile::remove(out);
    // A handler returning false acts as a cancelled dialog. print then returns false, writes no
    // file and shows the user no message, as the empty record list of ScriptedUserDialogs
    // confirms.
    PrintDialogRunner::setHandler([](QPrinter &, int, int, QWidget *) { return false; });
    QVERIFY(!preview.print());
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(dialogs.records().isEmpty());
    // Clears the static handler so it does not carry over past this test.
    PrintDialogRunner::setHandler({});
}

ZEMV_TEST_MAIN(TestReportPrinter)
#include "tst_reportprinter.moc"
