// CSV: rows rebuilt from the page, values quoted by the usual rules, formulas defused.
#include "exporttestutil.h"
#include "zemvtest.h"

#include <report/export/cellvalue.h>
#include <report/export/csvexporter.h>
#include <report/export/exportfile.h>

using namespace Zemv;

namespace {

// Writes the report to a fresh temporary out.csv and parses it back as UTF-8. An export failure is
// logged and yields an empty list, so the caller's comparisons then fail.
QList<QStringList> exportAndRead(CsvExporter &exporter, const PreparedReport &report)
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/out.csv");
    if (!exporter.exportReport(report, path)) {
        qWarning("%s", qPrintable(exporter.errorString()));
        return {};
    }
    return ExportTest::parseCsv(QString::fromUtf8(ZemvTest::readFile(path)));
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The test requires at least three pages, so that per-page and one-time header and footer
        // counts differ.
        m_table = ExportTest::sampleTable(120);
        QVERIFY(ExportTest::prepareTable(m_table, &m_report));
        QVERIFY(m_report.pageCount() >= 3);
    }

    void field_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("quoteAll");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "abc" << "," << false << "abc";
        QTest::newRow("separator inside") << "a,b" << "," << false << "\"a,b\"";
        QTest::newRow("other separator inside") << "a;b" << ";" << false << "\"a;b\"";
        QTest::newRow("comma with semicolon separator") << "a,b" << ";" << false << "a,b";
        QTest::newRow("quotes doubled") << "say \"hi\"" << "," << false << "\"say \"\"hi\"\"\"";
        QTest::newRow("line break") << "a\nb" << "," << false << "\"a\nb\"";
        QTest::newRow("edge blanks kept by quoting") << " a " << "," << false << "\" a \"";
        QTest::newRow("quote all") << "abc" << "," << true << "\"abc\"";
        QTest::newRow("empty") << "" << "," << false << "";
        // Defusing puts an apostrophe first; the result is then quoted only if it still contains
        // the separator, as the next row shows.
        QTest::newRow("formula defused") << "=1+2" << "," << false << "'=1+2";
        QTest::newRow("formula with separator defused and quoted") << "=SUM(1,2)" << "," << false << "\"'=SUM(1,2)\"";
        QTest::newRow("negative number stays a number") << "-12.5" << "," << false << "-12.5";
        // A grouped negative number is not defused; it is only quoted because of its comma.
        QTest::newRow("grouped negative number quoted") << "-1,234.50" << "," << false << "\"-1,234.50\"";
    }
    void field()
    {
        QFETCH(QString, value);
        QFETCH(QString, separator);
        QFETCH(bool, quoteAll);
        QFETCH(QString, expected);
        QCOMPARE(CsvExporter::field(value, separator, quoteAll), expected);
    }

    // A value written into the file is field() of it, byte for byte, whichever
    // way the exporter writes it (plain ASCII goes from the page's bytes).
    void fileValue_data()
    {
        // Reuses every row of field_data. The added rows leave `expected` empty, since fileValue
        // compares against field() and never fetches that column.
        field_data();
        QTest::newRow("tab first defused") << "\tx" << "," << false << "";
        QTest::newRow("carriage return inside") << "a\rb" << "," << false << "";
        QTest::newRow("trailing blank") << "a " << "," << false << "";
        QTest::newRow("trailing tab") << "a\t" << "," << false << "";
        QTest::newRow("at sign defused") << "@x" << "," << false << "";
        QTest::newRow("plus number stays") << "+3" << "," << false << "";
        QTest::newRow("minus word defused") << "-x" << "," << false << "";
        QTest::newRow("non-ASCII inside") << "Zürich" << "," << false << "";
        QTest::newRow("no-break space first is an edge blank") << "\u00a0a" << "," << false << "";
        QTest::newRow("non-ASCII separator") << "a\u00a7b" << "\u00a7" << false << "";
        QTest::newRow("two-character separator") << "a;;b" << ";;" << false << "";
        QTest::newRow("quote all with quotes") << "a\"b" << "," << true << "";
    }
    void fileValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, separator);
        QFETCH(bool, quoteAll);
        for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
            PreparedReport report;
            ExportTest::Builder b(report);
            PreparedPage *page = b.addPage();
            // Two objects at the same height form one line; the second puts a known field after
            // the separator.
            b.addText(page, {0, 0, 100, 20}, value);
            b.addText(page, {100, 0, 100, 20}, QStringLiteral("end"));
            CsvExporter exporter;
            CsvExportOptions o;
            o.separator = separator;
            o.quoteAll = quoteAll;
            o.encoding = encoding;
            exporter.setOptions(o);
            const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/value.csv");
            QVERIFY(exporter.exportReport(report, path));
            // The expected file is exactly one line ending in CR LF, encoded the same way as the
            // export.
            const QString line = CsvExporter::field(value, separator, quoteAll) + separator
                + CsvExporter::field(QStringLiteral("end"), separator, quoteAll) + QStringLiteral("\r\n");
            QCOMPARE(ZemvTest::readFile(path), ExportFile::encode(line, encoding));
        }
    }

    // Every data row re-read equals the data, the formula-like notes defused.
    void valuesReadBack()
    {
        CsvExporter exporter;
        const QList<QStringList> rows = exportAndRead(exporter, m_report);
        QList<QStringList> data;
        for (const QStringList &r : rows) {
            // Keeps only rows with five fields whose first field isn't the header's, so repeated
            // headers and the one-field footer lines drop out.
            if (r.size() == m_table.header.size() && r.first() != m_table.header.first())
                data << r;
        }
        QCOMPARE(data.size(), m_table.rows.size());
        int defused = 0;
        for (int i = 0; i < data.size(); ++i) {
            // Only the note column may be defused; every other column, negative amounts included,
            // must come back unchanged.
            QStringList expected = m_table.rows.at(i);
            const QString note = expected.last();
            expected.last() = SpreadsheetText::defused(note);
            defused += expected.last() != note ? 1 : 0;
            QCOMPARE(data.at(i), expected);
        }
        // At least one note changed, so the defusing path really ran.
        QVERIFY(defused > 0);
        // Negative amounts are in the data and stay plain numbers.
        QVERIFY(std::any_of(data.begin(), data.end(), [](const QStringList &r) { return r.at(2).startsWith(u'-'); }));
    }

    void headersAndFooters_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("once");
        QTest::newRow("every page") << int(HeaderFooterMode::EveryPage) << false;
        QTest::newRow("once") << int(HeaderFooterMode::Once) << true;
    }
    void headersAndFooters()
    {
        QFETCH(int, mode);
        QFETCH(bool, once);
        CsvExporter exporter;
        CsvExportOptions o;
        o.headersFooters = HeaderFooterMode(mode);
        exporter.setOptions(o);
        const QList<QStringList> rows = exportAndRead(exporter, m_report);
        // Header rows must equal the header exactly; footer rows are the single-field lines
        // starting with "Page ".
        const int headers = int(std::count(rows.begin(), rows.end(), m_table.header));
        const int footers = int(std::count_if(rows.begin(), rows.end(), [](const QStringList &r) {
            return r.size() == 1 && r.first().startsWith(QLatin1String("Page "));
        }));
        // Every-page mode gives one header and one footer per prepared page.
        QCOMPARE(headers, once ? 1 : m_report.pageCount());
        QCOMPARE(footers, once ? 1 : m_report.pageCount());
    }

    void encoding_data()
    {
        // Each row pairs an encoding with the exact bytes of the single text, before the CR LF
        // line end.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("UTF-8") << int(TextEncoding::Utf8) << QByteArray("Z\xC3\xBCrich \xE2\x82\xAC \xC5\x81");
        QTest::newRow("UTF-8 with BOM") << int(TextEncoding::Utf8WithBom) << QByteArray("\xEF\xBB\xBFZ\xC3\xBCrich \xE2\x82\xAC \xC5\x81");
        QTest::newRow("Windows-1252") << int(TextEncoding::Windows1252) << QByteArray("Z\xFCrich \x80 ?");
    }
    void encoding()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, expected);
        PreparedReport report;
        ExportTest::Builder b(report);
        b.addText(b.addPage(), {0, 0, 200, 20}, QStringLiteral("Zürich € Ł"));
        CsvExporter exporter;
        CsvExportOptions o;
        o.encoding = TextEncoding(encoding);
        exporter.setOptions(o);
        const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/enc.csv");
        QVERIFY(exporter.exportReport(report, path));
        // The single object makes a one-field, one-line file, so its bytes are the encoded text
        // followed by CR LF.
        QCOMPARE(ZemvTest::readFile(path), expected + "\r\n");
    }

private:
    ExportTest::Table m_table;
    PreparedReport m_report;
};

ZEMV_TEST_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
