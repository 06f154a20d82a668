/*
 * Writes a prepared report as one HTML document. write() opens the output and writes a head
 * holding one CSS class per prepared style. It then emits each page either as absolutely
 * positioned elements or as a table of rows and columns, depending on the layout option. Text,
 * pictures, lines and shapes each map to their own markup. Pictures go through one shared
 * HtmlPictures for the whole export, which gives each report picture a single file and returns its
 * relative URL. Both page writers collect output in a buffer that is flushed to the file whenever
 * it passes chunkSize, and picture files are published before the HTML file.
 */
#include "htmlexporter.h"

#include "columngrid.h"
#include "escaping.h"
#include "exportfile.h"
#include "htmlcss.h"
#include "htmlpictures.h"
#include "pagerows.h"
#include "report/model/htmltext.h"
#include "report/preparation/preparedreport.h"

#include <charconv>
#include <cmath>

namespace Zemv {

using HtmlCss::number;

namespace {

// Flush threshold for the page buffers: once a buffer grows past 32 KiB after an object or a row,
// it is written to the file and cleared. The positioned page reserves this plus 4096 bytes, so one
// more element rarely forces a reallocation.
constexpr qsizetype chunkSize = 32 * 1024;

// A CSS length: number(v) with "px" appended, e.g. 12.5 gives "12.5px".
QString px(double v)
{
    return number(v) + QLatin1String("px");
}

// Appended piece by piece rather than through arg(): every object of every
// row has one.
QString boxStyle(const QRectF &r)
{
    // Gives left, top, width and height with no trailing semicolon, e.g. a rect at (10,20) of size
    // 100x15 gives "left:10px;top:20px;width:100px;height:15px". Callers add the ';' themselves
    // before appending more declarations.
    QString s;
    s.reserve(64);
    s += QLatin1String("left:");
    HtmlCss::appendNumber(s, r.left());
    s += QLatin1String("px;top:");
    HtmlCss::appendNumber(s, r.top());
    s += QLatin1String("px;width:");
    HtmlCss::appendNumber(s, r.width());
    s += QLatin1String("px;height:");
    HtmlCss::appendNumber(s, r.height());
    s += QLatin1String("px");
    return s;
}

// Writes the decimal text of v straight into the byte buffer. 16 chars hold any 32-bit int with
// its sign (at most 11), so to_chars always has room.
void appendInt(std::string &out, int v)
{
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, size_t(end - buf));
}

// The std::string twin of boxStyle(), used for unrotated texts on the positioned page. Both must
// produce the same text so that boxes match across the two paths.
void appendBoxStyle(std::string &s, const QRectF &r)
{
    s += "left:";
    HtmlCss::appendNumber(s, r.left());
    s += "px;top:";
    HtmlCss::appendNumber(s, r.top());
    s += "px;width:";
    HtmlCss::appendNumber(s, r.width());
    s += "px;height:";
    HtmlCss::appendNumber(s, r.height());
    s += "px";
}

// Escaping::html() of an ASCII text, in bytes; false (nothing appended)
// when the text holds anything else.
bool appendAsciiHtml(std::string &out, QByteArrayView text)
{
    // The first pass only checks. Any byte at or above 0x80 rejects the text before anything is
    // appended, so a false return leaves out untouched and the caller can take the QString path
    // instead.
    for (const char c : text)
        if (quint8(c) >= 0x80)
            return false;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\t': case '\n': case '\r': out += c; break;
        default:
            // Other control characters below 0x20, and DEL, are left out of the output.
            if (c >= 0x20 && c != 0x7f)
                out += c;
        }
    }
    return true;
}

QString removeBlankLines(const QString &text)
{
    // Drops each line that is empty or whitespace-only, e.g. "a\n  \nb" becomes "a\nb". Lines with
    // text keep their own spaces.
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
    return lines.join(QLatin1Char('\n'));
}

QString svgStroke(const Frame &frame)
{
    // The stroke width has a floor of 0.5, so a zero-width frame still draws. Dash and dash-dot
    // share one pattern, while dot and dash-dot-dot share another. Solid and any other style get
    // no dasharray.
    QString s = QStringLiteral("stroke=\"%1\" stroke-width=\"%2\"").arg(HtmlCss::color(frame.color), number(std::max(0.5, frame.width)));
    if (frame.style == LineStyle::Dash || frame.style == LineStyle::DashDot)
        s += QStringLiteral(" stroke-dasharray=\"6 3\"");
    else if (frame.style == LineStyle::Dot || frame.style == LineStyle::DashDotDot)
        s += QStringLiteral(" stroke-dasharray=\"1 2\"");
    return s;
}

QString lineElement(const PreparedPage::Item &it, const PreparedStyle &style)
{
    // Lines parallel to an axis become a div with a single border; any other line becomes an SVG
    // line inside its normalized bounding box.
    const Frame &f = style.frame;
    const double w = std::max(0.5, f.width);
    const QString border = QStringLiteral("%1 %2 %3").arg(px(w), HtmlCss::borderStyle(f), HtmlCss::color(f.color));
    // When both w and h are 0, horizontal is true and a zero-length top border is written.
    if (it.h == 0 || it.w == 0) {
        const bool horizontal = it.h == 0;
        const QRectF r = QRectF(it.x, it.y, it.w, it.h).normalized();
        // The box is shifted by half the stroke so that the border is centred on the line, e.g. a
        // horizontal line at y=50 with width 2 gives top 49, so the border covers 49..51.
        const QRectF box = horizontal ? QRectF(r.left(), r.top() - w / 2, r.width(), 0) : QRectF(r.left() - w / 2, r.top(), 0, r.height());
        return QStringLiteral("<div style=\"%1;%2:%3\"></div>\n")
            .arg(boxStyle(box), horizontal ? QStringLiteral("border-top") : QStringLiteral("border-left"), border);
    }
    // The end points are made relative to the normalized box, so a line with a negative w or h
    // keeps its direction. overflow:visible lets the stroke show past the box edges.
    const QRectF r = QRectF(it.x, it.y, it.w, it.h).normalized();
    return QStringLiteral("<svg style=\"%1;overflow:visible\"><line x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\" %6/></svg>\n")
        .arg(boxStyle(r), number(it.x - r.left()), number(it.y - r.top()), number(it.x + it.w - r.left()),
             number(it.y + it.h - r.top()), svgStroke(f));
}

QString shapeElement(const QRectF &r, const PreparedStyle &style)
{
    const Frame &f = style.frame;
    // The fill is "none" unless the fill colour is valid and not fully transparent. The same rule
    // decides whether the div shapes get a background.
    const QString fill = style.fillColor.isValid() && style.fillColor.alpha() > 0 ? HtmlCss::color(style.fillColor) : QStringLiteral("none");
    const QString border = QStringLiteral("border:%1 %2 %3;").arg(px(std::max(0.5, f.width)), HtmlCss::borderStyle(f), HtmlCss::color(f.color));
    const QString background = fill == QLatin1String("none") ? QString() : QStringLiteral("background-color:%1;").arg(fill);
    // Rectangle, rounded rectangle and ellipse are drawn as bordered divs; the remaining kinds
    // fall through to SVG.
    switch (style.shape) {
    case ShapeKind::Rectangle:
        return QStringLiteral("<div style=\"%1;%2%3\"></div>\n").arg(boxStyle(r), border, background);
    case ShapeKind::RoundRectangle:
        return QStringLiteral("<div style=\"%1;%2%3border-radius:%4\"></div>\n")
            .arg(boxStyle(r), border, background, px(std::min(r.width(), r.height()) / 4));
    case ShapeKind::Ellipse:
        return QStringLiteral("<div style=\"%1;%2%3border-radius:50%\"></div>\n").arg(boxStyle(r), border, background);
    default:
        break;
    }
    // The remaining shapes are drawn in coordinates local to the box: (0,0) is the top-left corner
    // and (w,h) the bottom-right.
    const double w = r.width(), h = r.height();
    QString inner;
    switch (style.shape) {
    case ShapeKind::Triangle:
        // The apex is at the top centre and the base runs along the bottom, e.g. 100x60 gives
        // "50,0 100,60 0,60".
        inner = QStringLiteral("<polygon points=\"%1,0 %2,%3 0,%3\" fill=\"%4\" %5/>").arg(number(w / 2), number(w), number(h), fill, svgStroke(f));
        break;
    case ShapeKind::Diamond:
        inner = QStringLiteral("<polygon points=\"%1,0 %2,%3 %1,%4 0,%3\" fill=\"%5\" %6/>")
                    .arg(number(w / 2), number(w), number(h / 2), number(h), fill, svgStroke(f));
        break;
    case ShapeKind::Diagonal1:
        // Diagonal1 runs from bottom-left to top-right. Every other kind that reaches the default
        // draws from top-left to bottom-right.
        inner = QStringLiteral("<line x1=\"0\" y1=\"%1\" x2=\"%2\" y2=\"0\" %3/>").arg(number(h), number(w), svgStroke(f));
        break;
    default:
        inner = QStringLiteral("<line x1=\"0\" y1=\"0\" x2=\"%1\" y2=\"%2\" %3/>").arg(number(w), number(h), svgStroke(f));
        break;
    }
    return QStringLiteral("<svg style=\"%1;overflow:visible\">%2</svg>\n").arg(boxStyle(r), inner);
}

QString objectFit(const PreparedStyle &style)
{
    // Used by the table layout's img. Stretch with keep-aspect maps to contain, stretch alone to
    // fill, and no stretch to none (natural size). The centre flag chooses between centred and
    // top-left placement.
    const bool stretch = style.flags & PreparedStyle::PictureStretch;
    const bool keep = style.flags & PreparedStyle::PictureKeepAspect;
    const bool center = style.flags & PreparedStyle::PictureCenter;
    QString css = QStringLiteral("object-fit:") + (stretch ? (keep ? QStringLiteral("contain") : QStringLiteral("fill")) : QStringLiteral("none")) + QLatin1Char(';');
    css += center ? QStringLiteral("object-position:center;") : QStringLiteral("object-position:left top;");
    return css;
}

// Where the painter draws a picture inside its object: stretched to the
// object (keeping the aspect when asked) or at its own size from its
// resolution, centred or at the top-left corner.
QRectF pictureTarget(const QImage &image, const PreparedStyle &style, const QRectF &r)
{
    QRectF target = r;
    if (style.flags & PreparedStyle::PictureStretch) {
        if ((style.flags & PreparedStyle::PictureKeepAspect) && image.width() > 0 && image.height() > 0) {
            // The tighter of the two ratios wins, e.g. a 200x100 image in a 100x100 object gives s
            // = 0.5 and a 100x50 target.
            const double s = std::min(r.width() / image.width(), r.height() / image.height());
            target.setSize(QSizeF(image.width() * s, image.height() * s));
        }
    } else {
        // The unstretched size follows the image's resolution: dots per metre times 0.0254 is dots
        // per inch, and 96/dpi converts to px, e.g. a 300 px wide image at 300 dpi becomes 96 px.
        // max(1.0, ...) keeps a zero resolution from dividing by zero.
        target.setSize(QSizeF(image.width() * 96.0 / std::max(1.0, image.dotsPerMeterX() * 0.0254),
                              image.height() * 96.0 / std::max(1.0, image.dotsPerMeterY() * 0.0254)));
    }
    // Without centring, the target keeps the object's top-left corner, because it started as a
    // copy of r.
    if (style.flags & PreparedStyle::PictureCenter)
        target.moveCenter(r.center());
    return target;
}

} // namespace

QString HtmlExporter::textContent(const PreparedPage &page, int index) const
{
    // Returns the escaped content of item index, or empty for an item without text. A plain style
    // escapes the whole pooled text. An HTML style is parsed into runs, and each run with bold,
    // italic, underline, strike-out or colour is wrapped in a span with matching inline CSS.
    // Unless emptyLines is set, blank lines are removed first, per run for HTML text.
    const PreparedPage::Item &it = page.item(index);
    if (it.text == PreparedPage::noText)
        return {};
    QString text = page.poolText(it.text);
    const PreparedStyle &style = page.report()->styles()[it.style];
    if (!style.isHtml())
        return Escaping::html(m_options.emptyLines ? text : removeBlankLines(text));
    QString out;
    for (const HtmlRun &run : HtmlText::parse(text)) {
        QString css;
        if (run.bold) css += QStringLiteral("font-weight:bold;");
        if (run.italic) css += QStringLiteral("font-style:italic;");
        // Both decorations combine into one value, e.g. "underline line-through". trimmed()
        // removes the spare space when only one of them is set.
        if (run.underline || run.strikeOut)
            css += QStringLiteral("text-decoration:%1;")
                       .arg(QStringLiteral("%1 %2").arg(run.underline ? QStringLiteral("underline") : QString(),
                                                        run.strikeOut ? QStringLiteral("line-through") : QString()).trimmed());
        if (run.color.isValid()) css += QStringLiteral("color:") + HtmlCss::color(run.color) + QLatin1Char(';');
        const QString escaped = Escaping::html(m_options.emptyLines ? run.text : removeBlankLines(run.text));
        out += css.isEmpty() ? escaped : QStringLiteral("<span style=\"%1\">%2</span>").arg(css, escaped);
    }
    return out;
}

void HtmlExporter::appendTextContent(std::string &out, const PreparedPage &page, int index) const
{
    const PreparedPage::Item &it = page.item(index);
    if (it.text == PreparedPage::noText)
        return;
    // Fast path: with emptyLines set there are no blank lines to remove, so a plain-style ASCII
    // text is escaped straight from the pool's bytes. HTML-styled or non-ASCII text, or emptyLines
    // off, goes through textContent() and is converted to UTF-8.
    if (m_options.emptyLines && !page.report()->styles()[it.style].isHtml() && appendAsciiHtml(out, page.poolView(it.text)))
        return;
    out += textContent(page, index).toStdString();
}

void HtmlExporter::writeHead(ExportFile &file, const PreparedReport &report) const
{
    // Writes the doctype, the title and one stylesheet. .zp is a positioned page whose children
    // are absolutely placed, .zt is a table page, and .sN holds the text declarations of prepared
    // style N, where N is the index stored in each item's style field.
    QString head = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    head += QStringLiteral("<meta name=\"generator\" content=\"Zemvora\">\n");
    head += QStringLiteral("<title>%1</title>\n").arg(Escaping::html(report.title()));
    head += QStringLiteral("<style>\n");
    head += QStringLiteral("body{margin:0;padding:0;background:#ffffff}\n");
    // Pages keep their paper size and sit at the left edge unless centred.
    head += QStringLiteral(".zp{position:relative;overflow:hidden;margin:0 %1 8px %1;border-bottom:1px dashed #c0c0c0}\n")
                .arg(m_options.centered ? QStringLiteral("auto") : QStringLiteral("0"));
    // border-box keeps borders and padding inside each object's given width and height, and
    // overflow:hidden clips content to the object's bounds.
    head += QStringLiteral(".zp>*{position:absolute;box-sizing:border-box;margin:0;overflow:hidden}\n");
    head += QStringLiteral(".zt{border-collapse:collapse;table-layout:fixed;margin:0 %1 8px %1}\n")
                .arg(m_options.centered ? QStringLiteral("auto") : QStringLiteral("0"));
    head += QStringLiteral(".zt td{padding:0;box-sizing:border-box;overflow:hidden}\n");
    const auto &styles = report.styles();
    for (size_t i = 0; i < styles.size(); ++i) {
        const PreparedStyle &s = styles[i];
        head += QStringLiteral(".s%1{%2").arg(i).arg(HtmlCss::textDeclarations(s));
        // Middle and bottom alignment use a column flexbox. The positioned page wraps the text in
        // one span, so the text moves as a single flex item.
        if (s.vAlign != VAlign::Top)
            head += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                        .arg(s.vAlign == VAlign::Center ? QStringLiteral("center") : QStringLiteral("flex-end"));
        head += QStringLiteral("}\n");
    }
    head += QStringLiteral("</style>\n</head>\n<body>\n");
    file.write(head);
}

bool HtmlExporter::writePositionedPage(ExportFile &file, const PreparedPage &page, int index, HtmlPictures &pictures)
{
    // Emits one .zp div sized to the paper, with every kept object absolutely positioned in layout
    // units. Returns false, with the error set, only when a picture cannot be written.
    const PreparedReport &report = *page.report();
    const auto &styles = report.styles();
    const auto &sources = report.sources();
    // The page is built in the file's bytes (UTF-8): a text of a row goes
    // from the page's pool to the file without becoming a QString.
    std::string out = QStringLiteral("<div class=\"zp\" id=\"page%1\" style=\"width:%2;height:%3\">\n")
                         .arg(index + 1).arg(px(page.size().width()), px(page.size().height())).toStdString();
    out.reserve(size_t(chunkSize) + 4096);
    for (int i = 0; i < page.objectCount(); ++i) {
        const PreparedPage::Item &it = page.item(i);
        const PreparedSource &src = sources[it.source];
        // Objects of the overlay band are left out unless the pageBackground option is set.
        if (src.bandKind == BandKind::Overlay && !m_options.pageBackground)
            continue;
        const PreparedStyle &style = styles[it.style];
        // normalized() turns a negative width or height into a positive box, so left and top are
        // the true corner.
        const QRectF r = QRectF(it.x, it.y, it.w, it.h).normalized();
        switch (src.kind) {
        case ObjectKind::Text: {
            // The rotation is brought into 0..359 even when it is negative, e.g. -90 becomes 270.
            const int rotation = ((style.rotation % 360) + 360) % 360;
            if (rotation == 0) {
                // Appended rather than through arg(): one for every text of every row.
                out += "<div class=\"s";
                appendInt(out, it.style);
                out += "\" style=\"";
                appendBoxStyle(out, r);
                out += "\">";
                // The span is the single flex item that the .sN class expects for middle or bottom
                // alignment.
                if (style.vAlign != VAlign::Top)
                    out += "<span>";
                appendTextContent(out, page, i);
                if (style.vAlign != VAlign::Top)
                    out += "</span>";
                out += "</div>\n";
            } else {
                QString content = textContent(page, i);
                if (style.vAlign != VAlign::Top)
                    content = QStringLiteral("<span>") + content + QStringLiteral("</span>");
                // The text box turns about its centre; for quarter turns its
                // sides swap so that the turned box covers the object.
                const bool swap = rotation == 90 || rotation == 270;
                const QSizeF inner = swap ? QSizeF(r.height(), r.width()) : r.size();
                // E.g. a 100x20 object turned by 90: the inner box is 20x100, placed at (40,-40)
                // inside the outer div. Turned about its centre, it then covers the 100x20 area.
                const QRectF box((r.width() - inner.width()) / 2, (r.height() - inner.height()) / 2, inner.width(), inner.height());
                // The angle is passed to CSS rotate() negated, and rotate() turns clockwise for
                // positive values. The outer div has no class; it is placed by the .zp>* rule.
                out += QStringLiteral("<div style=\"%1\"><div class=\"s%2\" style=\"position:absolute;box-sizing:border-box;%3;transform:rotate(-%4deg)\">%5</div></div>\n")
                           .arg(boxStyle(r)).arg(it.style).arg(boxStyle(box)).arg(rotation).arg(content).toStdString();
            }
            break;
        }
        case ObjectKind::Picture: {
            // No element is written when pictures are switched off, or when the item has no
            // picture, an index past the report's pictures or a null image.
            if (!m_options.pictures || it.picture == PreparedPage::noPicture || it.picture >= report.pictures().size()
                || report.pictures()[it.picture].isNull())
                break;
            // Repeated placements of one picture index get the same file name back from the shared
            // HtmlPictures.
            const Result<QString> picture = pictures.fileFor(it.picture, report.pictures()[it.picture]);
            if (!picture) {
                setError(picture.errorString());
                return false;
            }
            const QString &name = picture.value();
            // The object clips the picture; the picture sits where the painter puts it.
            QString css = boxStyle(r) + QLatin1Char(';') + HtmlCss::frameDeclarations(style.frame);
            if (style.fillColor.isValid() && style.fillColor.alpha() > 0)
                css += QStringLiteral("background-color:") + HtmlCss::color(style.fillColor) + QLatin1Char(';');
            const QImage &image = report.pictures()[it.picture];
            // The target is made relative to the object's div, which clips whatever falls outside
            // it.
            const QRectF target = pictureTarget(image, style, r).translated(-r.topLeft());
            out += QStringLiteral("<div style=\"%1\"><img src=\"%2\" alt=\"\" style=\"position:absolute;%3\"></div>\n")
                       .arg(css, Escaping::html(name), boxStyle(target)).toStdString();
            break;
        }
        case ObjectKind::Line:
            out += lineElement(it, style).toStdString();
            break;
        case ObjectKind::Shape:
            out += shapeElement(r, style).toStdString();
            break;
        default:
            break;
        }
        // Flushed per object, so a page's buffer stays near chunkSize however many objects the
        // page has.
        if (out.size() > chunkSize) {
            file.writeBytes(QByteArrayView(out.data(), qsizetype(out.size())));
            out.clear();
        }
    }
    out += "</div>\n";
    file.writeBytes(QByteArrayView(out.data(), qsizetype(out.size())));
    return true;
}

bool HtmlExporter::writeTablePage(ExportFile &file, const PreparedPage &page, int index, int pageCount, HtmlPictures &pictures)
{
    // Lays the page out as a table. PageRows groups the objects into rows, ColumnGrid turns object
    // edges into column boundaries, and each object becomes a cell that spans the columns between
    // its left and right edges.
    const PreparedReport &report = *page.report();
    const auto &styles = report.styles();
    const auto &sources = report.sources();
    ObjectSelection selection;
    selection.pictures = m_options.pictures;
    selection.lines = true;
    selection.overlay = m_options.pageBackground;
    const std::vector<PageRow> rows = PageRows(selection).build(page, index, pageCount);

    // The first column is the paper's left margin, so the page keeps its indent.
    ColumnGrid grid;
    grid.addObject(0, 0);
    for (const PageRow &row : rows) {
        for (int i : row.objects) {
            const QRectF r = PageRows::objectRect(page, i);
            // Lines that are vertical or slanted are dropped from the rows below, so their edges
            // are not added as column boundaries.
            if (sources[page.item(i).source].kind != ObjectKind::Line || r.height() == 0) {
                // Right edges too: a cell ends where its object ends.
                grid.addObject(r.left(), r.right());
                grid.addObject(r.right(), r.right());
            }
        }
    }
    // The paper's right edge closes the last column. finish() is called after all edges are added
    // and before any column is queried.
    grid.addObject(page.size().width(), page.size().width());
    grid.finish();
    const int columns = grid.columnCount();

    // fixedWidth pins the table to the paper width; otherwise width stays 0 and the table takes
    // 100%.
    const double width = m_options.fixedWidth ? page.size().width() : 0;
    QString out = QStringLiteral("<table class=\"zt\" id=\"page%1\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\" style=\"border-collapse:collapse;table-layout:fixed;%2\">\n")
                      .arg(index + 1)
                      .arg(width > 0 ? QStringLiteral("width:%1").arg(px(width)) : QStringLiteral("width:100%"));
    out += QStringLiteral("<colgroup>");
    for (int c = 0; c < columns; ++c)
        out += QStringLiteral("<col style=\"width:%1\">").arg(px(grid.columnWidth(c)));
    out += QStringLiteral("</colgroup>\n");

    double y = 0;
    for (const PageRow &row : rows) {
        // With emptyLines, a gap of at least 1px above a row becomes an empty spacer row of that
        // height, e.g. a previous bottom of 40 and a row top of 55 give a 15px row.
        if (m_options.emptyLines && row.top - y >= 1)
            out += QStringLiteral("<tr style=\"height:%1\"><td colspan=\"%2\"></td></tr>\n").arg(px(row.top - y)).arg(columns);
        // Each row is at least 1px high, so a row holding only a horizontal line still takes
        // space.
        const double height = std::max(1.0, row.bottom - row.top);
        out += QStringLiteral("<tr style=\"height:%1\">").arg(px(height));
        // next is the first column not yet covered by a cell in this row.
        int next = 0;
        for (int i : row.objects) {
            const PreparedPage::Item &it = page.item(i);
            const PreparedSource &src = sources[it.source];
            const PreparedStyle &style = styles[it.style];
            const QRectF r = PageRows::objectRect(page, i);
            if (src.kind == ObjectKind::Line && r.height() != 0)
                continue; // vertical and slanted lines have no place in a row
            int col = grid.columnAt(r.left());
            int span = grid.spanOf(r.left(), r.right());
            // E.g. an object at column 2 spanning 3 columns while next is 3: the cell starts at
            // column 3 with a span of 2.
            if (col < next) { // overlaps its left neighbour: start after it
                span = std::max(1, span - (next - col));
                col = next;
            }
            // An object starting at or past the last column boundary gets no cell.
            if (col >= columns)
                continue;
            span = std::min(span, columns - col);
            // An empty filler cell covers the gap between the previous cell and this one.
            if (col > next)
                out += QStringLiteral("<td colspan=\"%1\"></td>").arg(col - next);
            QString cell;
            QString css;
            if (src.kind == ObjectKind::Text) {
                css = HtmlCss::textDeclarations(style);
                css += QStringLiteral("vertical-align:%1;").arg(style.vAlign == VAlign::Top ? QStringLiteral("top")
                                                                : style.vAlign == VAlign::Center ? QStringLiteral("middle")
                                                                                                 : QStringLiteral("bottom"));
                cell = textContent(page, i);
            } else if (src.kind == ObjectKind::Picture) {
                css = QStringLiteral("vertical-align:top;");
                if (it.picture != PreparedPage::noPicture && it.picture < report.pictures().size()
                    && !report.pictures()[it.picture].isNull()) {
                    const Result<QString> picture = pictures.fileFor(it.picture, report.pictures()[it.picture]);
                    if (!picture) {
                        setError(picture.errorString());
                        return false;
                    }
                    const QString &name = picture.value();
                    cell = QStringLiteral("<img src=\"%1\" alt=\"\" width=\"%2\" height=\"%3\" style=\"display:block;%4\">")
                               .arg(Escaping::html(name)).arg(qRound(r.width())).arg(qRound(r.height())).arg(objectFit(style));
                }
            } else if (src.kind == ObjectKind::Line) {
                // A horizontal line becomes its cell's top border, drawn in the line's frame
                // style, colour and width.
                Frame top = style.frame;
                top.lines = FrameTop;
                css = HtmlCss::frameDeclarations(top);
            } else if (src.kind == ObjectKind::Shape) {
                // Every shape kind is reduced to a cell with all four borders and the shape's
                // fill.
                css = HtmlCss::frameDeclarations(Frame{FrameAll, style.frame.style, style.frame.color, style.frame.width});
                if (style.fillColor.isValid() && style.fillColor.alpha() > 0)
                    css += QStringLiteral("background-color:") + HtmlCss::color(style.fillColor) + QLatin1Char(';');
            }
            out += QStringLiteral("<td%1 style=\"%2\">%3</td>")
                       .arg(span > 1 ? QStringLiteral(" colspan=\"%1\"").arg(span) : QString(), css, cell);
            next = col + span;
        }
        // The row is padded to the full column count so that every row covers the whole grid.
        if (next < columns)
            out += QStringLiteral("<td colspan=\"%1\"></td>").arg(columns - next);
        out += QStringLiteral("</tr>\n");
        // The next row's spacer is measured from this row's bottom.
        y = row.bottom;
        if (out.size() > chunkSize) {
            file.write(out);
            out.clear();
        }
    }
    out += QStringLiteral("</table>\n");
    file.write(out);
    return true;
}

bool HtmlExporter::write(const PreparedReport &report, const QString &path)
{
    // Pages are written in order through the chosen layout. One HtmlPictures serves every page, so
    // each picture is written at most once.
    ExportFile file(TextEncoding::Utf8);
    if (!file.open(path)) {
        setError(file.errorString());
        return false;
    }
    HtmlPictures pictures(path, m_options.jpegQuality);
    writeHead(file, report);
    const int pages = report.pageCount();
    for (int p = 0; p < pages; ++p) {
        const bool ok = m_options.layout == HtmlExportOptions::Tables
            ? writeTablePage(file, page(report, p), p, pages, pictures)
            : writePositionedPage(file, page(report, p), p, pictures);
        // A page error or a false return from progress() stops the export before the closing tags
        // are written.
        if (!ok || !progress(p + 1, pages))
            return false; // staged pictures and the file are discarded
    }
    file.writeAscii("</body>\n</html>\n");
    // Pictures first: a published page never points at a picture that is not there.
    if (const Status published = pictures.publish(); !published) {
        setError(published.errorString());
        return false;
    }
    // If the page cannot be published, the already published pictures are withdrawn again.
    if (!publish(file, path)) {
        pictures.unpublish();
        return false;
    }
    // Only after both publishes succeed are the picture files reported as written.
    for (const QString &f : pictures.files())
        addWrittenFile(f);
    return true;
}

} // namespace Zemv
