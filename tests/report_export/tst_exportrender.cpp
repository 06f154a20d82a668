// zemvreport render writes every format, chosen by the output's extension,
// with the filters' defaults and no dialog.
#include "exporttestutil.h"
#include "zemvtest.h"

#include <QFileInfo>

namespace {

// One page with a title memo and a data band of RowCount 3; the text's character references give
// "Render & check <all>", and the data rows print "Row 1" to "Row 3".
const char layout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
<TfrxReportPage Name="Page1" PaperWidth="215.9" PaperHeight="279.4" PaperSize="1" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
<TfrxReportTitle Name="ReportTitle1" Top="0" Width="740" Height="30"><TfrxMemoView Name="T" Left="0" Top="0" Width="400" Height="24" Text="Render &#38; check &#60;all&#62;"/></TfrxReportTitle>
<TfrxMasterData Name="MasterData1" Top="50" Width="740" Height="20" RowCount="3"><TfrxMemoView Name="M" Left="0" Top="0" Width="200" Height="18" Text="Row [Line#]"/></TfrxMasterData>
</TfrxReportPage>
</TfrxReport>
)";

} // namespace

// All rows run the same layout file, written once in initTestCase, through the built program.
class TestExportRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
#ifndef ZEMVREPORT_BIN
        // ZEMVREPORT_BIN is defined only when the program is built; without it the whole test
        // class is skipped.
        QSKIP("zemvreport is not built");
#else
        m_folder = ZemvTest::makeTempFolder();
        QVERIFY(ZemvTest::writeFile(m_folder + QStringLiteral("/list.fr3"), layout));
#endif
    }

    void formats_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("file");    // the file written
        QTest::addColumn<QByteArray>("marker"); // what it holds of the report ("" : binary)
        // The PDF, PNG and JPEG markers are the file signatures these formats start with.
        QTest::newRow("pdf") << "pdf" << "out.pdf" << QByteArray("%PDF");
        // Picture formats write one numbered file per page, so the first page of "out" lands in
        // out-1.png.
        QTest::newRow("png") << "png" << "out-1.png" << QByteArray("\x89PNG");
        QTest::newRow("jpg") << "jpg" << "out-1.jpg" << QByteArray("\xFF\xD8");
        // HTML and XML must escape the title text, while CSV and RTF keep it as written.
        QTest::newRow("html") << "html" << "out.html" << QByteArray("Render &amp; check &lt;all&gt;");
        // The CSV must hold the whole report in order, one line per text, each ending in CRLF.
        QTest::newRow("csv") << "csv" << "out.csv" << QByteArray("Render & check <all>\r\nRow 1\r\nRow 2\r\nRow 3\r\n");
        QTest::newRow("txt") << "txt" << "out.txt" << QByteArray("Row 3");
        QTest::newRow("rtf") << "rtf" << "out.rtf" << QByteArray("Render & check <all>");
        QTest::newRow("xml") << "xml" << "out.xml" << QByteArray("Render &amp; check &lt;all&gt;");
    }
    void formats()
    {
#ifdef ZEMVREPORT_BIN
        QFETCH(QString, extension);
        QFETCH(QString, file);
        QFETCH(QByteArray, marker);
        QByteArray output;
        // Runs "render <layout> -o <output>"; the output's extension alone picks the format, and
        // the program's output is kept for the failure message.
        const int rc = ExportTest::runProgram(QStringLiteral(ZEMVREPORT_BIN),
                                              {QStringLiteral("render"), m_folder + QStringLiteral("/list.fr3"), QStringLiteral("-o"),
                                               m_folder + QStringLiteral("/out.") + extension},
                                              120000, &output);
        // A nonzero exit code fails the row and prints what the program wrote.
        QVERIFY2(rc == 0, output.constData());
        const QByteArray written = ZemvTest::readFile(m_folder + QLatin1Char('/') + file);
        QVERIFY2(written.contains(marker), qPrintable(file));
#endif
    }

    void unknownExtension()
    {
#ifdef ZEMVREPORT_BIN
        QByteArray output;
        const int rc = ExportTest::runProgram(QStringLiteral(ZEMVREPORT_BIN),
                                              {QStringLiteral("render"), m_folder + QStringLiteral("/list.fr3"), QStringLiteral("-o"),
                                               m_folder + QStringLiteral("/out.docx")},
                                              120000, &output);
        // An unknown extension must give exit code 2, a message naming the supported extensions,
        // and no output file.
        QCOMPARE(rc, 2);
        QVERIFY(output.contains(".html, .csv, .txt, .rtf or .xml"));
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/out.docx")));
#endif
    }

private:
    QString m_folder;
};

ZEMV_TEST_MAIN(TestExportRender)
#include "tst_exportrender.moc"
