/*
 * Writes a prepared report as RTF that mirrors the page layout using tables. For each page,
 * PageRows groups the objects into rows, and pageGaps() works out the vertical space above each
 * row, which is written as an exact-height spacer paragraph. Each row becomes one table row of
 * exact height, whose cells sit at the objects' left and right edges, converted to twips relative
 * to the left margin. Output collects in a byte buffer that is flushed to an ExportFile at each
 * page end and whenever it passes 32 KiB. The file is published only after the closing brace.
 */
#include "rtfexporter.h"

#include "escaping.h"
#include "exportfile.h"
#include "pagerows.h"
#include "report/model/htmltext.h"
#include "report/preparation/preparedreport.h"
#include "rtfdocument.h"

#include <algorithm>
#include <cmath>

namespace Zemv {

namespace {

QByteArray number(int v)
{
    return QByteArray::number(v);
}

// The paper and margins of a page, for a section or the whole document.
QByteArray pageFormat(const PreparedPage &page, bool section)
{
    const QMarginsF m = page.marginsMm();
    const QByteArray w = number(RtfDocument::twips(page.size().width()));
    const QByteArray h = number(RtfDocument::twips(page.size().height()));
    QByteArray out;
    // Section words (the sxn forms) set the paper of each section, and the plain forms set the
    // document's paper. Width and height go through twips() as layout units, and margins go
    // through twipsFromMm() as millimetres.
    if (section) {
        out = "\\pgwsxn" + w + "\\pghsxn" + h + "\\marglsxn" + number(RtfDocument::twipsFromMm(m.left())) + "\\margrsxn"
            + number(RtfDocument::twipsFromMm(m.right())) + "\\margtsxn" + number(RtfDocument::twipsFromMm(m.top()))
            + "\\margbsxn" + number(RtfDocument::twipsFromMm(m.bottom()));
        if (page.isLandscape())
            out += "\\lndscpsxn";
    } else {
        out = "\\paperw" + w + "\\paperh" + h + "\\margl" + number(RtfDocument::twipsFromMm(m.left())) + "\\margr"
            + number(RtfDocument::twipsFromMm(m.right())) + "\\margt" + number(RtfDocument::twipsFromMm(m.top()))
            + "\\margb" + number(RtfDocument::twipsFromMm(m.bottom()));
        if (page.isLandscape())
            out += "\\landscape";
    }
    return out;
}

// An empty paragraph exactly `twips` high: the vertical space between rows.
QByteArray spacer(int twips)
{
    // A negative \sl with \slmult0 is an exact line height, and \fs2 keeps the empty line's font
    // from making it taller. The height is kept at 1 twip or more.
    return "\\pard\\plain\\sl-" + number(std::max(1, twips)) + "\\slmult0\\fs2\\par\n";
}

bool fitsTableRow(const PreparedPage &page, const PageRow &row)
{
    const auto &sources = page.report()->sources();
    // A row fits a table row when it holds anything other than a line with height: text, a
    // picture, a shape or a horizontal line. A row of only vertical lines is skipped both here and
    // in write().
    return std::any_of(row.objects.begin(), row.objects.end(), [&](int i) {
        return sources[page.item(i).source].kind != ObjectKind::Line || page.item(i).h == 0;
    });
}

double rowHeight(const PreparedPage &page, const PageRow &row)
{
    const PreparedReport &report = *page.report();
    // A row led by a line is as tall as the thickest frame width in it, at least 1 unit. Any other
    // row spans its own top to bottom, also at least 1 unit.
    if (report.sources()[page.item(row.objects.front()).source].kind != ObjectKind::Line)
        return std::max(1.0, row.bottom - row.top);
    double thickest = 1;
    for (int i : row.objects)
        thickest = std::max(thickest, double(report.styles()[page.item(i).style].frame.width));
    return thickest;
}

// The space above each row (layout units). Readers lay exact heights out with
// a little rounding of their own; a page filled to its bottom margin would
// push its footer onto a page of its own. So the page's content ends a
// little above the margin: the largest gaps give up what it takes.
std::vector<double> pageGaps(const PreparedPage &page, const std::vector<PageRow> &rows)
{
    constexpr double safety = 6; // layout units, about 1.6 mm
    std::vector<double> gaps(rows.size(), 0);
    // y tracks the bottom of the content so far, starting at the top margin. Overlapping rows get
    // a gap of 0, and y never moves up.
    double y = page.marginsMm().top() * unitsPerMm;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!fitsTableRow(page, rows[r]))
            continue;
        gaps[r] = std::max(0.0, rows[r].top - y);
        y = std::max(y, rows[r].top) + rowHeight(page, rows[r]);
    }
    // Excess is how far the content runs past the bottom margin less the safety. Example: with
    // gaps 20, 50 and 10 and an excess of 55, 50 is taken from the largest gap, leaving 5, which
    // then comes from the 20. The gaps end as 15, 0 and 10.
    double excess = y - (page.size().height() - page.marginsMm().bottom() * unitsPerMm - safety);
    while (excess > 0.01) {
        const auto largest = std::max_element(gaps.begin(), gaps.end());
        // Once every gap is 0, any remaining overflow stays, because rows themselves are never
        // shrunk.
        if (largest == gaps.end() || *largest <= 0)
            break;
        const double take = std::min(*largest, excess);
        *largest -= take;
        excess -= take;
    }
    return gaps;
}

QByteArray runsText(const QString &text, const RtfDocument &doc)
{
    QByteArray out;
    // Each formatted run gets its own group, so its bold, italic or colour ends with the run. A
    // run without formatting is written bare and keeps the cell's character format.
    for (const HtmlRun &run : HtmlText::parse(text)) {
        QByteArray format;
        if (run.bold) format += "\\b";
        if (run.italic) format += "\\i";
        if (run.underline) format += "\\ul";
        if (run.strikeOut) format += "\\strike";
        if (run.color.isValid())
            format += "\\cf" + number(doc.colorIndex(run.color));
        const QByteArray body = Escaping::rtf(run.text);
        out += format.isEmpty() ? body : "{" + format + " " + body + "}";
    }
    return out;
}

} // namespace

bool RtfExporter::write(const PreparedReport &report, const QString &path)
{
    ExportFile file(TextEncoding::Utf8); // the content is 7-bit: \uN carries the rest
    if (!file.open(path)) {
        setError(file.errorString());
        return false;
    }
    // The document scans the pages through page(), which in a streamed export reads them back from
    // disk. This must happen before header(), whose tables it fills.
    const RtfDocument doc(report, [&](int n) -> const PreparedPage & { return page(report, n); });
    const auto &styles = report.styles();
    const auto &sources = report.sources();
    ObjectSelection selection;
    selection.pictures = m_options.pictures;
    selection.shapes = true;
    selection.lines = true;
    selection.headersFooters = m_options.headersFooters;
    // Shapes and lines always take part, while pictures and headers/footers follow the options.
    const PageRows rowBuilder(selection);
    const int pages = report.pageCount();

    QByteArray out = doc.header();
    // An empty report gets no paper words and no sections, only the header and the closing brace.
    if (pages > 0)
        out += pageFormat(report.page(0), false) + "\n";
    for (int p = 0; p < pages; ++p) {
        const PreparedPage &page = this->page(report, p);
        // Without page breaks only page 0 opens a section, so every later page flows on within it
        // using the first page's paper.
        if (p == 0 || m_options.pageBreaks)
            out += (p == 0 ? "\\sectd" : "\\sect\\sectd") + pageFormat(page, true) + "\n";
        const double marginLeft = page.marginsMm().left() * unitsPerMm;
        const std::vector<PageRow> rows = rowBuilder.build(page, p, pages);
        const std::vector<double> gaps = pageGaps(page, rows);
        for (size_t r = 0; r < rows.size(); ++r) {
            const PageRow &row = rows[r];
            const double height = rowHeight(page, row);

            const int firstLeft = RtfDocument::twips(PageRows::objectRect(page, row.objects.front()).left() - marginLeft);
            // rowLeft is the margin (0) unless the first object starts left of it, in which case
            // the row moves out with that object. A first object right of the margin gets a filler
            // cell instead.
            const int rowLeft = std::min(0, firstLeft);
            // \trrh with a minus sign makes the row exactly this high, and 15 twips (one layout
            // unit) is the least.
            const int rowTwips = std::max(15, RtfDocument::twips(height));
            QByteArray defs = "\\trowd\\trgaph0\\trleft" + number(rowLeft) + "\\trrh-" + number(rowTwips)
                + "\\trpaddl30\\trpaddr30\\trpaddt0\\trpaddb0\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3";
            QByteArray cells;
            int cursor = rowLeft;
            for (int i : row.objects) {
                const PreparedPage::Item &it = page.item(i);
                const PreparedSource &src = sources[it.source];
                const PreparedStyle &style = styles[it.style];
                const QRectF r = PageRows::objectRect(page, i);
                if (src.kind == ObjectKind::Line && r.height() != 0)
                    continue; // only horizontal lines fit in a row (as a cell's top border)
                int left = RtfDocument::twips(r.left() - marginLeft);
                int right = RtfDocument::twips(r.right() - marginLeft);
                // A gap of more than 7 twips before an object becomes an empty cell. Smaller gaps
                // and overlaps are absorbed by starting the object at the cursor. Example: with
                // the cursor at 0 and an object at 600 twips, a filler cell covers 0..600.
                if (left > cursor + 7) { // the space before the object
                    defs += "\\clvertalt\\cellx" + number(left);
                    cells += "\\pard\\intbl\\plain\\cell\n";
                    cursor = left;
                }
                left = std::max(left, cursor);
                // Cell edges must increase from left to right, so an object ending before the
                // cursor gets right = left + 15.
                right = std::max(right, left + 15); // an overlapped object keeps a sliver
                switch (src.kind) {
                case ObjectKind::Text: {
                    defs += style.vAlign == VAlign::Center ? "\\clvertalc" : style.vAlign == VAlign::Bottom ? "\\clvertalb" : "\\clvertalt";
                    defs += doc.cellBorders(style.frame, style.frame.lines) + doc.cellFill(style.fillColor);
                    const QString text = it.text == PreparedPage::noText ? QString() : page.poolText(it.text);
                    cells += "\\pard\\intbl\\plain" + RtfDocument::paragraphAlignment(style) + doc.characterFormat(style) + " "
                        + (style.isHtml() ? runsText(text, doc) : Escaping::rtf(text)) + "\\cell\n";
                    break;
                }
                case ObjectKind::Picture: {
                    defs += "\\clvertalt" + doc.cellBorders(style.frame, style.frame.lines) + doc.cellFill(style.fillColor);
                    QByteArray pict;
                    // A picture index past the table, or a null image, leaves the cell empty but
                    // still framed and filled.
                    if (it.picture < report.pictures().size() && !report.pictures()[it.picture].isNull()) {
                        const QImage &image = report.pictures()[it.picture];
                        const bool stretch = style.flags & PreparedStyle::PictureStretch;
                        // The pixel size is taken as layout units. Unstretched, 300 by 200 in a
                        // 100 by 80 cell is clipped to 100 by 80. Stretched with kept aspect, 200
                        // by 100 in 100 by 100 becomes 100 by 50.
                        QSizeF size = stretch ? r.size() : QSizeF(std::min<double>(image.width(), r.width()),
                                                                  std::min<double>(image.height(), r.height()));
                        if (stretch && (style.flags & PreparedStyle::PictureKeepAspect))
                            size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                        // Inside the cell's padding, and a little below the row's
                        // exact height so the line holding it is not cut.
                        pict = RtfDocument::picture(image, RtfDocument::twips(std::max(1.0, std::min(size.width(), r.width() - 4))),
                                                    RtfDocument::twips(std::max(1.0, std::min(size.height(), r.height() - 3))));
                    }
                    cells += "\\pard\\intbl\\plain " + pict + "\\cell\n";
                    break;
                }
                case ObjectKind::Line:
                    // A horizontal line becomes the top border of an empty cell, drawn in the
                    // line's frame style, and \fs2 keeps the cell from growing.
                    defs += "\\clvertalt" + doc.cellBorders(style.frame, FrameTop);
                    cells += "\\pard\\intbl\\plain\\fs2\\cell\n";
                    break;
                default: // shapes: a framed, filled cell
                    defs += "\\clvertalt" + doc.cellBorders(style.frame, FrameAll) + doc.cellFill(style.fillColor);
                    cells += "\\pard\\intbl\\plain\\fs2\\cell\n";
                    break;
                }
                defs += "\\cellx" + number(right);
                cursor = right;
            }
            if (cells.isEmpty())
                continue; // nothing of this row fits a table row (vertical lines)
            // Gaps under half a layout unit (under 8 twips) get no spacer.
            if (gaps[r] >= 0.5)
                out += spacer(RtfDocument::twips(gaps[r]));
            out += defs + "\n" + cells + "\\row\n";
            if (out.size() > 32 * 1024) {
                file.writeBytes(out);
                out.clear();
            }
        }
        // A section ends with a paragraph, never inside a table.
        out += "\\pard\\plain\\sl-2\\slmult0\\fs2\\par\n";
        file.writeBytes(out);
        out.clear();
        // Progress is reported once per page, and on cancel write() returns before publish() is
        // reached.
        if (!progress(p + 1, pages))
            return false;
    }
    // This brace closes the group that header() left open.
    out += "}\n";
    file.writeBytes(out);
    return publish(file, path);
}

} // namespace Zemv
