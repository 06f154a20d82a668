// RTF: the page as table rows of exact height, escapes, and what word processors read.
#include "exporttestutil.h"
#include "zemvtest.h"

#include <report/export/rtfexporter.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Zemv;

namespace {

// Each call writes into a fresh temp folder. On failure it logs the exporter's error and returns
// empty bytes, and pathOut is set only when the export succeeds.
QByteArray exportRtf(RtfExporter &exporter, const PreparedReport &report, QString *pathOut = nullptr)
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/out.rtf");
    if (!exporter.exportReport(report, path)) {
        qWarning("%s", qPrintable(exporter.errorString()));
        return {};
    }
    if (pathOut)
        *pathOut = path;
    return ZemvTest::readFile(path);
}

// Groups open and close in pairs, escaped braces aside.
bool balanced(const QByteArray &rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf.at(i) == '\\') {
            ++i;
            continue;
        }
        if (rtf.at(i) == '{')
            ++depth;
        else if (rtf.at(i) == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

class TestRtfExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // One 100-row table is prepared once and shared by document, pageBreaks and
        // wordProcessorReadsIt. At least 3 pages are needed for the section-break and page-count
        // checks to mean anything.
        m_table = ExportTest::sampleTable(100);
        QVERIFY(ExportTest::prepareTable(m_table, &m_report));
        QVERIFY(m_report.pageCount() >= 3);
    }

    void document()
    {
        RtfExporter exporter;
        const QByteArray rtf = exportRtf(exporter, m_report);
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
        QVERIFY(balanced(rtf));
        // 7-bit throughout: every other character is a \u escape.
        QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 0x80; }));
        // One \sect\sectd separates each pair of consecutive pages, so 3 pages give 2 of them.
        QCOMPARE(int(rtf.count("\\sect\\sectd")), m_report.pageCount() - 1);
        // 1440 twips make an inch, so 8.5 × 1440 = 12240 and 11 × 1440 = 15840.
        QVERIFY(rtf.contains("\\paperw12240\\paperh15840")); // Letter in twips
        // Headers and footers are text on every page.
        QCOMPARE(int(rtf.count(" Page ")), m_report.pageCount());
        QVERIFY(rtf.contains("Z\\u252?rich \\u8211? \\u321?\\u243?d\\u378? \\u8364? \\u10003?"));
        // Literal braces and backslashes in text are escaped with a backslash.
        QVERIFY(rtf.contains("\\{braces\\} and \\\\backslash\\\\"));
    }

    void pictures_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("with pictures") << true;
        QTest::newRow("without pictures") << false;
    }
    void pictures()
    {
        QFETCH(bool, pictures);
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedPage *page = b.addPage();
        // The 30×15 image is drawn into a 60×30 box; \picw and \pich must carry the image's own 30
        // and 15 pixels, not the box size.
        QImage logo(30, 15, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        b.addPicture(page, {40, 40, 60, 30}, logo);
        b.addText(page, {120, 40, 100, 20}, QStringLiteral("Beside"), BandKind::ReportTitle);
        RtfExporter exporter;
        RtfExportOptions o;
        o.pictures = pictures;
        exporter.setOptions(o);
        const QByteArray rtf = exportRtf(exporter, report);
        QVERIFY(balanced(rtf));
        QCOMPARE(rtf.contains("{\\pict\\jpegblip\\picw30\\pich15\\picwgoal"), pictures);
        QVERIFY(rtf.contains("Beside"));
    }

    // Tagged texts keep bold, italic and their own colours.
    void taggedText()
    {
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedStyle s = ExportTest::Builder::textStyle();
        s.flags |= PreparedStyle::Html;
        b.addText(b.addPage(), {40, 40, 400, 20}, QStringLiteral("<b>bold</b> <font color=\"#00ff00\">green</font> &amp; {x}"),
                  BandKind::MasterData, s);
        RtfExporter exporter;
        const QByteArray rtf = exportRtf(exporter, report);
        QVERIFY(balanced(rtf));
        // The colour table is cut at its first '}' and split on ';'. The part before the first ';'
        // is index 0, so a list index above 0 matches the number used after \cf.
        const QByteArray table = rtf.mid(rtf.indexOf("{\\colortbl;"));
        const QList<QByteArray> colors = table.left(table.indexOf('}')).split(';');
        const int green = int(colors.indexOf("\\red0\\green255\\blue0"));
        QVERIFY(green > 0);
        // The tags become RTF groups, &amp; is written as a plain &, and the braces in {x} are
        // escaped.
        QVERIFY(rtf.contains("{\\b bold} {\\cf" + QByteArray::number(green) + " green} & \\{x\\}"));
    }

    void pageBreaks_data()
    {
        QTest::addColumn<bool>("pageBreaks");
        QTest::newRow("page breaks") << true;
        QTest::newRow("continuous") << false;
    }
    void pageBreaks()
    {
        QFETCH(bool, pageBreaks);
        RtfExporter exporter;
        RtfExportOptions o;
        o.pageBreaks = pageBreaks;
        exporter.setOptions(o);
        const QByteArray rtf = exportRtf(exporter, m_report);
        QCOMPARE(int(rtf.count("\\sect\\sectd")), pageBreaks ? m_report.pageCount() - 1 : 0);
    }

    // LibreOffice Writer reads every text back, and lays the pages out as many as printed.
    void wordProcessorReadsIt()
    {
        if (ExportTest::libreOffice().isEmpty())
            QSKIP("LibreOffice is not installed");
        RtfExporter exporter;
        QString path;
        QVERIFY(!exportRtf(exporter, m_report, &path).isEmpty());
        const QString outDir = QFileInfo(path).absolutePath();
        // The text conversion is written into the folder of the RTF file, and every cell of the
        // shared table must appear in it.
        const QString txt = ExportTest::convertWithLibreOffice(path, QStringLiteral("txt:Text (encoded):UTF8"), outDir);
        QVERIFY(!txt.isEmpty());
        const QString text = QString::fromUtf8(ZemvTest::readFile(txt));
        for (const QStringList &row : m_table.rows) {
            for (const QString &cell : row)
                QVERIFY2(text.contains(cell), qPrintable(cell));
        }
        for (int p = 1; p <= m_report.pageCount(); ++p)
            QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(p).arg(m_report.pageCount())));

        // Without pdfinfo, the page-count check is skipped and the test still passes on the text
        // checks alone.
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdfinfo.isEmpty())
            return;
        const QString pdf = ExportTest::convertWithLibreOffice(path, QStringLiteral("pdf"), outDir);
        QVERIFY(!pdf.isEmpty());
        QByteArray info;
        QCOMPARE(ExportTest::runProgram(pdfinfo, {pdf}, 60000, &info), 0);
        // pdfinfo prints a "Pages:" line, and its number must equal the prepared page count.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromLatin1(info));
        QVERIFY(m.hasMatch());
        QCOMPARE(m.captured(1).toInt(), m_report.pageCount());
    }

private:
    // m_table is kept so the cells can be searched for in the converted text.
    ExportTest::Table m_table;
    PreparedReport m_report;
};

ZEMV_TEST_MAIN(TestRtfExport)
#include "tst_rtfexport.moc"
