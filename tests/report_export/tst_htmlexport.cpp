// HTML: one page file with escaped texts and JPEG pictures beside it; a browser
// shows it as the PDF shows the page.
#include "exporttestutil.h"
#include "zemvtest.h"

#include <report/export/htmlexporter.h>
#include <report/export/pdfexporter.h>
#include <report/paint/reportwriters.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Zemv;

namespace {

// Lists only files, sorted by name, including hidden ones, so stray files in the folder are
// counted too.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A report with one picture placed twice and another once, and hostile text.
void buildPictureReport(PreparedReport &report)
{
    // The logo appears on both pages and the stamp only on the second, giving two distinct
    // pictures in three places.
    ExportTest::Builder b(report);
    QImage logo(60, 30, QImage::Format_ARGB32);
    logo.fill(QColor(0, 0, 200));
    QImage stamp(20, 20, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    for (int p = 0; p < 2; ++p) {
        PreparedPage *page = b.addPage();
        b.addPicture(page, {40, 40, 120, 60}, logo);
        // Angle brackets, an apostrophe, double quotes and an ampersand: every character HTML has
        // to escape.
        b.addText(page, {40, 110, 400, 20}, QStringLiteral("<script>alert('x')</script> & \"q\""));
        if (p == 1)
            b.addPicture(page, {300, 40, 20, 20}, stamp);
    }
}

} // namespace

class TestHtmlExport : public QObject
{
    Q_OBJECT
private slots:
    void textsEscaped_data()
    {
        QTest::addColumn<int>("layout");
        // Both layouts go through the same escaping checks.
        QTest::newRow("positioned") << int(HtmlExportOptions::Positioned);
        QTest::newRow("tables") << int(HtmlExportOptions::Tables);
    }
    void textsEscaped()
    {
        QFETCH(int, layout);
        PreparedReport report;
        buildPictureReport(report);
        // The title carries markup too, so the <title> element has to be escaped as well.
        report.setTitle(QStringLiteral("A <title> & more"));
        HtmlExporter exporter;
        HtmlExportOptions o;
        o.layout = HtmlExportOptions::Layout(layout);
        exporter.setOptions(o);
        const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/Rept.html");
        QVERIFY2(exporter.exportReport(report, path), qPrintable(exporter.errorString()));
        const QString html = QString::fromUtf8(ZemvTest::readFile(path));
        QVERIFY(!html.contains(QLatin1String("<script>")));
        // The text appears once per page with every special character escaped, so the count is 2.
        QCOMPARE(int(html.count(QLatin1String("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;"))), 2);
        QVERIFY(html.contains(QLatin1String("<title>A &lt;title&gt; &amp; more</title>")));
        // \d matches one digit, so exactly two page ids means one element per page.
        QCOMPARE(int(html.count(QRegularExpression(QStringLiteral("id=\"page\\d\"")))), 2);
    }

    // What a positioned text object holds: every character escaped or
    // dropped by the same rules, ASCII or not, blank lines as the option says.
    void textContent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("emptyLines");
        QTest::addColumn<QString>("expected");
        // The apostrophe becomes &#39; and the double quote &quot;.
        QTest::newRow("markup characters") << "a&b<c>\"d'" << true << "a&amp;b&lt;c&gt;&quot;d&#39;";
        // The literal is split because a \x escape reads every hex digit after it; written as one
        // string, "\x01b" would be read as a single character.
        QTest::newRow("control characters dropped") << "a\x01" "b\x7f" "c" << true << "abc";
        QTest::newRow("tab and line breaks kept") << "a\tb\r\nc" << true << "a\tb\r\nc";
        // Non-ASCII characters pass through as UTF-8; only the markup characters are escaped.
        QTest::newRow("non-ASCII with markup") << "Zürich & Ł" << true << "Zürich &amp; Ł";
        QTest::newRow("blank lines kept") << "a\n\nb" << true << "a\n\nb";
        // A line holding only a space counts as blank, so "a\n \nb" becomes "a\nb" when empty
        // lines are off.
        QTest::newRow("blank lines dropped") << "a\n \nb" << false << "a\nb";
        QTest::newRow("empty") << "" << true << "";
    }
    void textContent()
    {
        QFETCH(QString, text);
        QFETCH(bool, emptyLines);
        QFETCH(QString, expected);
        PreparedReport report;
        ExportTest::Builder b(report);
        b.addText(b.addPage(), {40, 40, 200, 20}, text);
        HtmlExporter exporter;
        HtmlExportOptions o;
        o.emptyLines = emptyLines;
        exporter.setOptions(o);
        const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/t.html");
        QVERIFY(exporter.exportReport(report, path));
        const QString html = QString::fromUtf8(ZemvTest::readFile(path));
        // The text sits between the end of its div's style, whose height is the rect's 20, and
        // "</div>" with a newline, so the match shows the exact content.
        QVERIFY2(html.contains(QStringLiteral("px;height:20px\">") + expected + QStringLiteral("</div>\n")), qPrintable(html.right(300)));
    }

    // Each picture once as a JPEG beside the page, referenced wherever it is placed.
    void picturesBeside()
    {
        PreparedReport report;
        buildPictureReport(report);
        HtmlExporter exporter;
        const QString folder = ZemvTest::makeTempFolder();
        QVERIFY(exporter.exportReport(report, folder + QStringLiteral("/Rept.html")));
        // Pictures are named after the page file and numbered, and each distinct picture is
        // written once, so three placements give two files.
        QCOMPARE(filesIn(folder), (QStringList{"Rept.html", "Rept_1.jpg", "Rept_2.jpg"}));
        QCOMPARE(exporter.writtenFiles().size(), 3);
        const QString html = QString::fromUtf8(ZemvTest::readFile(folder + QStringLiteral("/Rept.html")));
        // Rept_1 is the logo, referenced from both pages, and Rept_2 the stamp, referenced from
        // one.
        QCOMPARE(int(html.count(QLatin1String("src=\"Rept_1.jpg\""))), 2);
        QCOMPARE(int(html.count(QLatin1String("src=\"Rept_2.jpg\""))), 1);
        QImageReader reader(folder + QStringLiteral("/Rept_1.jpg"));
        // The ARGB logo comes out as JPEG at its own 60 by 30, not at the 120 by 60 it is drawn
        // at.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(60, 30));
    }

    // Pictures written before a failure or cancel go again; old files stay.
    void picturesRemovedWhenUnfinished()
    {
        PreparedReport report;
        buildPictureReport(report);
        const QString folder = ZemvTest::makeTempFolder();
        // A file with the name the first picture would take is already in the folder.
        QVERIFY(ZemvTest::writeFile(folder + QStringLiteral("/Rept_1.jpg"), "earlier picture"));
        HtmlExporter exporter;
        // The callback returns false at done == 2, so the export is cancelled after the first
        // page.
        QVERIFY(!exporter.exportReport(report, folder + QStringLiteral("/Rept.html"), [](int done, int) { return done < 2; }));
        // Only the earlier file remains: no page file and no picture from this run.
        QCOMPARE(filesIn(folder), QStringList{"Rept_1.jpg"});
        // Its contents are unchanged, so the export did not overwrite it before the cancel.
        QCOMPARE(ZemvTest::readFile(folder + QStringLiteral("/Rept_1.jpg")), QByteArray("earlier picture"));
    }

    void options_data()
    {
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("centered");
        QTest::newRow("defaults") << false << false;
        QTest::newRow("background and centred") << true << true;
    }
    void options()
    {
        QFETCH(bool, background);
        QFETCH(bool, centered);
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedPage *page = b.addPage();
        // Text on an Overlay band is left out unless pageBackground is set.
        b.addText(page, {100, 500, 400, 60}, QStringLiteral("WATERMARK"), BandKind::Overlay);
        b.addText(page, {40, 40, 200, 20}, QStringLiteral("Body"));
        HtmlExporter exporter;
        HtmlExportOptions o;
        o.pageBackground = background;
        o.centered = centered;
        exporter.setOptions(o);
        const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/o.html");
        QVERIFY(exporter.exportReport(report, path));
        const QString html = QString::fromUtf8(ZemvTest::readFile(path));
        QVERIFY(html.contains(QLatin1String("Body")));
        QCOMPARE(html.contains(QLatin1String("WATERMARK")), background);
        // Centering shows up as a margin of "0 auto" on the page class.
        QCOMPARE(html.contains(QLatin1String(".zp{position:relative;overflow:hidden;margin:0 auto")), centered);
        // Pages keep their paper width.
        QVERIFY(html.contains(QLatin1String("style=\"width:816px;height:1056px\"")));
    }

    // The first page in headless Chromium looks like the same page of the PDF.
    void browserShowsThePage()
    {
        // The comparison needs a Chromium install, so without one the test is skipped.
        if (ExportTest::chromium().isEmpty())
            QSKIP("Chromium is not installed");
        PreparedReport report;
        // A 60-row sample table prepared into a report gives a page full of text to compare.
        QVERIFY(ExportTest::prepareTable(ExportTest::sampleTable(60), &report));
        const QString folder = ZemvTest::makeTempFolder();
        HtmlExporter html;
        QVERIFY(html.exportReport(report, folder + QStringLiteral("/Rept.html")));
        PdfExporter pdf;
        QVERIFY(pdf.exportReport(report, folder + QStringLiteral("/Rept.pdf")));

        // The screenshot is taken at the first page's size, so it lines up with the rendered PDF
        // page.
        const QSize pageSize = report.page(0).size().toSize();
        const QImage shot = ExportTest::chromiumScreenshot(folder + QStringLiteral("/Rept.html"), pageSize);
        QVERIFY(!shot.isNull());
        QImage printed;
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (!pdftoppm.isEmpty()) {
            // pdftoppm renders page 1 at 96 dpi to a PNG, and -singlefile keeps the name
            // pdfpage.png with no page number added.
            QCOMPARE(ExportTest::runProgram(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                       QStringLiteral("-singlefile"), folder + QStringLiteral("/Rept.pdf"),
                                                       folder + QStringLiteral("/pdfpage")}),
                     0);
            printed = QImage(folder + QStringLiteral("/pdfpage.png"));
        } else {
            printed = ReportWriters::renderPage(report, 0, 96); // the painter the PDF is drawn with
        }
        QVERIFY(!printed.isNull());
        // The screenshot is saved beside the exports, whose folder the log line below prints, for
        // inspection.
        shot.save(folder + QStringLiteral("/browser.png"));
        const double same = ExportTest::blockDifference(shot, printed);
        // What a visible fault looks like: the same page a line lower.
        const QImage shifted = printed.copy(0, -20, printed.width(), printed.height());
        const double moved = ExportTest::blockDifference(shifted, printed);
        qInfo("block difference: browser %.2f, page moved by a line %.2f (files in %s)", same, moved, qPrintable(folder));
        QVERIFY2(same < 2.0, qPrintable(QStringLiteral("browser page differs: %1").arg(same)));
        // Besides the fixed bound of 2.0, the browser's difference must be under a third of the
        // one-line shift's.
        QVERIFY(same * 3 < moved);
    }

private:
};

ZEMV_TEST_MAIN(TestHtmlExport)
#include "tst_htmlexport.moc"
