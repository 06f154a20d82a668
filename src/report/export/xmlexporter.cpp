/*
 * Writes a prepared report as an XML Spreadsheet 2003 workbook in two passes over the pages. The
 * first pass filters objects with the same selection the row builder is made from; it collects
 * their horizontal edges into a ColumnGrid, marks the styles in use, and gives each (style, number
 * format) pair of a non-text cell a style id. The header and the Styles section are written next.
 * The second pass turns each page's rows into spreadsheet rows and cells, merging objects across
 * columns and down rows. Two lambdas, which share the row count and the open flag, open and close
 * the worksheets around the pages.
 */
#include "xmlexporter.h"

#include "cellvalue.h"
#include "columngrid.h"
#include "escaping.h"
#include "exportfile.h"
#include "pagerows.h"
#include "report/preparation/preparedreport.h"

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <map>

namespace Zemv {

namespace {

constexpr double pointsPerUnit = 0.75; // 72 points per inch, 96 units per inch
// Distance in report units by which a later row may start above an object's bottom and still stay
// out of its merge down. A row starting 1.5 units above the bottom is not merged.
constexpr double mergeTolerance = 2.0;

// Formats a length for Width and Height attributes with two decimals, clamped at zero. 100 units
// give "75.00"; a negative length gives "0.00".
QString pt(double units)
{
    return QString::number(std::max(0.0, units * pointsPerUnit), 'f', 2);
}

// Gives the colour as #RRGGBB in upper case, dropping alpha; pure red becomes #FF0000.
QString xmlColor(const QColor &c)
{
    return c.name(QColor::HexRgb).toUpper();
}

QString lineStyle(const Frame &f)
{
    switch (f.style) {
    case LineStyle::Solid: return QStringLiteral("Continuous");
    case LineStyle::Dash: return QStringLiteral("Dash");
    case LineStyle::Dot: return QStringLiteral("Dot");
    case LineStyle::DashDot: return QStringLiteral("DashDot");
    case LineStyle::DashDotDot: return QStringLiteral("DashDotDot");
    case LineStyle::Double: return QStringLiteral("Double");
    }
    // A line style not listed in the switch falls back to a continuous line.
    return QStringLiteral("Continuous");
}

// The inside of a <Style>: alignment, borders, font, fill.
QString styleBody(const PreparedStyle &s, bool background)
{
    QString out;
    // Horizontal alignments not listed become Left, and vertical ones not listed become Top.
    const char *h = s.hAlign == HAlign::Right ? "Right" : s.hAlign == HAlign::Center ? "Center" : s.hAlign == HAlign::Justify ? "Justify" : "Left";
    const char *v = s.vAlign == VAlign::Bottom ? "Bottom" : s.vAlign == VAlign::Center ? "Center" : "Top";
    out += QStringLiteral("<Alignment ss:Horizontal=\"%1\" ss:Vertical=\"%2\"%3/>")
               .arg(QLatin1String(h), QLatin1String(v), s.wordWrap() ? QStringLiteral(" ss:WrapText=\"1\"") : QString());
    if (s.frame.lines) {
        out += QStringLiteral("<Borders>");
        // Maps the frame width to three border weights: up to 1.5 gives 1, up to 2.5 gives 2, and
        // anything wider gives 3. A width of 2.0 therefore gives 2.
        const int weight = s.frame.width <= 1.5 ? 1 : s.frame.width <= 2.5 ? 2 : 3;
        const struct { quint8 bit; const char *name; } sides[] = {
            {FrameLeft, "Left"}, {FrameTop, "Top"}, {FrameRight, "Right"}, {FrameBottom, "Bottom"}};
        // Each side whose bit is set in the frame's line mask gets its own Border element. All
        // sides share the same style, weight and colour.
        for (const auto &side : sides) {
            if (s.frame.lines & side.bit)
                out += QStringLiteral("<Border ss:Position=\"%1\" ss:LineStyle=\"%2\" ss:Weight=\"%3\" ss:Color=\"%4\"/>")
                           .arg(QLatin1String(side.name), lineStyle(s.frame)).arg(weight).arg(xmlColor(s.frame.color));
        }
        out += QStringLiteral("</Borders>");
    }
    const QFont &f = s.font;
    // A font whose point size is not positive is written at 10 points; QFont reports such a size
    // for fonts set in pixels.
    out += QStringLiteral("<Font ss:FontName=\"%1\" ss:Size=\"%2\" ss:Color=\"%3\"%4%5%6%7/>")
               .arg(Escaping::xml(f.family()))
               .arg(f.pointSizeF() > 0 ? f.pointSizeF() : 10.0)
               .arg(xmlColor(s.textColor))
               .arg(f.bold() ? QStringLiteral(" ss:Bold=\"1\"") : QString(),
                    f.italic() ? QStringLiteral(" ss:Italic=\"1\"") : QString(),
                    f.underline() ? QStringLiteral(" ss:Underline=\"Single\"") : QString(),
                    f.strikeOut() ? QStringLiteral(" ss:StrikeThrough=\"1\"") : QString());
    // The fill is written only when page backgrounds are exported and the colour is valid and not
    // fully transparent.
    if (background && s.fillColor.isValid() && s.fillColor.alpha() > 0)
        out += QStringLiteral("<Interior ss:Color=\"%1\" ss:Pattern=\"Solid\"/>").arg(xmlColor(s.fillColor));
    return out;
}

// Worksheet names: at most 31 characters, none of : \ / ? * [ ].
QString sheetName(const QString &base, int number)
{
    // Later sheets get a counter, so base "Sales" with number 3 gives "Sales (3)". Forbidden and
    // control characters become underscores before the name is cut to 31 characters.
    QString name = number > 1 ? QStringLiteral("%1 (%2)").arg(base).arg(number) : base;
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    for (QChar &c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name.left(31);
}

// One spreadsheet row of a page: a row of objects or the gap above one.
struct SheetRow {
    double top = 0;
    // Height in report units. Gap rows and object rows are both at least 1 unit high.
    double height = 0;
    const PageRow *row = nullptr; // null: an empty row standing for a gap
};

// What the pre-pass learns: the columns and the number formats in use.
struct Survey {
    // Built from the left and right edges of every accepted object on every page.
    ColumnGrid grid;
    // Indexed by the report's style index; only the styles marked here get a Style element.
    std::vector<bool> styleUsed;
    // An ordered map, so number-format styles are written sorted by style index and format, not in
    // the order they were found.
    std::map<std::pair<int, QString>, QString> formatStyles; // (style, number format) -> style id
};

} // namespace

bool XmlExporter::write(const PreparedReport &report, const QString &path)
{
    // The row builder is made from this same selection, and the pre-pass checks each object
    // against it as well.
    ObjectSelection selection;
    selection.overlay = m_options.pageBackground;
    selection.headersFooters = m_options.headersFooters;
    const PageRows rowBuilder(selection);
    const int pages = report.pageCount();

    // Styles come before the sheets in the file: learn the columns and the
    // number formats first. Only the pages' records and texts are read; nothing
    // is kept per row.
    Survey survey;
    survey.styleUsed.assign(report.styles().size(), false);
    for (int p = 0; p < pages; ++p) {
        const PreparedPage &page = this->page(report, p);
        for (int i = 0; i < page.objectCount(); ++i) {
            const PreparedPage::Item &it = page.item(i);
            if (!selection.accepts(report.sources()[it.source], p, pages))
                continue;
            const QRectF r = PageRows::objectRect(page, i);
            survey.grid.addObject(r.left(), r.right());
            survey.styleUsed[it.style] = true;
            // Parsed with the same call used when the cell is written, so each non-text cell's
            // (style, format) pair has an id before the Styles section goes out.
            const CellValue cell = CellValue::fromText(PageRows::plainText(page, i));
            if (cell.type != CellValue::Text) {
                auto key = std::make_pair(int(it.style), cell.format);
                if (!survey.formatStyles.count(key))
                    survey.formatStyles.emplace(key, QStringLiteral("s%1f%2").arg(it.style).arg(survey.formatStyles.size()));
            }
        }
    }
    // Finished once, after all edges are added and before the grid is queried for columns.
    survey.grid.finish();
    const ColumnGrid &grid = survey.grid;
    // At least one column, so busyUntil is never empty even when no object was accepted.
    const int columns = std::max(1, grid.columnCount());

    ExportFile file(TextEncoding::Utf8);
    // When the file cannot be opened, nothing is written and the file's error string becomes the
    // exporter's error.
    if (!file.open(path)) {
        setError(file.errorString());
        return false;
    }
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
        " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n");
    out += QStringLiteral("<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">");
    if (!report.title().isEmpty())
        out += QStringLiteral("<Title>%1</Title>").arg(Escaping::xml(report.title()));
    if (!report.author().isEmpty())
        out += QStringLiteral("<Author>%1</Author>").arg(Escaping::xml(report.author()));
    // The creation time is the current UTC time in ISO format.
    out += QStringLiteral("<Created>%1</Created></DocumentProperties>\n")
               .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    out += QStringLiteral("<Styles>\n<Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Top\"/>"
                          "<Font ss:FontName=\"Arial\" ss:Size=\"10\"/></Style>\n");
    // Plain styles are written only for styles that some accepted object uses. Cells refer to them
    // by the id s<index>.
    for (size_t i = 0; i < survey.styleUsed.size(); ++i) {
        if (survey.styleUsed[i])
            out += QStringLiteral("<Style ss:ID=\"s%1\">%2</Style>\n").arg(i).arg(styleBody(report.styles()[i], m_options.pageBackground));
    }
    for (const auto &[key, id] : survey.formatStyles) {
        out += QStringLiteral("<Style ss:ID=\"%1\">%2<NumberFormat ss:Format=\"%3\"/></Style>\n")
                   .arg(id, styleBody(report.styles()[size_t(key.first)], m_options.pageBackground), Escaping::xml(key.second));
    }
    out += QStringLiteral("</Styles>\n");
    // From here on the buffer is written out after each page and whenever it passes 32K
    // characters.
    file.write(out);
    out.clear();

    // Sheets are named after the trimmed report title, or Report when the title is blank.
    const QString baseName = report.title().trimmed().isEmpty() ? QStringLiteral("Report") : report.title().trimmed();
    int sheetNumber = 0;
    int sheetRows = 0;
    bool sheetOpen = false;
    // Writes the page setup of the given page, converting millimetre margins to inches; 25.4 mm
    // becomes 1.000.
    auto closeSheet = [&](const PreparedPage &page) {
        out += QStringLiteral("</Table>\n<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"><PageSetup>");
        if (page.isLandscape())
            out += QStringLiteral("<Layout x:Orientation=\"Landscape\"/>");
        const QMarginsF m = page.marginsMm();
        out += QStringLiteral("<PageMargins x:Bottom=\"%1\" x:Left=\"%2\" x:Right=\"%3\" x:Top=\"%4\"/>")
                   .arg(m.bottom() / 25.4, 0, 'f', 3).arg(m.left() / 25.4, 0, 'f', 3)
                   .arg(m.right() / 25.4, 0, 'f', 3).arg(m.top() / 25.4, 0, 'f', 3);
        out += QStringLiteral("</PageSetup></WorksheetOptions>\n</Worksheet>\n");
        sheetOpen = false;
    };
    // Starts a worksheet with one fixed-width Column per grid column and resets the row counter.
    // With a sheet per page, page index 0 gives the name Page 1; otherwise the base name is
    // numbered by sheet.
    auto openSheet = [&](int pageIndex) {
        ++sheetNumber;
        const QString name = m_options.sheetPerPage ? sheetName(QStringLiteral("Page %1").arg(pageIndex + 1), 1)
                                                    : sheetName(baseName, sheetNumber);
        out += QStringLiteral("<Worksheet ss:Name=\"%1\">\n<Table>\n").arg(Escaping::xml(name));
        for (int c = 0; c < grid.columnCount(); ++c)
            out += QStringLiteral("<Column ss:AutoFitWidth=\"0\" ss:Width=\"%1\"/>\n").arg(pt(grid.columnWidth(c)));
        sheetRows = 0;
        sheetOpen = true;
    };

    std::vector<int> busyUntil(size_t(columns), -1); // per column: last sheet row a merged cell covers
    for (int p = 0; p < pages; ++p) {
        const PreparedPage &page = this->page(report, p);
        const std::vector<PageRow> rows = rowBuilder.build(page, p, pages);

        std::vector<SheetRow> sheet;
        sheet.reserve(rows.size() * 2);
        for (size_t r = 0; r < rows.size(); ++r) {
            // With empty lines kept, a vertical gap of at least 1 unit becomes an empty row. A
            // previous bottom of 100 and a next top of 130 give a gap row at 100 that is 30 units
            // (22.50 pt) high.
            if (m_options.emptyLines && r > 0) {
                const double gap = rows[r].top - std::max(rows[r - 1].bottom, rows[r - 1].top);
                if (gap >= 1)
                    sheet.push_back({rows[r].top - gap, gap, nullptr});
            }
            double bottom = rows[r].bottom;
            // A row ends where the next one starts, so rows do not overlap. Top 100, bottom 140
            // and next top 120 give a height of 20; the rest of a taller object is covered by
            // merging down.
            if (r + 1 < rows.size() && rows[r + 1].top > rows[r].top)
                bottom = std::min(bottom, rows[r + 1].top);
            sheet.push_back({rows[r].top, std::max(1.0, bottom - rows[r].top), &rows[r]});
        }

        // A page starts a new sheet when none is open, when each page gets its own sheet, or when
        // its rows would not fit. For example, 65,530 rows used plus a 10-row page gives 65,540,
        // which is over 65,536, so the whole page moves to a new sheet.
        const bool newSheet = !sheetOpen || m_options.sheetPerPage
            || sheetRows + int(sheet.size()) > maxRowsPerSheet;
        if (newSheet) {
            // The sheet being closed ended with the previous page, so its page setup is taken from
            // that page.
            if (sheetOpen)
                closeSheet(report.page(p - 1));
            openSheet(p);
            // Merges never carry over into a new sheet.
            std::fill(busyUntil.begin(), busyUntil.end(), -1);
        }

        for (size_t s = 0; s < sheet.size(); ++s) {
            if (sheetRows >= maxRowsPerSheet) { // a single page longer than a sheet
                // This splits the sheet inside the page, so the finished sheet takes this page's
                // setup.
                closeSheet(page);
                openSheet(p);
                std::fill(busyUntil.begin(), busyUntil.end(), -1);
            }
            // Zero-based row index within the current sheet, which is what busyUntil is compared
            // against.
            const int sheetRow = sheetRows++;
            const SheetRow &sr = sheet[s];
            // Gap rows carry only a height and no cells.
            if (!sr.row) {
                out += QStringLiteral("<Row ss:AutoFitHeight=\"0\" ss:Height=\"%1\"/>\n").arg(pt(sr.height));
                continue;
            }
            out += QStringLiteral("<Row ss:AutoFitHeight=\"0\" ss:Height=\"%1\">").arg(pt(sr.height));
            // The first column after the previous cell of this row. Each cell is placed at or to
            // the right of where the previous one ended.
            int next = 0;
            for (int index : sr.row->objects) {
                const PreparedPage::Item &it = page.item(index);
                const QRectF r = PageRows::objectRect(page, index);
                int col = grid.columnAt(r.left());
                int span = grid.spanOf(r.left(), r.right());
                col = std::max(col, next);
                // Skips columns still covered by a merge coming down from a row above.
                while (col < columns && busyUntil[size_t(col)] >= sheetRow)
                    ++col;
                if (col >= columns)
                    continue; // no room left on this row; cannot happen with distinct edges
                // The merge across grows only into free columns and stops at the first busy one or
                // at the grid's end, so it can be narrower than the span.
                int across = 1;
                while (across < span && col + across < columns && busyUntil[size_t(col + across)] < sheetRow)
                    ++across;
                int down = 0;
                // Counts the following rows of this page that start more than mergeTolerance above
                // the object's bottom. A bottom of 200 and next tops of 150, 180 and 199 give down
                // 2, because 199 is not below 198.
                for (size_t k = s + 1; k < sheet.size() && sheet[k].top < r.bottom() - mergeTolerance; ++k)
                    ++down;
                // Rows after the sheet's limit belong to the next sheet.
                down = std::min(down, maxRowsPerSheet - 1 - sheetRow);
                // Marks every column of the cell busy through its last merged row.
                for (int c = col; c < col + across; ++c)
                    busyUntil[size_t(c)] = sheetRow + down;

                const CellValue cell = CellValue::fromText(PageRows::plainText(page, index));
                QString styleId = QStringLiteral("s%1").arg(it.style);
                if (cell.type != CellValue::Text)
                    styleId = survey.formatStyles.at(std::make_pair(int(it.style), cell.format));
                // ss:Index is 1-based, so column 0 is written as 1.
                out += QStringLiteral("<Cell ss:Index=\"%1\" ss:StyleID=\"%2\"").arg(col + 1).arg(styleId);
                if (across > 1)
                    out += QStringLiteral(" ss:MergeAcross=\"%1\"").arg(across - 1);
                if (down > 0)
                    out += QStringLiteral(" ss:MergeDown=\"%1\"").arg(down);
                // An empty value still writes the cell, so it keeps its style and merge.
                if (cell.value.isEmpty()) {
                    out += QStringLiteral("/>");
                } else {
                    const char *type = cell.type == CellValue::Number ? "Number" : cell.type == CellValue::DateTime ? "DateTime" : "String";
                    out += QStringLiteral("><Data ss:Type=\"%1\">%2</Data></Cell>")
                               .arg(QLatin1String(type), Escaping::xml(cell.value, true));
                }
                next = col + across;
            }
            out += QStringLiteral("</Row>\n");
            // Writes out the buffer once it passes 32K characters, so a long page is not held in
            // memory whole.
            if (out.size() > 32 * 1024) {
                file.write(out);
                out.clear();
            }
        }
        file.write(out);
        out.clear();
        // A false result from progress ends the export with false before publish is reached.
        if (!progress(p + 1, pages))
            return false;
    }
    if (sheetOpen) {
        closeSheet(report.page(pages - 1));
    } else { // a report without pages still opens: one empty sheet
        // Names the sheet after the title (or Page 1) and writes the grid's columns. The sheet is
        // then closed without page setup, since there is no page to take it from.
        openSheet(0);
        out += QStringLiteral("</Table>\n</Worksheet>\n");
    }
    out += QStringLiteral("</Workbook>\n");
    file.write(out);
    return publish(file, path);
}

} // namespace Zemv
