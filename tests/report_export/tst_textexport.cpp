// Plain text: a character grid with aligned columns, blank lines dropped, pages split by form feeds.
#include "exporttestutil.h"
#include "zemvtest.h"

#include <report/export/textexporter.h>
#include <report/export/pagerows.h>
#include <report/export/textgrid.h>

using namespace Zemv;

namespace {

// Exports the report to out.txt in a new temporary folder and reads it back as UTF-8. On a failed
// export it prints the exporter's error and returns an empty string, so the caller's comparisons
// fail with that message already in the log.
QString exportText(TextExporter &exporter, const PreparedReport &report)
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/out.txt");
    if (!exporter.exportReport(report, path)) {
        qWarning("%s", qPrintable(exporter.errorString()));
        return {};
    }
    return QString::fromUtf8(ZemvTest::readFile(path));
}

} // namespace

// m_table and m_report are built once in initTestCase and only read by columnsLineUp and
// pagesAndBlankLines. The other tests build small reports of their own through
// ExportTest::Builder.
class TestTextExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The 120 sample rows must prepare to at least three pages, so the form feed count in
        // pagesAndBlankLines (pages minus one) checks more than a single break.
        m_table = ExportTest::sampleTable(120);
        QVERIFY(ExportTest::prepareTable(m_table, &m_report));
        QVERIFY(m_report.pageCount() >= 3);
    }

    // Right-aligned amounts end in one column, the next column starts in one.
    void columnsLineUp()
    {
        TextExporter exporter;
        const QString text = exportText(exporter, m_report);
        // The last line ends in CR LF as well, so the split below leaves one empty trailing piece,
        // which matches no row and is passed over.
        QVERIFY(text.endsWith(QLatin1String("\r\n")));
        QSet<qsizetype> amountEnds, dueStarts;
        int dataLines = 0;
        for (const QString &line : text.split(QStringLiteral("\r\n"))) {
            // A line belongs to a row when it holds that row's column 1 text and its column 3
            // text. The column 1 text must be followed by a blank or end the line, which keeps it
            // from matching as the start of a longer text.
            for (const QStringList &row : m_table.rows) {
                if (!line.contains(row.at(1) + QLatin1Char(' ')) && !line.endsWith(row.at(1)))
                    continue;
                if (!line.contains(row.at(3)))
                    continue;
                ++dataLines;
                // The amount is searched with a blank on each side, so only a whole field matches.
                // The + 1 steps past the leading blank, so a miss (-1) becomes 0 and fails the
                // check below.
                const qsizetype amount = line.indexOf(QLatin1Char(' ') + row.at(2) + QLatin1Char(' ')) + 1;
                QVERIFY2(amount > 0, qPrintable(line));
                // The position one past the amount's last character. Right-aligned amounts of any
                // length share it: "7.00" starting at 20 and "123.00" starting at 18 both give 24.
                amountEnds << amount + row.at(2).size();
                dueStarts << line.indexOf(row.at(3));
                QVERIFY2(line.contains(row.at(4)), qPrintable(line)); // formulas are plain text here
                break;
            }
        }
        // Every table row is found on exactly one line. All amounts end in a single column, and
        // all column 3 texts start in a single column.
        QCOMPARE(dataLines, m_table.rows.size());
        QCOMPARE(amountEnds.size(), 1);
        QCOMPARE(dueStarts.size(), 1);
    }

    void pagesAndBlankLines_data()
    {
        QTest::addColumn<bool>("pageBreaks");
        QTest::addColumn<bool>("emptyLines");
        // The first row gives the defaults; each later row changes one option from them.
        QTest::newRow("defaults: form feeds, no blank lines") << true << false;
        QTest::newRow("no page breaks") << false << false;
        QTest::newRow("blank lines kept") << true << true;
    }
    void pagesAndBlankLines()
    {
        QFETCH(bool, pageBreaks);
        QFETCH(bool, emptyLines);
        TextExporter exporter;
        TextExportOptions o;
        o.pageBreaks = pageBreaks;
        o.emptyLines = emptyLines;
        exporter.setOptions(o);
        const QString text = exportText(exporter, m_report);
        // Breaks go only between pages: three pages give two form feeds, and none follows the last
        // page.
        QCOMPARE(int(text.count(QLatin1Char('\f'))), pageBreaks ? m_report.pageCount() - 1 : 0);
        // A kept blank line shows up as two line ends in a row.
        QCOMPARE(text.contains(QLatin1String("\r\n\r\n")), emptyLines);
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n")))); // every line ends in CR LF
    }

    void frames_data()
    {
        QTest::addColumn<bool>("frames");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no frames") << false << QStringList{"Alpha     Beta"};
        // With frames, each cell is bounded by '|' and each row by rules of '+' and '-'.
        // Neighbouring cells share one border.
        QTest::newRow("frames") << true << QStringList{"+--------+---------+", "|Alpha   |Beta     |", "+--------+---------+"};
    }
    void frames()
    {
        QFETCH(bool, frames);
        QFETCH(QStringList, expected);
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedPage *page = b.addPage();
        PreparedStyle s = ExportTest::Builder::textStyle();
        s.frame.lines = FrameAll;
        // With no inner gap, the text starts right after the frame's '|'.
        s.gapX = 0;
        b.addText(page, {0, 0, 80, 20}, QStringLiteral("Alpha"), BandKind::MasterData, s);
        // The second box starts where the first ends, at 80, so both fall on one text line with a
        // single border between them.
        b.addText(page, {80, 0, 90, 20}, QStringLiteral("Beta"), BandKind::MasterData, s);
        TextExporter exporter;
        TextExportOptions o;
        o.frames = frames;
        exporter.setOptions(o);
        QStringList lines = exportText(exporter, report).split(QStringLiteral("\r\n"));
        // Drops the empty piece after the final CR LF, along with any blank lines.
        lines.removeAll(QString());
        // Widths depend on the font's digit width; compare the shape, not the exact counts.
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i) {
            QString shape = lines.at(i);
            // Runs of '-' and runs of blanks each collapse to one character, so "+--------+" and
            // "+---+" compare equal.
            shape.replace(QRegularExpression(QStringLiteral("-+")), QStringLiteral("-"));
            shape.replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
            QString want = expected.at(i);
            want.replace(QRegularExpression(QStringLiteral("-+")), QStringLiteral("-"));
            want.replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
            QCOMPARE(shape, want);
        }
    }

    // A row of one-line ASCII cells is put together from the page's bytes;
    // the same cells followed by one that is not plain ASCII go the general
    // way. Both must place the shared cells alike.
    void singleLineRows_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("align"); // of every cell
        QTest::addColumn<bool>("wordWrap");
        QTest::newRow("left cells") << QStringList{"Alpha", "Beta", "Gamma"} << int(HAlign::Left) << true;
        QTest::newRow("right aligned") << QStringList{"12.50", "7", "1,234.00"} << int(HAlign::Right) << true;
        QTest::newRow("centred") << QStringList{"ab", "abcdef", "x"} << int(HAlign::Center) << true;
        QTest::newRow("overflow pushes right") << QStringList{"A rather long description", "Next", "Last"} << int(HAlign::Left) << false;
        QTest::newRow("empty cell between") << QStringList{"Alpha", "", "Gamma"} << int(HAlign::Right) << true;
        QTest::newRow("trailing blanks and form feed") << QStringList{"abc   ", "d\f", " e"} << int(HAlign::Left) << true;
        QTest::newRow("too long to fit wraps") << QStringList{"one two three four five six", "b", "c"} << int(HAlign::Left) << true;
        QTest::newRow("markup characters") << QStringList{"a<b>&c", "\"q\"", "'"} << int(HAlign::Left) << true;
    }
    void singleLineRows()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, align);
        QFETCH(bool, wordWrap);
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedStyle style = ExportTest::Builder::textStyle(HAlign(align));
        if (!wordWrap)
            style.flags = 0;
        // Cells are 70 wide and placed side by side at x = i * 70. withOther adds a cell at 700
        // whose text is not plain ASCII, which sends that page's row the general way.
        auto addRow = [&](PreparedPage *page, bool withOther) {
            for (int i = 0; i < texts.size(); ++i)
                b.addText(page, QRectF(i * 70, 0, 70, 20), texts.at(i), BandKind::MasterData, style);
            if (withOther)
                b.addText(page, QRectF(700, 0, 70, 20), QStringLiteral("Zürich"), BandKind::MasterData,
                          ExportTest::Builder::textStyle());
        };
        PreparedPage *plain = b.addPage();
        addRow(plain, false);
        PreparedPage *mixed = b.addPage();
        addRow(mixed, true);
        const PageRows rows{ObjectSelection()};
        const TextGrid grid(7, 0, false);
        const std::vector<PageRow> plainRows = rows.build(*plain, 0, 2);
        const std::vector<PageRow> mixedRows = rows.build(*mixed, 1, 2);
        // All cells on a page share one top, so each page forms a single row.
        QCOMPARE(plainRows.size(), size_t(1));
        QCOMPARE(mixedRows.size(), size_t(1));
        const QStringList fast = grid.layoutRow(*plain, plainRows.front()).lines;
        QStringList full = grid.layoutRow(*mixed, mixedRows.front()).lines;
        // The general path puts the extra cell after a blank at the end of the first line.
        QVERIFY(!full.isEmpty() && full.first().endsWith(QStringLiteral(" Zürich")));
        // Take the extra cell off again: what is left is the plain row.
        full.first() = full.first().chopped(6);
        while (full.first().endsWith(QLatin1Char(' ')))
            full.first().chop(1);
        QStringList fastTrimmed = fast;
        // Trailing blanks of the plain row's first line are dropped the same way, so only the
        // placement of the shared cells is compared. Lines after the first, which come from
        // wrapping, are compared unchanged.
        while (!fastTrimmed.isEmpty() && fastTrimmed.first().endsWith(QLatin1Char(' ')))
            fastTrimmed.first().chop(1);
        QCOMPARE(fastTrimmed, full);
    }

    // A text wider than its place pushes its neighbour right; nothing is cut.
    void overflowPushesRight()
    {
        PreparedReport report;
        ExportTest::Builder b(report);
        PreparedPage *page = b.addPage();
        PreparedStyle s = ExportTest::Builder::textStyle();
        s.flags = 0; // no wrap, no clip
        b.addText(page, {0, 0, 30, 20}, QStringLiteral("A rather long description"), BandKind::MasterData, s);
        b.addText(page, {30, 0, 60, 20}, QStringLiteral("Next"), BandKind::MasterData, s);
        TextExporter exporter;
        // The long text keeps all its characters, and the next cell follows after a single blank,
        // on one line ending in CR LF.
        QCOMPARE(exportText(exporter, report), QStringLiteral("A rather long description Next\r\n"));
    }

    void wrap_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fits") << "short" << 10 << QStringList{"short"};
        // "one two" is 7 characters and fits in 8. Adding " three" would need 13, so that word
        // goes to the next line.
        QTest::newRow("at blanks") << "one two three" << 8 << QStringList{"one two", "three"};
        // A word longer than the width is cut into pieces of exactly that width, with the
        // remainder last.
        QTest::newRow("long word split") << "abcdefghij" << 4 << QStringList{"abcd", "efgh", "ij"};
        // The blanks where the line breaks belong to neither line.
        QTest::newRow("blanks at the break dropped") << "ab    cd" << 3 << QStringList{"ab", "cd"};
    }
    void wrap()
    {
        QFETCH(QString, line);
        QFETCH(int, width);
        QFETCH(QStringList, expected);
        QCOMPARE(TextGrid::wrap(line, width), expected);
    }

private:
    ExportTest::Table m_table;
    PreparedReport m_report;
};

ZEMV_TEST_MAIN(TestTextExport)
#include "tst_textexport.moc"
