// Spreadsheet XML: typed cells that read back as the data, never a formula,
// styles with the page's colours, and sheets within the format's row limit.
#include "exporttestutil.h"
#include "zemvtest.h"

#include <report/export/xmlexporter.h>

#include <QFileInfo>
#include <QXmlStreamReader>

using namespace Zemv;

namespace {

// One ss:Cell as read back. The column comes from ss:Index or follows the previous cell, the type
// and data come from its Data child, and style is its ss:StyleID.
struct Cell {
    int column = 0; // 1-based
    QString type;   // Number, DateTime, String; empty: no data
    QString data;
    QString style;
    int mergeAcross = 0;
};

struct Sheet {
    QString name;
    QList<QList<Cell>> rows;
};

// formula is set as soon as any element carries ss:Formula or is itself named Formula. error holds
// an open or parse failure and stays empty on success.
struct Workbook {
    QList<Sheet> sheets;
    QHash<QString, QString> interiors; // style id -> fill colour
    QHash<QString, QString> formats;   // style id -> number format
    bool formula = false;
    QString error;
};

// Reads the file in one pass. style remembers the ss:ID of the latest Style element, so the
// Interior and NumberFormat elements inside it are filed under that ID. cell points at the last
// Cell appended, so the Data element inside it fills that cell. Rows go into the last Worksheet
// seen, and cells into its last Row.
Workbook readWorkbook(const QString &path)
{
    QFile file(path);
    Workbook wb;
    if (!file.open(QIODevice::ReadOnly)) {
        wb.error = file.errorString();
        return wb;
    }
    QXmlStreamReader xml(&file);
    QString style;
    Cell *cell = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Elements are matched by local name, and attributes by their "ss:" qualified name as
            // written in the file.
            const auto a = xml.attributes();
            if (a.hasAttribute(QStringLiteral("ss:Formula")) || xml.name() == QLatin1String("Formula"))
                wb.formula = true;
            if (xml.name() == QLatin1String("Style")) {
                style = a.value(QStringLiteral("ss:ID")).toString();
            } else if (xml.name() == QLatin1String("Interior")) {
                wb.interiors.insert(style, a.value(QStringLiteral("ss:Color")).toString());
            } else if (xml.name() == QLatin1String("NumberFormat")) {
                wb.formats.insert(style, a.value(QStringLiteral("ss:Format")).toString());
            } else if (xml.name() == QLatin1String("Worksheet")) {
                wb.sheets.append(Sheet{a.value(QStringLiteral("ss:Name")).toString(), {}});
            } else if (xml.name() == QLatin1String("Row")) {
                wb.sheets.last().rows.append(QList<Cell>());
            } else if (xml.name() == QLatin1String("Cell")) {
                QList<Cell> &row = wb.sheets.last().rows.last();
                Cell c;
                // Without ss:Index, a cell takes the column after the previous cell's last,
                // counting its merge. A cell at column 2 with MergeAcross 3 covers columns 2 to 5,
                // so the next cell is column 6.
                c.column = a.hasAttribute(QStringLiteral("ss:Index")) ? a.value(QStringLiteral("ss:Index")).toInt()
                                                                     : (row.isEmpty() ? 1 : row.last().column + row.last().mergeAcross + 1);
                c.style = a.value(QStringLiteral("ss:StyleID")).toString();
                // A missing MergeAcross reads as 0.
                c.mergeAcross = a.value(QStringLiteral("ss:MergeAcross")).toInt();
                row.append(c);
                cell = &row.last();
            } else if (xml.name() == QLatin1String("Data") && cell) {
                cell->type = a.value(QStringLiteral("ss:Type")).toString();
                // readElementText reads up to the Data end tag, so the loop resumes after it.
                cell->data = xml.readElementText();
            }
        }
    }
    // A parse error is reported with the line where reading stopped.
    if (xml.hasError())
        wb.error = QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return wb;
}

// Texts of a row's cells, in column order.
QStringList texts(const QList<Cell> &row)
{
    QStringList out;
    for (const Cell &c : row)
        out << c.data;
    return out;
}

} // namespace

// initTestCase exports m_report to m_path once. cellsReadBack, layoutKept and spreadsheetReadsIt
// all read that one file, while options and rowLimit export files of their own.
class TestXmlExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_table = ExportTest::sampleTable(100);
        QVERIFY(ExportTest::prepareTable(m_table, &m_report));
        m_path = ZemvTest::makeTempFolder() + QStringLiteral("/out.xml");
        XmlExporter exporter;
        QVERIFY2(exporter.exportReport(m_report, m_path), qPrintable(exporter.errorString()));
    }

    // Every data row reads back equal, typed from its text; formula-like
    // notes are strings, and no cell anywhere is a formula.
    void cellsReadBack()
    {
        const Workbook wb = readWorkbook(m_path);
        QVERIFY2(wb.error.isEmpty(), qPrintable(wb.error));
        QVERIFY(!wb.formula);
        QCOMPARE(wb.sheets.size(), 1);
        QList<QList<Cell>> data;
        for (const QList<Cell> &row : wb.sheets.first().rows) {
            // Data rows have one cell per header column and a first text that differs from the
            // header's. This leaves out header rows and the one-cell title and footer rows.
            if (row.size() == m_table.header.size() && row.first().data != m_table.header.first())
                data << row;
        }
        QCOMPARE(data.size(), m_table.rows.size());
        for (int i = 0; i < data.size(); ++i) {
            const QList<Cell> &row = data.at(i);
            const QStringList &expected = m_table.rows.at(i);
            // Columns 0 and 2 must be numbers, 1 and 4 strings, and 3 a date. Each data text must
            // equal the table's text, apart from the time added to the date.
            QCOMPARE(row.at(0).type, QStringLiteral("Number"));
            QCOMPARE(row.at(0).data, expected.at(0));
            QCOMPARE(row.at(1).type, QStringLiteral("String"));
            QCOMPARE(row.at(1).data, expected.at(1));
            QCOMPARE(row.at(2).type, QStringLiteral("Number"));
            QCOMPARE(row.at(2).data, expected.at(2));
            QCOMPARE(wb.formats.value(row.at(2).style), QStringLiteral("0.00")); // shows as printed
            QCOMPARE(row.at(3).type, QStringLiteral("DateTime"));
            // A DateTime value carries a time part, so the printed date gets midnight appended.
            QCOMPARE(row.at(3).data, expected.at(3) + QStringLiteral("T00:00:00.000"));
            // The dashes are escaped with backslashes so that the format prints them literally.
            QCOMPARE(wb.formats.value(row.at(3).style), QStringLiteral("yyyy\\-mm\\-dd"));
            QCOMPARE(row.at(4).type, QStringLiteral("String"));
            QCOMPARE(row.at(4).data, expected.at(4));
            // Columns line up from row to row.
            QCOMPARE(row.at(4).column, data.first().at(4).column);
        }
    }

    // The title spans the columns below it; headers and footers stay on every page.
    void layoutKept()
    {
        const Workbook wb = readWorkbook(m_path);
        const QList<QList<Cell>> &rows = wb.sheets.first().rows;
        QCOMPARE(texts(rows.first()), QStringList{"Dispatch list"});
        // MergeAcross counts the columns beyond the first, so a title across n header columns has
        // n - 1.
        QCOMPARE(rows.first().first().mergeAcross, m_table.header.size() - 1);
        int headers = 0, footers = 0;
        for (const QList<Cell> &row : rows) {
            // Each page repeats the header row and a one-cell footer starting with "Page ", so
            // both counts equal the page count.
            headers += texts(row) == m_table.header ? 1 : 0;
            footers += row.size() == 1 && row.first().data.startsWith(QLatin1String("Page ")) ? 1 : 0;
        }
        QCOMPARE(headers, m_report.pageCount());
        QCOMPARE(footers, m_report.pageCount());
        // The header's fill colour is the cells' background.
        const QList<Cell> *header = nullptr;
        // Finds a header row; when several match, the last one is kept.
        for (const QList<Cell> &row : rows)
            if (texts(row) == m_table.header)
                header = &row;
        QVERIFY(header);
        // The colour is looked up in the Interior map through the style ID of the first header
        // cell.
        QCOMPARE(wb.interiors.value(header->first().style), QStringLiteral("#DDE6F0"));
    }

    void options_data()
    {
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("emptyLines");
        QTest::addColumn<bool>("sheetPerPage");
        // The first two rows each turn one option off, and the last turns sheetPerPage on.
        QTest::newRow("no background") << false << true << false;
        QTest::newRow("no empty lines") << true << false << false;
        QTest::newRow("sheet per page") << true << true << true;
    }
    void options()
    {
        QFETCH(bool, background);
        QFETCH(bool, emptyLines);
        QFETCH(bool, sheetPerPage);
        XmlExporter exporter;
        XmlExportOptions o;
        o.pageBackground = background;
        o.emptyLines = emptyLines;
        o.sheetPerPage = sheetPerPage;
        exporter.setOptions(o);
        const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/o.xml");
        QVERIFY(exporter.exportReport(m_report, path));
        const Workbook wb = readWorkbook(path);
        QVERIFY(wb.error.isEmpty());
        // Fills come only from Interior elements, so with pageBackground off no style may have
        // one.
        QCOMPARE(wb.interiors.isEmpty(), !background);
        QCOMPARE(wb.sheets.size(), sheetPerPage ? m_report.pageCount() : 1);
        if (sheetPerPage)
            QCOMPARE(wb.sheets.last().name, QStringLiteral("Page %1").arg(m_report.pageCount()));
        bool blankRow = false;
        // A blank line reads back as a Row that holds no Cell.
        for (const Sheet &s : wb.sheets)
            for (const QList<Cell> &row : s.rows)
                blankRow = blankRow || row.isEmpty();
        QCOMPARE(blankRow, emptyLines);
    }

    // A report longer than a worksheet may be continues on the next one, at a page boundary.
    void rowLimit()
    {
        PreparedReport report;
        ExportTest::Builder b(report);
        constexpr int rowsPerPage = 50;
        // At most maxRowsPerSheet / 50 whole pages fit on one sheet, so two more pages force a
        // second sheet.
        const int pages = XmlExporter::maxRowsPerSheet / rowsPerPage + 2;
        for (int p = 0; p < pages; ++p) {
            PreparedPage *page = b.addPage();
            // Texts on each page are 20 apart from top 40 and hold their running number p * 50 +
            // r. Reading them back in order checks that no row is lost, repeated or reordered
            // across the sheet break.
            for (int r = 0; r < rowsPerPage; ++r)
                b.addText(page, {40, 40.0 + r * 20, 100, 20}, QString::number(p * rowsPerPage + r));
        }
        XmlExporter exporter;
        const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/long.xml");
        QVERIFY(exporter.exportReport(report, path));
        const Workbook wb = readWorkbook(path);
        QVERIFY(wb.error.isEmpty());
        QCOMPARE(wb.sheets.size(), 2);
        QCOMPARE(wb.sheets.at(1).name, QStringLiteral("Report (2)"));
        int expected = 0;
        for (const Sheet &s : wb.sheets) {
            QVERIFY(s.rows.size() <= XmlExporter::maxRowsPerSheet);
            for (const QList<Cell> &row : s.rows) {
                // Empty rows hold no number and are skipped.
                if (row.isEmpty())
                    continue;
                QCOMPARE(row.first().data, QString::number(expected++));
            }
        }
        // Every number from 0 to pages * 50 - 1 came back. The first sheet's last row holds a
        // number n with n % 50 == 49, such as 49 or 99.
        QCOMPARE(expected, pages * rowsPerPage);
        // The first sheet ends with a whole page.
        QCOMPARE(wb.sheets.first().rows.last().first().data.toInt() % rowsPerPage, rowsPerPage - 1);
    }

    // LibreOffice Calc opens the file; the values it shows are the report's texts.
    void spreadsheetReadsIt()
    {
        // The test is skipped when ExportTest::libreOffice() finds no program to convert with.
        if (ExportTest::libreOffice().isEmpty())
            QSKIP("LibreOffice is not installed");
        const QString outDir = ZemvTest::makeTempFolder();
        // Filter options: comma, quote, UTF-8, from row 1, no cell formats,
        // language, quoted text, detect numbers, values as shown, results
        // (not formulas: a formula cell would show what it computed), no
        // spaces removed, every sheet.
        const QString csv = ExportTest::convertWithLibreOffice(
            m_path, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,false,false,-1"), outDir);
        QVERIFY(!csv.isEmpty());
        const QList<QStringList> rows = ExportTest::parseCsv(QString::fromUtf8(ZemvTest::readFile(csv)));
        QList<QStringList> data;
        for (QStringList row : rows) {
            // Trailing empty fields are dropped before the width check, so a row padded out with
            // empty fields still counts as a data row.
            while (!row.isEmpty() && row.last().isEmpty())
                row.removeLast();
            if (row.size() == m_table.header.size() && row.first() != m_table.header.first())
                data << row;
        }
        // The data rows, in order, equal the table's texts exactly, with numbers and dates as
        // printed.
        QCOMPARE(data, m_table.rows);
    }

private:
    ExportTest::Table m_table;
    PreparedReport m_report;
    QString m_path;
};

ZEMV_TEST_MAIN(TestXmlExport)
#include "tst_xmlexport.moc"
