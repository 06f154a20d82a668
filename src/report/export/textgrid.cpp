/*
 * Turns one row of a prepared page into text lines on a character grid. layoutRow first tries
 * layoutSingleLineRow, a fast path that reads each cell's ASCII bytes straight from the page pool
 * and builds one line. Frames, HTML, non-ASCII, multi-line or tabbed text, or a wrapped text that
 * needs more than one line sends the row to the general path instead. The general path decodes
 * every cell into a Cell (column, width, alignment, frame bits, lines), writes line k of all cells
 * side by side, and with frames adds '|' edges and '+--+' rules. Both paths place cells through
 * columnOf, so columns match from row to row.
 */
#include "textgrid.h"

#include "report/preparation/preparedreport.h"

#include <QVarLengthArray>

#include <cmath>

namespace Zemv {

namespace {

// One object of the row as the general path lays it out: col and width come from columnOf; frame
// holds the Frame bits only when frames are on; lines is the text after splitting and wrapping.
struct Cell {
    int col = 0;
    int width = 1; // characters the object spans
    HAlign align = HAlign::Left;
    quint8 frame = 0;
    QStringList lines;
};

// Pads with blanks first when the line is too short, so pos may lie past the end: "ab" with pos 4
// gets 3 blanks, then index 4 is set, giving "ab  c".
void put(QString &line, int pos, QChar c)
{
    if (line.size() <= pos)
        line += QString(pos - line.size() + 1, QLatin1Char(' '));
    line[pos] = c;
}

// Writes '-' only on blanks or past the end, so a '|' or '+' already there stays; both ends are
// then set to '+' whatever they held. For example, from 2 to 5 on an empty rule gives "  +--+".
void drawRule(QString &rule, int from, int to)
{
    for (int x = from; x <= to; ++x) {
        if (rule.size() <= x || rule.at(x) == QLatin1Char(' '))
            put(rule, x, QLatin1Char('-'));
    }
    put(rule, from, QLatin1Char('+'));
    put(rule, to, QLatin1Char('+'));
}

qsizetype trimmedLength(QStringView s)
{
    // Counts back over any QChar::isSpace character; the result is where the printed text of a
    // line ends.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return n;
}

// Takes the string by value so that only the copy is truncated.
QString rightTrimmed(QString s)
{
    s.truncate(trimmedLength(s));
    return s;
}

// A plain ASCII text without line breaks or tabs (nearly every cell) is one
// line as it lies in the page's bytes: its length without trailing blanks,
// or -1 for any other text.
qsizetype asciiLineLength(QByteArrayView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // A byte at or above 0x80 is not ASCII and needs decoding, and a line break or tab changes
        // the layout, so each of these rejects the text.
        if (quint8(c) >= 0x80 || c == '\r' || c == '\n' || c == '\t')
            return -1;
        // n is one past the last byte that is neither a blank nor a control in '\t'..'\r' (only
        // '\v' and '\f' get this far): "ab  " gives 2 and "   " gives 0.
        if (!(c == ' ' || (c >= '\t' && c <= '\r')))
            n = i + 1;
    }
    return n;
}

} // namespace

// A width of zero or less falls back to 7 units, so columnOf never divides by zero or by a
// negative.
TextGrid::TextGrid(double charWidth, double originX, bool frames)
    : m_charWidth(charWidth > 0 ? charWidth : 7)
    , m_originX(originX)
    , m_frames(frames)
{
}

int TextGrid::columnOf(double x) const
{
    // Positions come from the layout file: a column far past any paper is
    // held at the last one, so the grid never grows with a number.
    const double col = std::round((x - m_originX) / m_charWidth);
    // The !(col > 0) form also sends NaN to column 0, along with anything left of the origin. With
    // charWidth 7 and originX 20, x = 55 gives column 5 and x = 10 gives 0.
    if (!(col > 0))
        return 0;
    return col >= MaxColumn ? MaxColumn : int(col);
}

QStringList TextGrid::wrap(const QString &line, int width)
{
    // A width of zero or less, or a line that already fits, comes back as a single element.
    if (width <= 0 || line.size() <= width)
        return {line};
    // Walks the line once: each cut looks back only within its own width,
    // so a long text without blanks stays linear.
    QStringList out;
    const QStringView all(line);
    const qsizetype n = all.size();
    qsizetype pos = 0;
    while (n - pos > width) {
        // Looks at width+1 characters, so a blank right after a full-width word still counts as a
        // break. For "aaaa bbbb" at width 6, the blank is at 4, "aaaa" is cut off, and "bbbb" is
        // left.
        qsizetype cut = all.mid(pos, width + 1).lastIndexOf(QLatin1Char(' '));
        // A blank only at index 0, or none at all, leaves no break point inside the width, so the
        // line is cut hard at width characters.
        cut = cut <= 0 ? pos + width : pos + cut; // no blank: one word longer than the line
        out.append(rightTrimmed(all.mid(pos, cut - pos).toString()));
        pos = cut;
        // Blanks at the break are skipped, so a continuation line never begins with one.
        while (pos < n && all.at(pos) == QLatin1Char(' '))
            ++pos;
    }
    if (pos < n)
        out.append(all.mid(pos).toString());
    return out;
}

QString TextGrid::mergeRules(const QString &base, const QString &rule)
{
    QString out = base;
    for (qsizetype x = 0; x < rule.size(); ++x) {
        const QChar c = rule.at(x);
        if (c == QLatin1Char(' '))
            continue;
        // A non-blank character goes where base is blank or too short, and a '+' goes anywhere. So
        // base "+--+" with rule "   +--+" becomes "+--+--+", and a '-' never replaces a '+'.
        if (out.size() <= x || out.at(x) == QLatin1Char(' ') || c == QLatin1Char('+'))
            put(out, int(x), c);
    }
    return out;
}

bool TextGrid::layoutSingleLineRow(const PreparedPage &page, const PageRow &row, RowLines *out) const
{
    // Frames need per-cell edges and rules, so they always take the general path. An empty row
    // does too, because pieces.back() below needs at least one piece.
    if (m_frames || row.objects.empty())
        return false;
    struct Piece {
        int col;
        int width;
        HAlign align;
        QByteArrayView text; // trailing blanks taken off
    };
    QVarLengthArray<Piece, 16> pieces;
    const auto &styles = page.report()->styles();
    for (int index : row.objects) {
        const PreparedPage::Item &it = page.item(index);
        const PreparedStyle &style = styles[it.style];
        // HTML has to be decoded to plain text, which only the general path does.
        if (style.isHtml())
            return false;
        const QByteArrayView text = page.poolView(it.text);
        const qsizetype n = asciiLineLength(text);
        if (n < 0)
            return false;
        const QRectF r = PageRows::objectRect(page, index);
        const int col = columnOf(r.left());
        const int width = std::max(1, columnOf(r.right()) - col);
        // A word-wrapped text longer than its width would need several lines. A text that is not
        // wrapped stays on this path and pushes what follows to the right.
        if (style.wordWrap() && n > width)
            return false;
        // first(n) drops trailing blanks, so right and centred alignment count only the printed
        // characters.
        pieces.append({col, width, style.hAlign, text.first(n)});
    }
    QString line;
    // Room for the row as laid out, so that it grows without reallocating.
    line.reserve(pieces.back().col + pieces.back().width + 32);
    for (const Piece &piece : pieces) {
        // An empty text places nothing, so it does not move `used` forward.
        if (piece.text.isEmpty())
            continue;
        const int size = int(piece.text.size());
        int pos = piece.col;
        // For col 10, width 8 and text "42", right alignment starts at 16 and centred at 13.
        if (piece.align == HAlign::Right)
            pos = piece.col + std::max(0, piece.width - size);
        else if (piece.align == HAlign::Center)
            pos = piece.col + std::max(0, (piece.width - size) / 2);
        // A piece that would start at or before the end of the printed text moves to one blank
        // after it. For example, "Total amount" (used 12) sends a piece at column 10 to column 13,
        // so overflow pushes the next piece rather than overwriting it.
        const int used = int(trimmedLength(line));
        if (pos < used + (used > 0 ? 1 : 0))
            pos = used + (used > 0 ? 1 : 0);
        // Each appended text has no trailing blanks, so the line length equals used and resize
        // only pads.
        line.resize(pos, QLatin1Char(' '));
        line += QLatin1StringView(piece.text.data(), piece.text.size());
    }
    // The fast path always yields exactly one line and no rules.
    out->lines.append(line);
    return true;
}

TextGrid::RowLines TextGrid::layoutRow(const PreparedPage &page, const PageRow &row) const
{
    // Most rows of a data report: one line of plain ASCII cells.
    if (RowLines single; layoutSingleLineRow(page, row, &single))
        return single;
    const auto &styles = page.report()->styles();
    std::vector<Cell> cells;
    cells.reserve(row.objects.size());
    int lineCount = 0;
    for (int index : row.objects) {
        const PreparedPage::Item &it = page.item(index);
        const PreparedStyle &style = styles[it.style];
        const QRectF r = PageRows::objectRect(page, index);
        Cell cell;
        cell.col = columnOf(r.left());
        cell.width = std::max(1, columnOf(r.right()) - cell.col);
        cell.align = style.hAlign;
        cell.frame = m_frames ? style.frame.lines : 0;
        // A left frame takes the cell's first column for '|', so the text wraps one character
        // narrower.
        const int textWidth = std::max(1, cell.width - ((cell.frame & FrameLeft) ? 1 : 0));
        const QByteArrayView bytes = page.poolView(it.text);
        // One-line ASCII cells are read from the raw bytes as on the fast path; Latin-1 decoding
        // of pure ASCII gives the same characters. HTML always goes through plainText.
        if (const qsizetype n = style.isHtml() ? -1 : asciiLineLength(bytes); n >= 0) {
            const QString single = QString::fromLatin1(bytes.first(n));
            cell.lines = style.wordWrap() ? wrap(single, textWidth) : QStringList{single};
        } else {
            QString text = PageRows::plainText(page, index);
            // CR LF and lone CR both become LF, so each source line splits once; each tab becomes
            // a single blank.
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                const QString trimmed = rightTrimmed(line);
                cell.lines += style.wordWrap() ? wrap(trimmed, textWidth) : QStringList{trimmed};
            }
        }
        // The tallest cell sets how many lines the row has; shorter cells leave blanks on the
        // lines below them.
        lineCount = std::max(lineCount, int(cell.lines.size()));
        cells.push_back(std::move(cell));
    }

    RowLines out;
    for (int k = 0; k < lineCount; ++k) {
        QString line;
        for (const Cell &cell : cells) {
            // A cell with no line k, or an empty one, adds nothing to this line.
            if (k >= cell.lines.size() || cell.lines.at(k).isEmpty())
                continue;
            const QString &s = cell.lines.at(k);
            const int start = cell.col + ((cell.frame & FrameLeft) ? 1 : 0);
            const int room = cell.col + cell.width - start;
            int pos = start;
            if (cell.align == HAlign::Right)
                pos = start + std::max(0, room - int(s.size()));
            else if (cell.align == HAlign::Center)
                pos = start + std::max(0, (room - int(s.size())) / 2);
            // Never over what is already on the line: keep one blank between.
            const int used = int(trimmedLength(line));
            if (pos < used + (used > 0 ? 1 : 0))
                pos = used + (used > 0 ? 1 : 0);
            // Padding and then truncating leaves the line exactly pos long. Since pos is at least
            // used, the truncation can only cut blanks.
            if (line.size() < pos)
                line += QString(pos - line.size(), QLatin1Char(' '));
            line.truncate(pos);
            line += s;
        }
        out.lines.append(line);
    }
    // Without frames there are no rules and no edges to draw.
    if (!m_frames)
        return out;

    for (const Cell &cell : cells) {
        const int right = cell.col + cell.width;
        // Rules run from col to col+width inclusive. A neighbour starting at that column shares
        // the corner '+', and mergeRules in the exporter keeps it.
        if (cell.frame & FrameTop)
            drawRule(out.topRule, cell.col, right);
        if (cell.frame & FrameBottom)
            drawRule(out.bottomRule, cell.col, right);
        // A row with no text line at all still gets one empty line, so that the side bars have
        // somewhere to go.
        if (out.lines.isEmpty() && (cell.frame & (FrameLeft | FrameRight)))
            out.lines.append(QString());
        for (QString &line : out.lines) {
            // Bars go only on blanks or past the end, so text that overflowed into an edge column
            // is kept.
            if ((cell.frame & FrameLeft) && (line.size() <= cell.col || line.at(cell.col) == QLatin1Char(' ')))
                put(line, cell.col, QLatin1Char('|'));
            if ((cell.frame & FrameRight) && (line.size() <= right || line.at(right) == QLatin1Char(' ')))
                put(line, right, QLatin1Char('|'));
        }
    }
    // put() may have padded a line to reach a bar column; trimming makes each line end in a
    // printed character or be empty.
    for (QString &line : out.lines)
        line = rightTrimmed(line);
    return out;
}

} // namespace Zemv
