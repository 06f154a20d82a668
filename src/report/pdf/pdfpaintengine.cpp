/*
 * Translates QPainter drawing into PDF content-stream operators appended to the document's content
 * buffer. updateState records the transform, pen, brush and clip. Each shape, line or image draw
 * first re-applies a changed clip and closes any open text object. It then writes only those
 * alpha, colour, width, dash, cap and join operators whose cached value differs. Shape coordinates
 * are mapped to device space before they are written, so paths need no cm. Text is shaped with
 * HarfBuzz per font-fallback run, spaces are optionally justified, and emitGlyphs keeps one BT
 * text object open across consecutive glyph runs.
 */
#include "pdfpaintdevice_p.h"

#include <algorithm>
#include <cmath>

namespace Zemv::Pdf {

// ---------------------------------------------------------------------------
// Engine implementation.

QByteArray &PaintEngine::out() { return m_doc->content; }

// Only the flagged parts are copied. Clip paths arrive in logical coordinates and are mapped by
// the transform current at this call, so a transform change in the same update has to be read
// first, as it is above.
void PaintEngine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags f = state.state();
    if (f & DirtyTransform)
        m_matrix = state.transform();
    if (f & DirtyPen)
        m_pen = state.pen();
    if (f & DirtyBrush)
        m_brush = state.brush();
    if (f & DirtyClipEnabled) {
        // Toggling the clip without a new path still needs the stream rewritten, since applyClip
        // is what drops or restores the clip.
        if (m_clipOn != state.isClipEnabled())
            m_clipDirty = true;
        m_clipOn = state.isClipEnabled();
    }
    if (f & (DirtyClipPath | DirtyClipRegion)) {
        QPainterPath p;
        if (f & DirtyClipPath)
            p = state.clipPath();
        else {
            // A region becomes a path of its rectangles, so both kinds share one mapping and one
            // way of combining.
            p.addRegion(state.clipRegion());
        }
        p = m_matrix.map(p);
        switch (state.clipOperation()) {
        case Qt::NoClip:
            m_clipOn = false;
            m_clip = QPainterPath();
            break;
        case Qt::ReplaceClip:
            m_clipOn = true;
            m_clip = p;
            break;
        case Qt::IntersectClip:
            // Intersecting while the clip is disabled starts from the new path alone rather than
            // from a stale m_clip.
            m_clip = m_clipOn ? m_clip.intersected(p) : p;
            m_clipOn = true;
            break;
        }
        m_clipDirty = true;
    }
}

// Does nothing unless updateState marked the clip changed. A PDF clip can only shrink within a
// saved state, so Q drops the old clip by restoring the saved state, and q saves it again before
// the new clip is set. q and Q are not allowed inside a text object, hence endText first;
// resetGraphicsState follows because the values the setters compare against belonged to the
// discarded state.
void PaintEngine::applyClip()
{
    if (!m_clipDirty)
        return;
    endText();
    out() += "Q q\n";
    resetGraphicsState();
    if (m_clipOn) {
        // An enabled but empty clip becomes a zero-size rectangle, so later drawing is clipped
        // away entirely instead of left unclipped.
        if (m_clip.isEmpty())
            out() += "0 0 0 0 re W n\n";
        else {
            appendPath(m_clip);
            // W or W* sets the clip from the path and n ends the path without painting it; the
            // path's fill rule picks even-odd or non-zero.
            out() += m_clip.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
        }
    }
    m_clipDirty = false;
}

QColor PaintEngine::brushColor() const
{
    // Gradients are not written as shadings here.
    if (const QGradient *g = m_brush.gradient(); g && !g->stops().isEmpty())
        return g->stops().first().second; // a flat fill in the gradient's first colour
    return m_brush.color();
}

// Alpha goes through a named graphics-state resource from the document; fill and stroke are
// compared together, so a change in either writes a single gs.
void PaintEngine::setAlpha(int fill, int stroke)
{
    if (fill == m_fillAlpha && stroke == m_strokeAlpha)
        return;
    out() += '/' + m_doc->alphaState(fill, stroke) + " gs\n";
    m_fillAlpha = fill;
    m_strokeAlpha = stroke;
}

void PaintEngine::setFill(const QColor &c)
{
    const Rgb rgb = rgbOf(c);
    if (!(rgb == m_fill)) {
        appendColor(out(), rgb, "rg");
        m_fill = rgb;
    }
}

void PaintEngine::setStroke(const QPen &pen)
{
    const Rgb rgb = rgbOf(pen.color());
    if (!(rgb == m_stroke)) {
        appendColor(out(), rgb, "RG");
        m_stroke = rgb;
    }
    // Shape coordinates are written already transformed, so the pen width is scaled by the square
    // root of the transform's determinant, its mean scale: a uniform 2x scale has determinant 4,
    // turning width 1.5 into 3.
    const double scale = std::sqrt(std::fabs(m_matrix.determinant()));
    double w = pen.widthF();
    // Cosmetic pens keep their width in device units, and a zero or negative width draws as 1.
    if (pen.isCosmetic() || w <= 0)
        w = w <= 0 ? 1 : w; // device units
    else
        w *= scale;
    if (std::fabs(w - m_lineWidth) > 1e-4) {
        ObjectWriter::appendNumber(out(), w);
        out() += " w\n";
        m_lineWidth = w;
    }
    QList<qreal> dash;
    if (pen.style() != Qt::SolidLine) {
        // Qt dash lengths are multiples of the pen width, so they are converted with the same
        // scaled width, floored at 1 so hairline pens still dash visibly. A solid pen yields an
        // empty array, which clears any dash.
        const double unit = std::max(1.0, pen.widthF() * (pen.isCosmetic() ? 1 : scale));
        for (qreal v : pen.dashPattern())
            dash.append(v * unit);
    }
    if (dash != m_dash) {
        out() += '[';
        for (qreal v : dash) {
            ObjectWriter::appendNumber(out(), v);
            out() += ' ';
        }
        out() += "] 0 d\n";
        m_dash = dash;
    }
    // PDF cap codes are 0 butt, 1 round and 2 projecting square; any other Qt cap style writes 0.
    const int cap = pen.capStyle() == Qt::RoundCap ? 1 : pen.capStyle() == Qt::SquareCap ? 2 : 0;
    if (cap != m_cap) {
        out() += QByteArray::number(cap) + " J\n";
        m_cap = cap;
    }
    // PDF join codes are 0 miter, 1 round and 2 bevel; Qt's other join styles write 0.
    const int join = pen.joinStyle() == Qt::RoundJoin ? 1 : pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
    if (join != m_join) {
        out() += QByteArray::number(join) + " j\n";
        m_join = join;
    }
}

// Coordinates are written as given, so callers pass paths already mapped to device space. No h is
// written; a closed Qt subpath ends in an ordinary line back to its start.
void PaintEngine::appendPath(const QPainterPath &path)
{
    QByteArray &o = out();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        auto pt = [&](const QPainterPath::Element &p) {
            ObjectWriter::appendNumber(o, p.x);
            o += ' ';
            ObjectWriter::appendNumber(o, p.y);
            o += ' ';
        };
        switch (e.type) {
        case QPainterPath::MoveToElement:
            pt(e);
            o += "m\n";
            break;
        case QPainterPath::LineToElement:
            pt(e);
            o += "l\n";
            break;
        // A curve is one CurveToElement followed by two CurveToDataElements; the three points are
        // read together and the data elements skipped.
        case QPainterPath::CurveToElement:
            pt(e);
            pt(path.elementAt(i + 1));
            pt(path.elementAt(i + 2));
            o += "c\n";
            i += 2;
            break;
        default:
            break;
        }
    }
}

// applyClip may restore a saved state and reset the caches, so it runs before any setter; path
// operators are not allowed inside a text object, hence endText. The channel not being painted
// keeps its current alpha, so no gs is written for it.
void PaintEngine::beginShape(bool fill, bool stroke)
{
    applyClip();
    endText();
    setAlpha(fill ? brushColor().alpha() : m_fillAlpha, stroke ? m_pen.color().alpha() : m_strokeAlpha);
    if (fill)
        setFill(brushColor());
    if (stroke)
        setStroke(m_pen);
}

void PaintEngine::paintPath(const QPainterPath &logical, bool fill, bool stroke)
{
    // While drawGlyphLine is only syncing QPainter's state, nothing is painted.
    if (m_syncOnly || (!fill && !stroke) || logical.isEmpty())
        return;
    beginShape(fill, stroke);
    appendPath(m_matrix.map(logical));
    // The fill rule selects the starred even-odd operators B* and f*.
    const bool evenOdd = logical.fillRule() == Qt::OddEvenFill;
    if (fill && stroke)
        out() += evenOdd ? "B*\n" : "B\n";
    else if (fill)
        out() += evenOdd ? "f*\n" : "f\n";
    else
        out() += "S\n";
}

void PaintEngine::drawPath(const QPainterPath &path) { paintPath(path, hasFill(), hasStroke()); }

void PaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    // A single point or none draws nothing. Polylines stay open and are never filled; polygons are
    // closed and take their fill rule from the draw mode.
    if (count < 2)
        return;
    QPainterPath p;
    p.moveTo(points[0]);
    for (int i = 1; i < count; ++i)
        p.lineTo(points[i]);
    if (mode == PolylineMode) {
        paintPath(p, false, hasStroke());
        return;
    }
    p.closeSubpath();
    p.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    paintPath(p, hasFill(), hasStroke());
}

void PaintEngine::drawLines(const QLineF *lines, int count)
{
    // Only the stroke alpha and stroke settings are touched; all segments go into one path stroked
    // once.
    if (m_syncOnly || !hasStroke() || count <= 0)
        return;
    applyClip();
    endText();
    setAlpha(m_fillAlpha, m_pen.color().alpha());
    setStroke(m_pen);
    QByteArray &o = out();
    for (int i = 0; i < count; ++i) {
        const QPointF a = m_matrix.map(lines[i].p1()), b = m_matrix.map(lines[i].p2());
        ObjectWriter::appendNumber(o, a.x());
        o += ' ';
        ObjectWriter::appendNumber(o, a.y());
        o += " m ";
        ObjectWriter::appendNumber(o, b.x());
        o += ' ';
        ObjectWriter::appendNumber(o, b.y());
        o += " l\n";
    }
    o += "S\n";
}

void PaintEngine::drawRects(const QRectF *rects, int count)
{
    if (m_syncOnly || count <= 0)
        return;
    const bool fill = hasFill(), stroke = hasStroke();
    if (!fill && !stroke)
        return;
    // Scale-and-translate keeps rectangles axis-aligned, so mapRect is exact and re can be used; a
    // rotation or shear would make parallelograms, so those go through the path route.
    if (m_matrix.type() > QTransform::TxScale) {
        QPainterPath p;
        for (int i = 0; i < count; ++i)
            p.addRect(rects[i]);
        paintPath(p, fill, stroke);
        return;
    }
    beginShape(fill, stroke);
    QByteArray &o = out();
    for (int i = 0; i < count; ++i) {
        const QRectF r = m_matrix.mapRect(rects[i]);
        ObjectWriter::appendNumber(o, r.x());
        o += ' ';
        ObjectWriter::appendNumber(o, r.y());
        o += ' ';
        ObjectWriter::appendNumber(o, r.width());
        o += ' ';
        ObjectWriter::appendNumber(o, r.height());
        o += " re\n";
    }
    o += fill && stroke ? "B\n" : fill ? "f\n" : "S\n";
}

void PaintEngine::drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr)
{
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void PaintEngine::drawImage(const QRectF &r, const QImage &img, const QRectF &sr, Qt::ImageConversionFlags)
{
    if (m_syncOnly || img.isNull() || r.isEmpty())
        return;
    applyClip();
    endText();
    QImage part = img;
    // The source rectangle is rounded out to whole pixels; when it covers the whole image, the
    // image is registered as is.
    if (sr.isValid() && sr.toAlignedRect() != img.rect())
        part = img.copy(sr.toAlignedRect()); // a piece is a picture of its own
    const QByteArray name = m_doc->image(part);
    // The unit square of the image to the target rectangle (image rows run
    // upwards in PDF; the page's y axis runs downwards).
    const QTransform u = QTransform(r.width(), 0, 0, -r.height(), r.x(), r.y() + r.height()) * m_matrix;
    // u sends the unit square's (0,0) to r's bottom-left (x, y+h) and (1,1) to its top-right (x+w,
    // y), then applies the painter transform; q and Q keep this cm from affecting later drawing.
    QByteArray &o = out();
    o += "q ";
    for (double v : {u.m11(), u.m12(), u.m21(), u.m22(), u.dx(), u.dy()}) {
        ObjectWriter::appendNumber(o, v);
        o += ' ';
    }
    o += "cm /" + name + " Do Q\n";
}

// Writes one run of glyphs in a single font as a TJ array; x holds each glyph's pixel offset from
// the run's start, and origin is mapped by t. The text object is left open so the next run
// continues it.
void PaintEngine::emitGlyphs(EmbeddedFont *font, double size, const QTransform &t, const QPointF &origin,
                             const quint32 *glyphs, const double *x, int n, const QColor &color)
{
    if (n <= 0 || size <= 0)
        return;
    applyClip();
    setAlpha(color.alpha(), m_strokeAlpha);
    QByteArray &o = out();
    if (!m_inText) {
        o += "BT\n";
        m_inText = true;
        m_lineSet = false;
        // Clearing the cached font forces a Tf after every fresh BT.
        m_textFont = nullptr;
    }
    setFill(color);
    if (font != m_textFont || size != m_textSize) {
        o += '/' + font->resourceName() + ' ';
        ObjectWriter::appendNumber(o, size);
        o += " Tf\n";
        m_textFont = font;
        m_textSize = size;
    }
    const QPointF p = t.map(origin);
    // Td is used only for pure translations, since it moves in the text matrix's space, which a
    // scale or rotation would distort; m_lineSet records whether the last Tm was such a
    // translation.
    if (t.type() <= QTransform::TxTranslate && m_lineSet) {
        // Relative move from the last line start (text space has y upwards).
        ObjectWriter::appendNumber(o, p.x() - m_line.x());
        o += ' ';
        ObjectWriter::appendNumber(o, m_line.y() - p.y());
        o += " Td";
        m_line = p;
    } else {
        // Negating the second column flips text space so glyphs stand upright on a page whose y
        // axis runs downwards.
        for (double v : {t.m11(), t.m12(), -t.m21(), -t.m22(), p.x(), p.y()}) {
            ObjectWriter::appendNumber(o, v);
            o += ' ';
        }
        o += "Tm";
        m_lineSet = t.type() <= QTransform::TxTranslate;
        m_line = p;
    }
    // One TJ array: a position only where a glyph would land more than a
    // tenth of a pixel (at least half a thousandth of an em) off its place
    // after the previous one's width. Layout advances are kept in 64ths of a
    // pixel, so they differ from the font's widths a little on almost every
    // glyph: following each difference would put a number between any two
    // glyphs and move nothing visibly. The drift never grows past the
    // tolerance, so a run still ends where the layout measured it.
    o += "[(";
    // Both values are in thousandths of an em: at 10 px the tolerance is 10 units, a tenth of a
    // pixel; above 200 px the 0.5 floor takes over.
    const double tolerance = std::max(0.5, 100.0 / size);
    const double unitsPerPixel = 1000.0 / size;
    double pen = 0; // in thousandths of an em from the run's start
    for (int i = 0; i < n; ++i) {
        // adj is how far the pen is ahead of where the layout puts the glyph. A TJ number moves
        // the next glyph left by that many thousandths, so it is written unchanged and taken off
        // pen. At 10 px, a first glyph 500 units wide and a second at 5.2 px (520 units) give adj
        // -20, so -20 is written and pen becomes 520.
        const double adj = pen - x[i] * unitsPerPixel;
        if (std::fabs(adj) >= tolerance) {
            // Rounding to tenths keeps numbers short; pen follows the rounded value, so rounding
            // error does not accumulate.
            const double rounded = std::round(adj * 10) / 10;
            o += ')';
            ObjectWriter::appendNumber(o, rounded);
            o += '(';
            pen -= rounded;
        }
        appendGlyph(o, glyphs[i]);
        pen += font->widthUnits(glyphs[i]);
    }
    o += ")]TJ\n";
}

void PaintEngine::drawGlyphLine(QPainter &painter, const QRawFont &raw, const QPointF &origin, const quint32 *glyphs,
                                const float *x, QStringView text, const QColor &color)
{
    // QPainter passes its state (transform, clip) to the engine when it draws:
    // a draw that paints nothing brings the engine up to date.
    m_syncOnly = true;
    const QRectF none(0, 0, 0, 0);
    painter.drawRects(&none, 1);
    m_syncOnly = false;
    EmbeddedFont *font = m_doc->font(raw);
    // A face the document cannot embed draws nothing.
    if (!font)
        return;
    // Buffers are reused across calls on each thread; emitGlyphs only reads them during this call.
    thread_local std::vector<quint32> g;
    thread_local std::vector<double> pos;
    g.clear();
    pos.clear();
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        // Glyph 0 is skipped; glyphs, x and text are indexed together, one glyph per UTF-16 unit.
        if (glyphs[i] == 0)
            continue;
        font->use(glyphs[i], char32_t(text[i].unicode()));
        g.push_back(glyphs[i]);
        pos.push_back(x[i]);
    }
    emitGlyphs(font, raw.pixelSize(), painter.combinedTransform(), origin, g.data(), pos.data(), int(g.size()), color);
}

const PaintEngine::FontChain &PaintEngine::chainFor(const QFont &font)
{
    // QFont::key covers size and style, so each differently sized or styled font gets its own
    // cached chain.
    const QString key = font.families().join(QLatin1Char(',')) + QLatin1Char('|') + font.key();
    auto it = m_chains.find(key);
    if (it != m_chains.end())
        return it->second;
    FontChain chain;
    QStringList families = font.families();
    if (families.isEmpty())
        families.append(font.family());
    for (const QString &fam : std::as_const(families)) {
        QFont f = font;
        f.setFamilies({fam});
        QRawFont raw = QRawFont::fromFont(f);
        if (!raw.isValid())
            continue;
        // Different requested families can resolve to the same installed face, so a face is kept
        // only once, compared by family and style name.
        bool seen = false;
        for (const QRawFont &r : chain.raws)
            seen = seen || (r.familyName() == raw.familyName() && r.styleName() == raw.styleName());
        if (!seen)
            chain.raws.push_back(raw);
    }
    // If no listed family gives a valid raw font, the font as a whole is tried; an empty chain
    // makes drawTextItem draw nothing.
    if (chain.raws.empty()) {
        QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid())
            chain.raws.push_back(raw);
    }
    return m_chains.emplace(key, std::move(chain)).first->second;
}

void PaintEngine::drawTextItem(const QPointF &p, const QTextItem &ti)
{
    const QString text = ti.text();
    if (m_syncOnly || text.isEmpty() || m_pen.style() == Qt::NoPen)
        return;
    const QFont qfont = ti.font();
    const FontChain &chain = chainFor(qfont);
    if (chain.raws.empty())
        return;
    // Point sizes are converted at 96 dpi: 12 pt gives 16 px.
    const double px = qfont.pixelSize() > 0 ? qfont.pixelSize() : qfont.pointSizeF() * 96.0 / 72.0;
    const bool rtl = ti.renderFlags() & QTextItem::RightToLeft;
    // Runs of characters by the first face of the chain that has them.
    struct Run {
        int face, start, end;
    };
    std::vector<Run> runs;
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        char32_t c = text[i].unicode();
        int len = 1;
        if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        int face = 0;
        // A character that no face supports goes to face 0.
        if (!QChar::isSpace(c) && QChar::category(c) != QChar::Mark_NonSpacing) {
            for (size_t k = 0; k < chain.raws.size(); ++k)
                if (chain.raws[k].supportsCharacter(c)) {
                    face = int(k);
                    break;
                }
        } else if (!runs.empty())
            face = runs.back().face; // spaces and marks stay with what they follow
        // Adjacent characters on the same face join one run; surrogate pairs advance i by two, so
        // run bounds stay UTF-16 indices.
        if (!runs.empty() && runs.back().face == face && runs.back().end == i)
            runs.back().end = i + len;
        else
            runs.push_back({face, i, i + len});
        i += len;
    }
    // Reversing the runs lets penX advance left to right across them; each run is also shaped
    // right to left below.
    if (rtl)
        std::reverse(runs.begin(), runs.end());
    // Shaped with the faces' own tables; ligatures off so every glyph stays
    // one character of the text (kerning off: widths as preparation measured).
    static const hb_feature_t features[] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}, {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
        {HB_TAG('d', 'l', 'i', 'g'), 0, 0, ~0u}, {HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u}};
    struct Placed {
        EmbeddedFont *font;
        std::vector<quint32> glyphs;
        std::vector<double> x;
    };
    std::vector<Placed> placed;
    double penX = 0;
    int spaces = 0;
    std::vector<std::pair<size_t, size_t>> spaceGlyphs; // (run, glyph) of spaces, for justification
    hb_buffer_t *buf = hb_buffer_create();
    for (const Run &r : runs) {
        EmbeddedFont *font = m_doc->font(chain.raws[size_t(r.face)]);
        if (!font)
            continue;
        hb_buffer_clear_contents(buf);
        // The whole text is passed as context but only the run's range is shaped, so cluster
        // values are UTF-16 indices into text.
        hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t *>(text.utf16()), n, unsigned(r.start),
                            r.end - r.start);
        hb_buffer_guess_segment_properties(buf);
        if (rtl)
            hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
        hb_shape(font->hbFont(), buf, features, 4);
        unsigned count = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buf, &count);
        // k converts font units to pixels: at 16 px on a 2048-unit em it is 0.0078125.
        const double k = px / font->unitsPerEm();
        Placed pl{font, {}, {}};
        for (unsigned i = 0; i < count; ++i) {
            // The characters of a cluster go with its first glyph.
            const unsigned c = info[i].cluster;
            // next is the smallest later cluster in the run, or the run's end, so text from c up
            // to next holds the cluster's characters; only the cluster's first glyph gets them.
            unsigned next = unsigned(r.end);
            for (unsigned j = 0; j < count; ++j)
                if (info[j].cluster > c && info[j].cluster < next)
                    next = info[j].cluster;
            const bool firstOfCluster = i == 0 || info[i - 1].cluster != c;
            // A missing glyph on a space is dropped, but its advance below still counts, so the
            // gap remains.
            if (info[i].codepoint != 0 || c >= unsigned(n) || !QChar::isSpace(text[int(c)].unicode())) {
                if (firstOfCluster)
                    font->use(info[i].codepoint, text.mid(int(c), int(next - c)));
                else
                    font->use(info[i].codepoint, QString());
                // Only U+0020 takes justification space; spaceGlyphs records its position in the
                // same order glyphs are laid out.
                if (c < unsigned(n) && text[int(c)] == QLatin1Char(' ')) {
                    ++spaces;
                    spaceGlyphs.emplace_back(placed.size(), pl.glyphs.size());
                }
                pl.glyphs.push_back(info[i].codepoint);
                pl.x.push_back(penX + pos[i].x_offset * k);
            }
            penX += pos[i].x_advance * k;
        }
        placed.push_back(std::move(pl));
    }
    hb_buffer_destroy(buf);
    // Justified lines are wider than their glyphs: the difference goes to the spaces.
    const double extra = ti.width() - penX;
    // Each glyph after the k-th space moves right by k shares: width 100, glyphs spanning 94 and
    // three spaces give 2 each, so glyphs after the first space move 2, after the second 4, after
    // the third 6. Differences of 0.05 px or less are left alone.
    if (spaces > 0 && std::fabs(extra) > 0.05) {
        const double per = extra / spaces;
        size_t s = 0;
        double shift = 0;
        for (size_t ri = 0; ri < placed.size(); ++ri)
            for (size_t gi = 0; gi < placed[ri].glyphs.size(); ++gi) {
                placed[ri].x[gi] += shift;
                if (s < spaceGlyphs.size() && spaceGlyphs[s] == std::make_pair(ri, gi)) {
                    shift += per;
                    ++s;
                }
            }
    }
    for (const Placed &pl : placed) {
        if (pl.glyphs.empty())
            continue;
        // Each run from its first glyph, so a face change moves by Tm/Td only.
        const double x0 = pl.x.front();
        std::vector<double> rel(pl.x.size());
        for (size_t i = 0; i < pl.x.size(); ++i)
            rel[i] = pl.x[i] - x0;
        emitGlyphs(pl.font, px, m_matrix, QPointF(p.x() + x0, p.y()), pl.glyphs.data(), rel.data(),
                   int(pl.glyphs.size()), m_pen.color());
    }
}

} // namespace Zemv::Pdf
