#include "textmetrics_p.h"

#include "fontsubstitution.h"
#include "htmltext.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <vector>

namespace Zemv::TextMetrics {

namespace {

QString normalizedLineBreaks(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

Qt::Alignment horizontalAlignment(const PreparedStyle &style)
{
    switch (style.hAlign) {
    case HAlign::Right: return Qt::AlignRight;
    case HAlign::Center: return Qt::AlignHCenter;
    case HAlign::Justify: return Qt::AlignJustify;
    case HAlign::Left: break;
    }
    return Qt::AlignLeft;
}

QTextOption textOption(const PreparedStyle &style)
{
    QTextOption opt(horizontalAlignment(style));
    opt.setWrapMode(style.wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    opt.setUseDesignMetrics(true);
    return opt;
}

std::unique_ptr<QTextDocument> htmlDocument(const PreparedStyle &style, const QString &text, double width)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(measureDevice());
    doc->setDefaultFont(fontFor(style));
    doc->setDocumentMargin(0);
    doc->setDefaultTextOption(textOption(style));
    doc->setTextWidth(style.wordWrap() ? wrapWidth(style, width) : -1);
    doc->setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(style.textColor.name()));
    doc->setHtml(QStringLiteral("<body>") + HtmlText::toQtHtml(text) + QStringLiteral("</body>"));
    return doc;
}

} // namespace

QPaintDevice *measureDevice()
{
    // One per thread: preparation may run beside painting.
    thread_local QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &img;
}

QFont fontFor(const PreparedStyle &style)
{
    // Preparation asks for the same few fonts for every row.
    thread_local QHash<QFont, QFont> cache;
    const auto it = cache.constFind(style.font);
    if (it != cache.constEnd())
        return *it;
    const QFont f = FontSubstitution::drawingFont(style.font);
    if (cache.size() > 512)
        cache.clear();
    cache.insert(style.font, f);
    return f;
}

LineMetrics lineMetrics(const PreparedStyle &style)
{
    const QFontMetricsF fm(fontFor(style), measureDevice());
    return LineMetrics{fm.ascent(), fm.descent()};
}

double lineHeight(const PreparedStyle &style)
{
    return lineMetrics(style).height() + style.lineSpacing;
}

double lineWidth(const PreparedStyle &style, const QString &text)
{
    const QFontMetricsF fm(fontFor(style), measureDevice());
    return fm.horizontalAdvance(text);
}

double wrapWidth(const PreparedStyle &style, double width)
{
    return std::max(1.0, width - 2.0 * style.gapX);
}

double blockTop(const PreparedStyle &style, const QRectF &inner, double blockHeight)
{
    const double room = inner.height();
    if (blockHeight > room)
        return inner.top();
    switch (style.vAlign) {
    case VAlign::Center: return inner.top() + (room - blockHeight) / 2;
    case VAlign::Bottom: return inner.bottom() - blockHeight;
    case VAlign::Top: break;
    }
    return inner.top();
}

namespace {

// The bound for one box, computed from its font's metrics.
qsizetype characterBound(const PreparedStyle &style, double width, double height)
{
    const QFont font = fontFor(style);
    const double em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    const double narrowest = std::max(0.5, em / 10.0);
    const double pitch = std::max(0.5, lineHeight(style));
    const double perLine = std::max(1.0, wrapWidth(style, width) / narrowest) + 1;
    const double lines = std::max(0.0, height - 2 * style.gapY) / pitch + 2;
    const double bound = perLine * lines;
    return bound >= 1e15 ? qsizetype(1e15) : qsizetype(bound);
}

} // namespace

qsizetype visibleCharacters(const PreparedStyle &style, double width, double height)
{
    // Asked once per object and row with the same few boxes over and over:
    // the last boxes' answers are kept, so a row does not look its fonts up
    // and measure them again. A font compares equal at once when it is the
    // same shared font, as the styles of one report hold it.
    struct Box {
        QFont font;
        double lineSpacing, gapX, gapY, width, height;
        qsizetype bound;
    };
    constexpr size_t kept = 16;
    thread_local std::vector<Box> boxes;
    thread_local size_t next = 0;
    for (const Box &b : boxes)
        if (b.width == width && b.height == height && b.gapX == style.gapX && b.gapY == style.gapY
            && b.lineSpacing == style.lineSpacing && b.font == style.font)
            return b.bound;
    const qsizetype bound = characterBound(style, width, height);
    Box box{style.font, style.lineSpacing, style.gapX, style.gapY, width, height, bound};
    if (boxes.size() < kept) {
        boxes.push_back(std::move(box));
    } else {
        boxes[next] = std::move(box);
        next = (next + 1) % kept;
    }
    return bound;
}

double textHeight(const PreparedStyle &style, const QString &text, double width)
{
    if (text.isEmpty())
        return 0;
    if (style.isHtml())
        return htmlHeight(style, text, width) + 2 * style.gapY;
    return TextBlock(style, text, width).height() + 2 * style.gapY;
}

double htmlHeight(const PreparedStyle &style, const QString &text, double width)
{
    return htmlDocument(style, text, width)->size().height();
}

void drawHtml(QPainter &painter, const PreparedStyle &style, const QString &text, const QRectF &inner)
{
    const auto doc = htmlDocument(style, text, inner.width() + 2 * style.gapX);
    painter.save();
    painter.translate(inner.left(), blockTop(style, inner, doc->size().height()));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, style.textColor);
    doc->documentLayout()->draw(&painter, ctx);
    painter.restore();
}

TextBlock::TextBlock(const PreparedStyle &style, const QString &text, double width) : m_style(style)
{
    const QFont font = fontFor(style);
    const QFontMetricsF fm(font, measureDevice());
    m_ascent = fm.ascent();
    m_pitch = fm.ascent() + fm.descent() + style.lineSpacing;
    m_room = wrapWidth(style, width);
    // Whole-pixel advances for the breaks: full hinting and no design
    // metrics make the font engine round each advance.
    QFont whole = font;
    whole.setHintingPreference(QFont::PreferFullHinting);
    QTextOption opt = textOption(style);
    opt.setUseDesignMetrics(false);
    const QStringList paragraphs = normalizedLineBreaks(text).split(QLatin1Char('\n'));
    m_paragraphs.reserve(size_t(paragraphs.size()));
    for (const QString &para : paragraphs) {
        Paragraph p{para, {}};
        QTextLayout layout(para, whole, measureDevice());
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(m_room);
            p.lines.push_back(line.textLength());
        }
        layout.endLayout();
        m_lines += std::max(1, int(p.lines.size()));
        m_paragraphs.push_back(std::move(p));
    }
}

QStringList TextBlock::lineTexts() const
{
    QStringList lines;
    for (const Paragraph &p : m_paragraphs) {
        int start = 0;
        for (const int length : p.lines) {
            lines.append(p.text.mid(start, length));
            start += length;
        }
        if (p.lines.empty())
            lines.append(QString());
    }
    return lines;
}

double TextBlock::height() const
{
    return m_lines > 0 ? m_lines * m_pitch - m_style.lineSpacing : 0;
}

void TextBlock::draw(QPainter &painter, const QRectF &inner) const
{
    double top = blockTop(m_style, inner, height());
    painter.setPen(m_style.textColor);
    const QFont font = fontFor(m_style);
    const QTextOption opt = textOption(m_style);
    for (const Paragraph &p : m_paragraphs) {
        QTextLayout layout(p.text, font, measureDevice());
        layout.setTextOption(opt);
        layout.beginLayout();
        // The same lines, each as many characters as the break found. A
        // line a little wider with exact advances than its room would break
        // again: it gets the room it needs, and is placed as if it had had
        // only its own (right and centred text keep their edge or middle).
        std::vector<double> shifts;
        for (const int length : p.lines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setNumColumns(length, m_room);
            double shift = 0;
            if (line.textLength() < length) {
                const double slack = length + 1.0; // rounding moves each advance by less than a pixel
                line.setNumColumns(length, m_room + slack);
                shift = m_style.hAlign == HAlign::Right ? -slack : m_style.hAlign == HAlign::Center ? -slack / 2 : 0;
            }
            line.setPosition(QPointF(0, 0));
            shifts.push_back(shift);
        }
        layout.endLayout();
        const int n = layout.lineCount();
        for (int i = 0; i < n; ++i) {
            const QTextLine line = layout.lineAt(i);
            // The line's own ascent may be taller (a fallback face for some
            // characters); the baseline stays where the style's font puts it.
            line.draw(&painter, QPointF(inner.left() + shifts[size_t(i)], top + m_ascent - line.ascent()));
            top += m_pitch;
        }
        if (n == 0)
            top += m_pitch;
    }
}

} // namespace Zemv::TextMetrics
