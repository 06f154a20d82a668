/*
 * Paints a prepared page object by object with QPainter, keeping per-style glyph tables across
 * pages of one report. Single-line Latin-1 text that is not HTML, rotated or justified takes a
 * fast path: its glyphs and underline bars are queued in the style's FontCache and drawn later as
 * one glyph run per style, while any other text first flushes everything queued and is laid out by
 * TextMetrics. Fills, frames, pictures, lines and shapes flush the queue only when they overlap
 * its bounds, so what is painted later still covers what lies beneath it. When the paint engine is
 * a Pdf::GlyphSink, fast text goes straight to the sink one line at a time and nothing is queued.
 */
#include "pagepainter.h"

#include "textmetrics_p.h"
#include "report/pdf/pdfglyphsink.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>

#include <cmath>
#include <unordered_map>

namespace Zemv {

namespace {

// Glyphs of one style for Latin-1 text: drawn as batched glyph runs.
struct FontCache {
    QRawFont raw;        // pixel size in layout units
    // The three tables are indexed by Latin-1 code; ok is false for control characters, the soft
    // hyphen and characters the font has no glyph for, and those send the whole text to the slow
    // path.
    quint32 glyph[256];
    float advance[256];
    bool ok[256];
    TextMetrics::LineMetrics metrics;
    // Defaults used only until cacheFor reads the real metrics from the measuring font.
    double underlinePos = 1, lineWidth = 1;
    // Pending glyphs of the page, drawn at flush.
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // Filled with the text colour at flush, after the style's glyph run.
    QList<QRectF> underlines; // underline and strike-out bars
    QColor color;
    bool underline = false, strike = false;
};

// Any style not listed, solid included, maps to a solid pen.
Qt::PenStyle penStyle(LineStyle s)
{
    switch (s) {
    case LineStyle::Dash: return Qt::DashLine;
    case LineStyle::Dot: return Qt::DotLine;
    case LineStyle::DashDot: return Qt::DashDotLine;
    case LineStyle::DashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

} // namespace

struct PagePainter::Private {
    // unique_ptr keeps each FontCache at a fixed address, so the raw pointers in `pending` stay
    // valid when the map rehashes.
    std::unordered_map<quint64, std::unique_ptr<FontCache>> fonts; // by style index of `report`
    const PreparedReport *report = nullptr;
    // Caches holding queued glyphs or bars, in the order each first received some since the last
    // flush; flush draws them in that order.
    std::vector<FontCache *> pending;
    // Union of the areas covered by queued text, tested by flushIfOverlaps.
    QRectF pendingBounds;
    // A device that writes text as text takes each placed line at once (in
    // paint order), with the characters its glyphs stand for.
    Pdf::GlyphSink *sink = nullptr;
    QPainter *sinkPainter = nullptr;

    FontCache *cacheFor(quint16 styleIndex, const PreparedStyle &st)
    {
        const quint64 key = styleIndex;
        auto it = fonts.find(key);
        if (it != fonts.end())
            return it->second.get();
        auto fc = std::make_unique<FontCache>();
        fc->color = st.textColor;
        fc->underline = st.font.underline();
        fc->strike = st.font.strikeOut();
        // The font text blocks are measured with: the fast path must place
        // every glyph where TextMetrics::TextBlock would.
        const QFont measure = TextMetrics::fontFor(st);
        // The pixel size is set again on the raw font so that its advances come out in layout
        // units, as TextMetrics measures.
        fc->raw = QRawFont::fromFont(measure);
        if (fc->raw.isValid())
            fc->raw.setPixelSize(measure.pixelSize());
        const QFontMetricsF fm(measure, TextMetrics::measureDevice());
        fc->metrics = TextMetrics::LineMetrics{fm.ascent(), fm.descent()};
        fc->underlinePos = fm.underlinePos();
        // Bars are at least half a unit thick even when the font reports a thinner line.
        fc->lineWidth = std::max(0.5, fm.lineWidth());
        for (int c = 0; c < 256; ++c) {
            fc->ok[c] = false;
            fc->glyph[c] = 0;
            fc->advance[c] = 0;
            // Skips C0 controls, DEL and the C1 range, and the soft hyphen; every entry stays
            // not-ok when the raw font is invalid.
            if (c < 32 || (c >= 0x7f && c < 0xa0) || c == 0xad || !fc->raw.isValid())
                continue;
            const QChar ch(c);
            const QList<quint32> g = fc->raw.glyphIndexesForString(QString(ch));
            // A character that maps to no glyph, to several, or to the missing glyph 0 is left to
            // the slow path; a space is accepted even at glyph 0.
            if (g.size() != 1 || (g[0] == 0 && c != ' '))
                continue;
            const QList<QPointF> adv = fc->raw.advancesForGlyphIndexes(g);
            if (adv.size() != 1)
                continue;
            fc->ok[c] = true;
            fc->glyph[c] = g[0];
            fc->advance[c] = float(adv[0].x());
        }
        FontCache *p = fc.get();
        fonts.emplace(key, std::move(fc));
        return p;
    }

    void flush(QPainter &painter)
    {
        for (FontCache *fc : pending) {
            if (!fc->glyphs.isEmpty()) {
                // Positions are absolute page coordinates, so the run is drawn at the origin.
                QGlyphRun run;
                run.setRawFont(fc->raw);
                run.setGlyphIndexes(fc->glyphs);
                run.setPositions(fc->positions);
                painter.setPen(fc->color);
                painter.drawGlyphRun(QPointF(0, 0), run);
                fc->glyphs.clear();
                fc->positions.clear();
            }
            for (const QRectF &bar : std::as_const(fc->underlines))
                painter.fillRect(bar, fc->color);
            fc->underlines.clear();
        }
        pending.clear();
        pendingBounds = QRectF();
    }

    void flushIfOverlaps(QPainter &painter, const QRectF &r)
    {
        // Normalizes r for negative sizes and widens it by one unit on each side before testing
        // the overlap.
        if (!pending.empty() && pendingBounds.intersects(r.normalized().adjusted(-1, -1, 1, 1)))
            flush(painter);
    }

    // Single-line Latin-1 text without wrapping: glyphs batched per style.
    bool fastText(const QByteArray &utf8, quint16 styleIndex, const PreparedStyle &st, const QRectF &r)
    {
        if (st.isHtml() || st.rotation != 0 || st.hAlign == HAlign::Justify)
            return false;
        FontCache *fc = cacheFor(styleIndex, st);
        // Without a usable raw font every character is not-ok, so returning here only saves the
        // decoding loop.
        if (!fc->raw.isValid())
            return false;
        const int n = int(utf8.size());
        const uchar *s = reinterpret_cast<const uchar *>(utf8.constData());
        // Decode (ASCII or two-byte UTF-8 of Latin-1) and measure.
        thread_local std::vector<uchar> chars;
        chars.clear();
        double width = 0;
        for (int i = 0; i < n; ++i) {
            uint c = s[i];
            if (c >= 0x80) {
                // Only lead bytes 0xC0 to 0xC3 are accepted, which encode code points up to 0xFF.
                // Example: "é" as C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
                if ((c & 0xe0) == 0xc0 && i + 1 < n && (c & 0x1f) <= 3) {
                    c = ((c & 0x1f) << 6) | (s[++i] & 0x3f);
                } else
                    return false;
            }
            // Nothing has been queued yet, so a refusal here leaves the whole text to slowText.
            if (!fc->ok[c])
                return false;
            chars.push_back(uchar(c));
            width += fc->advance[c];
        }
        const double innerW = TextMetrics::wrapWidth(st, r.width());
        // Text that might wrap is left to the text block, which measured it
        // for the band; a margin keeps rounding from deciding differently.
        if (st.wordWrap() && width > innerW - 0.05)
            return false;
        const QRectF inner = r.adjusted(st.gapX, st.gapY, -st.gapX, -st.gapY);
        const double height = fc->metrics.height();
        // A clipped style whose text is wider than the inner box or whose line reaches past r's
        // bottom needs a clip, which only slowText sets.
        if (st.isClipped() && (width > innerW + 0.05 || inner.top() + height > r.bottom()))
            return false; // needs clipping
        // Alignment ignores trailing spaces, as in a laid-out line.
        double alignWidth = width;
        // Example: "Total  " with a space advance of 3 aligns on width minus 6, while underline
        // and strike bars still use the full width.
        for (auto it = chars.crbegin(); it != chars.crend() && *it == ' '; ++it)
            alignWidth -= fc->advance[' '];
        double x = inner.left();
        if (st.hAlign == HAlign::Right)
            x = inner.right() - alignWidth;
        else if (st.hAlign == HAlign::Center)
            x = inner.left() + (innerW - alignWidth) / 2;
        // blockTop places the line vertically in the inner box; adding the ascent gives the
        // baseline the glyphs sit on.
        const double base = TextMetrics::blockTop(st, inner, height) + fc->metrics.ascent;
        // The sink path keeps spaces as glyphs and passes x offsets relative to the line start
        // along with the characters, so the PDF text extracts as the data; its bars are filled at
        // once instead of being queued.
        if (sink) {
            thread_local std::vector<quint32> glyphs;
            thread_local std::vector<float> xs;
            thread_local QString text;
            glyphs.clear();
            xs.clear();
            text.resize(qsizetype(chars.size()));
            double gx = 0;
            for (size_t i = 0; i < chars.size(); ++i) {
                glyphs.push_back(fc->glyph[chars[i]]);
                xs.push_back(float(gx));
                text[qsizetype(i)] = QChar(chars[i]);
                gx += fc->advance[chars[i]];
            }
            sink->drawGlyphLine(*sinkPainter, fc->raw, QPointF(x, base), glyphs.data(), xs.data(), text, fc->color);
            const double bar = std::max(0.75, fc->lineWidth);
            if (fc->underline && width > 0)
                sinkPainter->fillRect(QRectF(x, base + fc->underlinePos - bar / 2, width, bar), fc->color);
            if (fc->strike && width > 0)
                sinkPainter->fillRect(QRectF(x, base - fc->metrics.ascent / 3 - bar / 2, width, bar), fc->color);
            return true;
        }
        // A cache joins `pending` only when it holds nothing queued, so each cache appears there
        // at most once per batch.
        if (fc->glyphs.isEmpty() && fc->underlines.isEmpty())
            pending.push_back(fc);
        const double x0 = x;
        for (uchar c : chars) {
            // Spaces advance the pen but are not queued as glyphs.
            if (c != ' ') {
                fc->glyphs.append(fc->glyph[c]);
                fc->positions.append(QPointF(x, base));
            }
            x += fc->advance[c];
        }
        const double bar = std::max(0.75, fc->lineWidth);
        if (fc->underline && width > 0)
            fc->underlines.append(QRectF(x0, base + fc->underlinePos - bar / 2, width, bar));
        if (fc->strike && width > 0)
            fc->underlines.append(QRectF(x0, base - fc->metrics.ascent / 3 - bar / 2, width, bar));
        // One extra unit of width is added to the pending bounds.
        pendingBounds = pendingBounds.united(QRectF(x0, base - fc->metrics.ascent, width + 1, height));
        return true;
    }

    // Everything else (wrapped, rotated, justified, HTML, other scripts): the
    // text laid out by TextMetrics, exactly as preparation measured it.
    void slowText(QPainter &painter, const QString &text, const PreparedStyle &st, const QRectF &r)
    {
        // save/restore keeps the clip and rotation from reaching later objects.
        painter.save();
        if (st.isClipped())
            painter.setClipRect(r, Qt::IntersectClip);
        QRectF box = r;
        if (st.rotation != 0) {
            painter.translate(r.center());
            painter.rotate(-st.rotation);
            // At 90 or 270 degrees the box's sides swap. Example: a 40×200 rectangle rotated by 90
            // is laid out as a 200×40 box centred on the origin.
            const bool swap = (std::abs(st.rotation) % 180) == 90;
            const QSizeF sz = swap ? QSizeF(r.height(), r.width()) : r.size();
            box = QRectF(QPointF(-sz.width() / 2, -sz.height() / 2), sz);
        }
        const QRectF inner = box.adjusted(st.gapX, st.gapY, -st.gapX, -st.gapY);
        if (st.isHtml())
            TextMetrics::drawHtml(painter, st, text, inner);
        else
            TextMetrics::TextBlock(st, text, box.width()).draw(painter, inner);
        painter.restore();
    }

    void drawFrame(QPainter &painter, const Frame &f, const QRectF &r)
    {
        if (!f.lines)
            return;
        QPen pen(f.color, f.width, penStyle(f.style));
        // Square caps extend each line by half the pen width so that corners of adjacent sides
        // meet.
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        if (f.lines & FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
        if (f.lines & FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
        if (f.lines & FrameTop) painter.drawLine(r.topLeft(), r.topRight());
        if (f.lines & FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    }

    void drawPicture(QPainter &painter, const QImage &img, const PreparedStyle &st, const QRectF &r)
    {
        if (img.isNull())
            return;
        QRectF target = r;
        // Natural size in layout units is pixels × 96 / dpi, the dpi coming from dots per metre ×
        // 0.0254. Example: 300 px at 11811 dots per metre (about 300 dpi) gives 96 units; the
        // floor of 1.0 prevents a division by zero for images without a resolution.
        const double iw = img.width() * 96.0 / std::max(1.0, img.dotsPerMeterX() * 0.0254);
        const double ih = img.height() * 96.0 / std::max(1.0, img.dotsPerMeterY() * 0.0254);
        // Stretch without keeping the aspect fills r entirely; keeping it scales by the smaller
        // ratio. Example: a 200×100 image in a 100×100 box gives s = 0.5 and a 100×50 target.
        if (st.flags & PreparedStyle::PictureStretch) {
            if ((st.flags & PreparedStyle::PictureKeepAspect) && img.width() > 0 && img.height() > 0) {
                const double s = std::min(r.width() / img.width(), r.height() / img.height());
                target.setSize(QSizeF(img.width() * s, img.height() * s));
            }
        } else
            target.setSize(QSizeF(iw, ih));
        // Without centring, the target keeps r's top-left corner and the clip trims any overflow.
        if (st.flags & PreparedStyle::PictureCenter)
            target.moveCenter(r.center());
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, img);
        painter.restore();
    }

    void paint(const PreparedPage &page, QPainter &painter)
    {
        // A page from another report invalidates every cache, since its style indexes refer to
        // another style table.
        if (page.report() != report) {
            // Style indexes belong to one report.
            fonts.clear();
            report = page.report();
        }
        // The report's tables are held under a shared lock for the whole page.
        std::shared_lock lock(report->tableLock());
        // Decided on every paint call, so one PagePainter can serve both a PDF and a screen
        // device.
        sink = dynamic_cast<Pdf::GlyphSink *>(painter.paintEngine());
        sinkPainter = &painter;
        const auto &styles = report->styles();
        const auto &sources = report->sources();
        const auto &pictures = report->pictures();
        painter.save();
        for (int i = 0; i < page.objectCount(); ++i) {
            const PreparedPage::Item &it = page.item(i);
            const PreparedStyle &st = styles[it.style];
            const ObjectKind kind = sources[it.source].kind;
            const QRectF r(it.x, it.y, it.w, it.h);
            switch (kind) {
            case ObjectKind::Text: {
                // Queued glyphs under this fill are drawn first so that the fill covers them, as
                // paint order requires.
                if (st.fillColor.isValid()) {
                    flushIfOverlaps(painter, r);
                    painter.fillRect(r, st.fillColor);
                }
                if (it.text != PreparedPage::noText) {
                    const QByteArray utf8 = page.poolUtf8(it.text);
                    if (!utf8.isEmpty() && !fastText(utf8, it.style, st, r)) {
                        // Everything queued is drawn before the slow text so that the two appear
                        // in paint order.
                        flush(painter);
                        slowText(painter, QString::fromUtf8(utf8), st, r);
                    }
                }
                if (st.frame.lines) {
                    flushIfOverlaps(painter, r);
                    drawFrame(painter, st.frame, r);
                }
                break;
            }
            case ObjectKind::Picture:
                flushIfOverlaps(painter, r);
                if (st.fillColor.isValid())
                    painter.fillRect(r, st.fillColor);
                if (it.picture != PreparedPage::noPicture)
                    drawPicture(painter, pictures[it.picture], st, r);
                drawFrame(painter, st.frame, r);
                break;
            case ObjectKind::Line: {
                flushIfOverlaps(painter, r);
                QPen pen(st.frame.color, st.frame.width, penStyle(st.frame.style));
                painter.setPen(pen);
                QPointF a(it.x, it.y), b(it.x + it.w, it.y + it.h);
                if (!(st.flags & PreparedStyle::LineDiagonal)) {
                    if (std::fabs(it.w) >= std::fabs(it.h)) b.setY(a.y());
                    else b.setX(a.x());
                }
                painter.drawLine(a, b);
                break;
            }
            case ObjectKind::Shape: {
                flushIfOverlaps(painter, r);
                painter.setPen(st.frame.lines || true ? QPen(st.frame.color, st.frame.width, penStyle(st.frame.style)) : QPen(Qt::NoPen));
                painter.setBrush(st.fillColor.isValid() ? QBrush(st.fillColor) : QBrush(Qt::NoBrush));
                switch (st.shape) {
                case ShapeKind::RoundRectangle: painter.drawRoundedRect(r, 8, 8); break;
                case ShapeKind::Ellipse: painter.drawEllipse(r); break;
                case ShapeKind::Triangle:
                    painter.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
                    break;
                case ShapeKind::Diamond:
                    painter.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                                   QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
                    break;
                case ShapeKind::Diagonal1: painter.drawLine(r.bottomLeft(), r.topRight()); break;
                case ShapeKind::Diagonal2: painter.drawLine(r.topLeft(), r.bottomRight()); break;
                default: painter.drawRect(r); break;
                }
                // The brush is reset so that later frames and rectangles are not filled.
                painter.setBrush(Qt::NoBrush);
                break;
            }
            default: // a view the engine does not draw (a bar code, a rich text): an empty frame
                flushIfOverlaps(painter, r);
                painter.setPen(QPen(st.frame.color, 1));
                painter.drawRect(r);
                break;
            }
        }
        // Draws whatever is still queued before the painter state is restored.
        flush(painter);
        painter.restore();
    }
};

PagePainter::PagePainter() : d(std::make_unique<Private>()) {}
PagePainter::~PagePainter() = default;

void PagePainter::paint(const PreparedPage &page, QPainter &painter) { d->paint(page, painter); }

void PagePainter::setupPainter(QPainter &painter, const QSizeF &pageSize, const QRectF &target)
{
    // Example: a 816×1056 page into a 408×528 target scales by 0.5 on both axes; a page with no
    // size is only translated.
    painter.translate(target.topLeft());
    if (pageSize.width() > 0 && pageSize.height() > 0)
        painter.scale(target.width() / pageSize.width(), target.height() / pageSize.height());
}

double PagePainter::textWidth(const PreparedStyle &style, const QString &text)
{
    // Measured by TextMetrics directly, independent of the glyph caches.
    return TextMetrics::lineWidth(style, text);
}

} // namespace Zemv
