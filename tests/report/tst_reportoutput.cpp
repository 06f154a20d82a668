// Painting and output: PDF (poppler checks), page images, the fixture, 100,000 rows, zemvreport.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/preparation/reportpreparer.h>
#include <report/paint/reportwriters.h>

#include <QImageReader>
#include <QtTest>

using namespace Zemv;

class TestReportOutput : public QObject
{
    Q_OBJECT

private:
    QString tmp;
    // Runs pdftotext in layout mode, sending the text to standard output ("-"), and decodes the
    // captured bytes as UTF-8.
    static QString pdfText(const QString &pdf)
    {
        QByteArray out;
        ReportTest::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &out);
        return QString::fromUtf8(out);
    }
    // Returns the metadata summary printed by pdfinfo, which the checks below match with regular
    // expressions.
    static QString pdfInfo(const QString &pdf)
    {
        QByteArray out;
        ReportTest::run(QStringLiteral("pdfinfo"), {pdf}, &out);
        return QString::fromUtf8(out);
    }

private slots:
    // Every output file in this class is written into this one temporary folder.
    void initTestCase() { tmp = ZemvTest::makeTempFolder(); }

    void fixtureToPdf()
    {
        ZEMV_SHARED_FILE(fixture, "fixtures/fr3/multipage-chart-png.fr3");
        Report r;
        QVERIFY(r.load(fixture));
        PreparedReport out;
        ReportPreparer prep(&r);
        QVERIFY(prep.prepare(&out));
        QCOMPARE(out.pageCount(), 3);
        const QString pdf = tmp + QStringLiteral("/fixture.pdf");
        // These metadata fields are read back from the pdfinfo output further down.
        PdfOptions o;
        o.title = QStringLiteral("IBGE");
        o.author = QStringLiteral("Zemvora");
        o.subject = QStringLiteral("Zemvora PDF export");
        const Status pdfWritten = ReportWriters::writePdf(out, pdf, o);
        QVERIFY2(pdfWritten.ok(), qPrintable(pdfWritten.errorString()));
        // The PDF is written and checked for errors before this point, so that part still runs
        // when the poppler tools are missing.
        if (!ReportTest::hasPoppler())
            QSKIP("poppler-utils (pdfinfo, pdftotext) not installed");
        const QString info = pdfInfo(pdf);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))), qPrintable(info));
        // A4 in PDF points is 595 x 842. The optional fraction allows for rounding of the width.
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Zemvora"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+Zemvora PDF export"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title:\\s+IBGE"))));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("API de localidades IBGE")));
        QVERIFY(text.contains(QStringLiteral("https://servicodados.ibge.gov.br/api/docs/localidades")));
        // The non-ASCII words are written as UTF-8 bytes, to check that the text layer keeps them
        // intact.
        QVERIFY(text.contains(QString::fromUtf8("Munic\xC3\xADpio")));
        QVERIFY(text.contains(QString::fromUtf8("Gr\xC3\xA1""ficos")));
        QByteArray fonts;
        ReportTest::run(QStringLiteral("pdffonts"), {pdf}, &fonts);
        // Every font embedded: the "emb" column of pdffonts says yes.
        const QRegularExpression row(QStringLiteral("(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"),
                                     QRegularExpression::MultilineOption);
        int fontsSeen = 0;
        for (auto it = row.globalMatch(QString::fromUtf8(fonts)); it.hasNext();) {
            QCOMPARE(it.next().captured(1), QStringLiteral("yes"));
            ++fontsSeen;
        }
        // Requiring at least one matched row keeps the loop from passing when pdffonts prints no
        // rows.
        QVERIFY2(fontsSeen > 0, fonts.constData());
    }

    void pagesAsImages()
    {
        ZEMV_SHARED_FILE(fixture, "fixtures/fr3/multipage-chart-png.fr3");
        Report r;
        QVERIFY(r.load(fixture));
        PreparedReport out;
        ReportPreparer prep(&r);
        QVERIFY(prep.prepare(&out));
        // Renders at 48 dpi. The file names get "-N" inserted before the extension, one per page.
        const Result<QStringList> pngs = ReportWriters::writeImages(out, tmp + QStringLiteral("/page.png"), 48);
        QVERIFY2(pngs.ok(), qPrintable(pngs.errorString()));
        const QStringList written = pngs.value();
        QCOMPARE(written.size(), 3);
        QCOMPARE(written.first(), tmp + QStringLiteral("/page-1.png"));
        QImage img(written.first());
        // A4 is 210 mm wide, so at 48 dpi the image is 210 / 25.4 * 48 ≈ 396.85, rounded to 397
        // pixels.
        QCOMPARE(img.width(), qRound(210 / 25.4 * 48));
        // The embedded PNG (a coloured map) is painted on page 1.
        int coloured = 0;
        // Samples every fourth pixel in both directions. A grey pixel has near-equal channels, so
        // only a channel gap over 60 counts as coloured.
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4) {
                const QColor c = img.pixelColor(x, y);
                if (qAbs(c.red() - c.green()) > 60 || qAbs(c.green() - c.blue()) > 60)
                    ++coloured;
            }
        QVERIFY(coloured > 100);
        // The format follows the file extension. JPEG works, while GIF fails with an error that
        // names the format.
        QVERIFY(ReportWriters::writeImages(out, tmp + QStringLiteral("/page.jpg"), 30).ok());
        QVERIFY(QFile::exists(tmp + QStringLiteral("/page-3.jpg")));
        const Result<QStringList> gif = ReportWriters::writeImages(out, tmp + QStringLiteral("/page.gif"), 30);
        QVERIFY(!gif.ok());
        QVERIFY(gif.errorString().contains(QLatin1String("gif")));
    }

    void outlineBookmarks()
    {
        Report r;
        ReportPage *p = ReportTest::addPage(r);
        // Six rows in groups of three. Each group header starts a new page, so the PDF should have
        // 2 pages.
        std::unique_ptr<MemoryDataSet> ds(ReportTest::schedData(6, 3));
        r.addDataSet(ds.get());
        Band *gh = ReportTest::addBand(p, BandKind::GroupHeader, 0, 20, QStringLiteral("GH1"));
        gh->setCondition(QStringLiteral("Sched.\"Cust\""));
        gh->setOutlineText(QStringLiteral("<Sched.\"Cust\">"));
        gh->setStartNewPage(true);
        Band *m = ReportTest::addBand(p, BandKind::MasterData, 50, 20, QStringLiteral("MasterData"));
        m->setDataSetName(QStringLiteral("Sched"));
        ReportTest::addText(m, QStringLiteral("[Sched.\"ItemID\"] [Sched.\"Cust\"]"), 0, 0, 200, 20);
        PreparedReport out;
        ReportPreparer prep(&r);
        QVERIFY(prep.prepare(&out));
        const QString pdf = tmp + QStringLiteral("/outline.pdf");
        PdfOptions o;
        o.outline = true;
        QVERIFY(ReportWriters::writePdf(out, pdf, o));
        const QByteArray data = ZemvTest::readFile(pdf);
        // The raw file bytes are searched here, so this check runs even without poppler.
        QVERIFY(data.contains("/Outlines"));
        QVERIFY(data.contains("/Title <FEFF00430032>")); // "C2"
        if (!ReportTest::hasPoppler())
            QSKIP("poppler-utils not installed");
        QVERIFY(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
        // The first row of the second group prints as "4 C2".
        QVERIFY(pdfText(pdf).contains(QStringLiteral("4 C2")));
    }

    void hundredThousandRows()
    {
        Report r;
        // Each row makes three 8-point texts in a band 13.33 units tall.
        ReportPage *p = ReportTest::addPage(r, 1, 12.7);
        const int n = 100000;
        MemoryDataSet ds(QStringLiteral("Sched"));
        ds.addField(QStringLiteral("ItemID"), FieldType::Integer);
        ds.addField(QStringLiteral("Status"));
        ds.addField(QStringLiteral("Hours"), FieldType::Float);
        const QString st[] = {QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("Pending")};
        for (int i = 1; i <= n; ++i)
            ds.addRow({i, st[i % 3], (i % 16) * 0.5});
        r.addDataSet(&ds);
        Band *ph = ReportTest::addBand(p, BandKind::PageHeader, 0, 20);
        ReportTest::addText(ph, QStringLiteral("Page [PAGE#]"), 0, 0, 200, 16);
        Band *m = ReportTest::addBand(p, BandKind::MasterData, 40, 13.33, QStringLiteral("MasterData"));
        m->setDataSetName(QStringLiteral("Sched"));
        ReportTest::addText(m, QStringLiteral("[Sched.\"ItemID\"]"), 0, 0, 60, 13.33)->setFontSize(8);
        ReportTest::addText(m, QStringLiteral("[Sched.\"Status\"]"), 70, 0, 100, 13.33)->setFontSize(8);
        auto *h = ReportTest::addText(m, QStringLiteral("[FormatFloat('0.00', <Sched.\"Hours\">)]"), 180, 0, 60, 13.33);
        h->setFontSize(8);
        h->setHAlign(HAlign::Right);
        PreparedReport out;
        ReportPreparer prep(&r);
        QVERIFY(prep.prepare(&out));
        qint64 objects = 0;
        for (int i = 0; i < out.pageCount(); ++i)
            objects += out.page(i).objectCount();
        // Three texts per row plus one page-number text from the page header on each page.
        QCOMPARE(objects, qint64(3 * n + out.pageCount()));
        // Structural bound: a 32-byte record plus its short text, nothing per object besides.
        const double perObject = double(out.memoryUsage()) / double(objects);
        qInfo("pages %d, objects %lld, %.1f bytes per prepared object", out.pageCount(), objects, perObject);
        // The bound is the 32-byte item plus 24 bytes on average for its text.
        QVERIFY2(perObject < 32 + 24, qPrintable(QString::number(perObject)));
        // The 300,000 objects refer to a few shared style records instead of one style each.
        QCOMPARE(out.styles().size(), size_t(3)); // shared style records
        const QString pdf = tmp + QStringLiteral("/big.pdf");
        QVERIFY(ReportWriters::writePdf(out, pdf));
        if (!ReportTest::hasPoppler())
            QSKIP("poppler-utils not installed");
        // The run of spaces matches pdfinfo's column layout exactly.
        QVERIFY(pdfInfo(pdf).contains(QStringLiteral("Pages:           %1").arg(out.pageCount())));
        QByteArray last;
        // "-f" starts extraction at the last page, which must contain the final row, 100000.
        ReportTest::run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(out.pageCount()), QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &last);
        QVERIFY(last.contains("100000"));
    }

    void commandLine()
    {
#ifndef ZEMVREPORT_BIN
        QSKIP("zemvreport not built");
#else
        const QString bin = QStringLiteral(ZEMVREPORT_BIN);
        const QString db = tmp + QStringLiteral("/t.db");
        // The database is created with the sqlite3 tool. If that tool fails, the test is skipped
        // instead of failing.
        if (ReportTest::run(QStringLiteral("sqlite3"), {db, QStringLiteral("CREATE TABLE Sched (ItemID INTEGER, Cust VARCHAR(20));"
                                                                         "INSERT INTO Sched VALUES (1,'Ann'),(2,'Bob');")}) != 0)
            QSKIP("sqlite3 command not available");
        Report r;
        ReportPage *p = ReportTest::addPage(r);
        Band *m = ReportTest::addBand(p, BandKind::MasterData, 40, 20, QStringLiteral("MasterData"));
        m->setDataSetName(QStringLiteral("Sched"));
        ReportTest::addText(m, QStringLiteral("row [Sched.\"ItemID\"] [Sched.\"Cust\"]"), 0, 0, 300, 20);
        const QString layout = tmp + QStringLiteral("/t.fr3");
        // The layout is saved to a file because the command-line tool takes a layout path.
        QVERIFY(r.save(layout));
        QCOMPARE(ReportTest::run(bin, {QStringLiteral("render"), layout, QStringLiteral("-o"), tmp + QStringLiteral("/t.pdf"),
                                       QStringLiteral("--sqlite"), db}), 0);
        // The --dataset option replaces the Sched query with a reversed, upper-cased one, which
        // q.pdf is checked against below.
        QCOMPARE(ReportTest::run(bin, {QStringLiteral("render"), layout, QStringLiteral("-o"), tmp + QStringLiteral("/q.pdf"),
                                       QStringLiteral("--sqlite"), db, QStringLiteral("--dataset"),
                                       QStringLiteral("Sched=SELECT ItemID, upper(Cust) AS Cust FROM Sched ORDER BY ItemID DESC")}), 0);
        // A .png output name produces one image per page, numbered like the writeImages files.
        QCOMPARE(ReportTest::run(bin, {QStringLiteral("render"), layout, QStringLiteral("-o"), tmp + QStringLiteral("/t.png"),
                                       QStringLiteral("--sqlite"), db}), 0);
        QVERIFY(QFile::exists(tmp + QStringLiteral("/t-1.png")));
        // Errors: usage 2, layout 3, data 4.
        QCOMPARE(ReportTest::run(bin, {QStringLiteral("render"), layout}), 2);
        QCOMPARE(ReportTest::run(bin, {QStringLiteral("frobnicate")}), 2);
        QCOMPARE(ReportTest::run(bin, {QStringLiteral("render"), tmp + QStringLiteral("/missing.fr3"), QStringLiteral("-o"), tmp + QStringLiteral("/x.pdf")}), 3);
        QCOMPARE(ReportTest::run(bin, {QStringLiteral("render"), layout, QStringLiteral("-o"), tmp + QStringLiteral("/x.pdf"),
                                       QStringLiteral("--sqlite"), db, QStringLiteral("--dataset"), QStringLiteral("X=SELEC nothing")}), 4);
        // A statement that does not return rows also exits with the data error code 4.
        QCOMPARE(ReportTest::run(bin, {QStringLiteral("render"), layout, QStringLiteral("-o"), tmp + QStringLiteral("/x.pdf"),
                                       QStringLiteral("--sqlite"), db, QStringLiteral("--dataset"), QStringLiteral("X=DELETE FROM Sched")}), 4);
        if (!ReportTest::hasPoppler())
            QSKIP("poppler-utils not installed");
        QVERIFY(pdfText(tmp + QStringLiteral("/t.pdf")).contains(QStringLiteral("row 2 Bob")));
        const QString q = pdfText(tmp + QStringLiteral("/q.pdf"));
        // The descending query puts row 2 before row 1, with the names upper-cased.
        QVERIFY(q.indexOf(QStringLiteral("row 2 BOB")) < q.indexOf(QStringLiteral("row 1 ANN")));
#endif
    }
};

ZEMV_TEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
