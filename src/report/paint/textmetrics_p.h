#pragma once

// Text measuring and drawing shared by preparation (stretch) and painting: a
// text is laid out once, by TextBlock, at a fixed 96-dpi device in layout
// units, and that same layout is what gets measured and what gets drawn, on
// every device. Internal to the engine.

#include "report/preparation/preparedreport.h"

#include <QFont>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

namespace Zemv {

namespace TextMetrics {
// A 96-dpi device for measuring without a screen.
QPaintDevice *measureDevice();
// The face, size and style a prepared style is drawn with, in layout units:
// the layout's font name resolved through the substitution table
// (fontsubstitution.h), for the 96-dpi measuring device.
QFont fontFor(const PreparedStyle &style);

// Vertical metrics of a style's font, layout units.
struct LineMetrics {
    double ascent = 0;
    double descent = 0;
    double height() const { return ascent + descent; }
};
LineMetrics lineMetrics(const PreparedStyle &style);

// Room for the text inside an object `width` wide (frame gaps taken off).
// A line breaks only where its text is wider than this.
double wrapWidth(const PreparedStyle &style, double width);

// Height the text needs at `width` (frame gaps included), layout units.
double textHeight(const PreparedStyle &style, const QString &text, double width);
// Width of one unwrapped line, layout units.
double lineWidth(const PreparedStyle &style, const QString &text);
// Line pitch of the style (font height plus line spacing), layout units.
double lineHeight(const PreparedStyle &style);

// Plain (not HTML) text laid out for an object: paragraphs at the line breaks
// of the text, wrapped at the object's width when the style wraps, one line
// every lineHeight() from the top. Words break inside only when a word alone
// is wider than the line.
//
// Where lines break is decided as the layout designer decides it: with
// glyph advances rounded to whole pixels at 96 dpi, so that a word that
// fitted its box there fits here too ("20" in 19-pixel Courier is 22 pixels
// there, 22.8 with exact advances). The lines are then drawn with the exact
// advances, so the glyphs keep their true places.
class TextBlock
{
public:
    TextBlock(const PreparedStyle &style, const QString &text, double width);
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;

    int lineCount() const { return m_lines; }
    // The text of each line, in order (trailing spaces kept).
    QStringList lineTexts() const;
    // Height of the lines: lineCount() pitches less the spacing below the last.
    double height() const;
    // Draws the lines into `inner` (the object's rect less its gaps), placed
    // by the style's alignment. A block taller than `inner` starts at its top,
    // so what does not fit is what falls below the bottom edge.
    void draw(QPainter &painter, const QRectF &inner) const;

private:
    const PreparedStyle &m_style;
    // Each paragraph and the number of characters on each of its lines.
    struct Paragraph {
        QString text;
        std::vector<int> lines;
    };
    std::vector<Paragraph> m_paragraphs;
    double m_room = 0;
    double m_pitch = 0;
    double m_ascent = 0;
    int m_lines = 0;
};

// Lays out HTML-tagged text (htmltext.h) the same way for measuring and
// drawing. Returns the height of the laid-out text (gaps excluded).
double htmlHeight(const PreparedStyle &style, const QString &text, double width);
void drawHtml(QPainter &painter, const PreparedStyle &style, const QString &text, const QRectF &inner);

// An upper bound of the characters of plain text that a box `width` x
// `height` (layout units) can show in the style: no glyph is narrower than a
// tenth of the font's size, and a text cut to this length looks the same.
qsizetype visibleCharacters(const PreparedStyle &style, double width, double height);

// The top of a block `blockHeight` high in `inner`: by the vertical alignment
// while it fits, at the top when it is taller (cut at the bottom, never above).
double blockTop(const PreparedStyle &style, const QRectF &inner, double blockHeight);
} // namespace TextMetrics

} // namespace Zemv
