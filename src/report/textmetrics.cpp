/*
 * Measures text for layout in units of 96 per inch, on a per-thread off-screen image rather than a
 * screen. Font sizes are rescaled for a target DPI so that glyphs span the same layout units.
 * textHeight counts wrapped lines with QTextLayout, or lays out HTML with QTextDocument, to give
 * the height a text frame needs including its gaps.
 */
#include "textmetrics_p.h"

#include "htmltext.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextDocument>
#include <QTextLayout>
#include <QAbstractTextDocumentLayout>

namespace Zemv::TextMetrics {

QPaintDevice *measureDevice()
{
    // One per thread: preparation may run beside painting.
    thread_local QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // 3780 dots per metre is 96 per inch (3780 × 0.0254 ≈ 96), so measurements come out in
        // layout units.
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &img;
}

QFont fontFor(const PreparedStyle &style, int logicalDpi)
{
    QFont f = style.font;
    const double pt = style.font.pointSizeF() > 0 ? style.font.pointSizeF() : 10.0;
    // A 12 pt font at 96 dpi stays 12 pt (16 px). At 300 dpi it becomes 3.84 pt, which still draws
    // 16 px. Fonts with no point size measure as 10 pt, and a DPI of zero or less counts as 96.
    f.setPointSizeF(pt * 96.0 / (logicalDpi > 0 ? logicalDpi : 96));
    return f;
}

double lineHeight(const PreparedStyle &style)
{
    QFontMetricsF fm(fontFor(style), measureDevice());
    return fm.height() + style.lineSpacing;
}

double lineWidth(const PreparedStyle &style, const QString &text)
{
    QFontMetricsF fm(fontFor(style), measureDevice());
    return fm.horizontalAdvance(text);
}

double textHeight(const PreparedStyle &style, const QString &text, double width)
{
    // The wrap width is never below 1, even when the gaps take up the whole frame.
    const double inner = std::max(1.0, width - 2 * style.gapX);
    if (text.isEmpty())
        return 0;
    if (style.isHtml()) {
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(measureDevice());
        doc.setDefaultFont(fontFor(style));
        doc.setDocumentMargin(0);
        // A width of -1 turns off wrapping, so each HTML line keeps its full length.
        doc.setTextWidth(style.wordWrap() ? inner : -1);
        doc.setHtml(HtmlText::toQtHtml(text));
        return doc.size().height() + 2 * style.gapY;
    }
    const QFont font = fontFor(style);
    QFontMetricsF fm(font, measureDevice());
    const double pitch = fm.height() + style.lineSpacing;
    QString t = text;
    // CRLF is replaced first so that it yields one break, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int lines = 0;
    const QStringList paras = t.split(QLatin1Char('\n'));
    for (const QString &para : paras) {
        // An empty paragraph, or any paragraph when wrapping is off, counts as one line.
        if (!style.wordWrap() || para.isEmpty()) {
            ++lines;
            continue;
        }
        QTextLayout layout(para, font, measureDevice());
        QTextOption opt;
        // Breaks mid-word when a single word is wider than the frame.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(inner);
            ++lines;
        }
        layout.endLayout();
    }
    // The last line needs no spacing below it. For example, 3 lines with font height 15 and
    // spacing 2 give 3 × 17 − 2 = 49, plus twice gapY.
    return lines * pitch - style.lineSpacing + 2 * style.gapY;
}

} // namespace Zemv::TextMetrics
