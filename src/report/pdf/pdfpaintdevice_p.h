#pragma once

// What the PDF paint device and its paint engine share: the unit and colour
// helpers, the engine class and the document state behind the device.

#include "pdfpaintdevice.h"

#include "pdffont.h"
#include "pdfglyphsink.h"
#include "pdfobjectwriter.h"

#include <hb.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextItem>

#include <cmath>
#include <map>
#include <unordered_map>


namespace Zemv::Pdf {

constexpr double ptPerUnit = 72.0 / 96.0;

// Page sides in whole points, as page sizes are named (A4 595 x 842): the
// paper sizes in millimetres land within half a point of them.
inline double mediaBox(double units)
{
    return std::max(1.0, std::round(units * ptPerUnit));
}

inline void appendGlyph(QByteArray &out, quint32 g)
{
    const char b[2] = {char((g >> 8) & 0xff), char(g & 0xff)};
    for (char c : b) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        if (c == '\r') {
            out += "\\r";
            continue;
        }
        out += c;
    }
}

struct Rgb {
    int r = -1, g = -1, b = -1;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

inline Rgb rgbOf(const QColor &c)
{
    const QColor s = c.toRgb();
    return Rgb{s.red(), s.green(), s.blue()};
}

inline void appendColor(QByteArray &out, const Rgb &c, const char *op)
{
    auto comp = [&](int v) {
        ObjectWriter::appendNumber(out, v / 255.0);
        out += ' ';
    };
    if (c.r == c.g && c.g == c.b) {
        comp(c.r);
        out += op[0] == 'r' ? "g" : "G"; // gray is shorter
    } else {
        comp(c.r);
        comp(c.g);
        comp(c.b);
        out += op;
    }
    out += '\n';
}

// Colour components of a baseline or progressive JPEG (from its frame
// header); 0 when the data is no JPEG readers can take as it is.
inline int jpegComponents(const QByteArray &jpeg)
{
    const auto *d = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || d[0] != 0xff || d[1] != 0xd8)
        return 0;
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xff)
            return 0;
        const uchar marker = d[i + 1];
        if (marker == 0xff) {
            ++i;
            continue;
        }
        const int len = (d[i + 2] << 8) | d[i + 3];
        if ((marker >= 0xc0 && marker <= 0xc2) && i + 9 < n)
            return d[i + 9];
        if (marker == 0xd9 || marker == 0xda)
            return 0;
        i += 2 + len;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The engine: QPainter's calls as content stream operators.

class PaintEngine : public QPaintEngine, public GlyphSink
{
public:
    explicit PaintEngine(PaintDevice::Private *doc)
        : QPaintEngine(QPaintEngine::AllFeatures
                       & ~(QPaintEngine::PorterDuff | QPaintEngine::PerspectiveTransform
                           | QPaintEngine::ObjectBoundingModeGradients | QPaintEngine::ConicalGradientFill)),
          m_doc(doc)
    {
    }

    bool begin(QPaintDevice *) override
    {
        setActive(true);
        return true;
    }
    bool end() override
    {
        setActive(false);
        return true;
    }
    Type type() const override { return Type(QPaintEngine::User + 37); }

    void updateState(const QPaintEngineState &state) override;
    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawLines(const QLineF *lines, int count) override;
    void drawRects(const QRectF *rects, int count) override;
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override;
    void drawImage(const QRectF &r, const QImage &img, const QRectF &sr, Qt::ImageConversionFlags) override;
    void drawTextItem(const QPointF &p, const QTextItem &ti) override;
    void drawGlyphLine(QPainter &painter, const QRawFont &font, const QPointF &origin, const quint32 *glyphs,
                       const float *x, QStringView text, const QColor &color) override;

    // A new page's stream starts: nothing of the graphics state is set yet.
    void pageStarted()
    {
        resetGraphicsState();
        m_clipDirty = m_clipOn;
    }
    void pageEnding()
    {
        endText();
    }

private:
    QByteArray &out();
    void resetGraphicsState()
    {
        m_fill = Rgb{0, 0, 0};
        m_stroke = Rgb{0, 0, 0};
        m_fillAlpha = m_strokeAlpha = 255;
        m_lineWidth = 1 / ptPerUnit; // PDF's default 1 pt in layout units
        m_dash.clear();
        m_cap = 0;
        m_join = 0;
        m_inText = false;
        m_textFont = nullptr;
    }
    void endText()
    {
        if (m_inText) {
            out() += "ET\n";
            m_inText = false;
        }
    }
    void applyClip();
    void setFill(const QColor &c);
    void setStroke(const QPen &pen);
    void setAlpha(int fill, int stroke);
    bool hasStroke() const { return m_pen.style() != Qt::NoPen && m_pen.color().alpha() > 0; }
    bool hasFill() const { return m_brush.style() != Qt::NoBrush && brushColor().alpha() > 0; }
    QColor brushColor() const;
    void appendPath(const QPainterPath &path);
    // Clip, colours, opacity and line style for a fill and/or a stroke.
    void beginShape(bool fill, bool stroke);
    void paintPath(const QPainterPath &path, bool fill, bool stroke);
    void emitGlyphs(EmbeddedFont *font, double size, const QTransform &t, const QPointF &origin,
                    const quint32 *glyphs, const double *x, int n, const QColor &color);
    struct FontChain {
        std::vector<QRawFont> raws;
    };
    const FontChain &chainFor(const QFont &font);

    PaintDevice::Private *m_doc;
    QTransform m_matrix;
    QPen m_pen;
    QBrush m_brush;
    QPainterPath m_clip; // device coordinates
    bool m_clipOn = false, m_clipDirty = false;
    bool m_syncOnly = false;
    // What the stream has set since the last "q".
    Rgb m_fill, m_stroke;
    int m_fillAlpha = 255, m_strokeAlpha = 255;
    double m_lineWidth = 1;
    QList<qreal> m_dash;
    int m_cap = 0, m_join = 0;
    bool m_inText = false;
    EmbeddedFont *m_textFont = nullptr;
    double m_textSize = 0;
    bool m_lineSet = false; // a line origin for Td exists in this text object
    QPointF m_line;
    std::unordered_map<QString, FontChain> m_chains;
};

// ---------------------------------------------------------------------------
// The document: objects, pages, shared resources.

struct PaintDevice::Private {
    std::unique_ptr<ObjectWriter> writer;
    std::unique_ptr<PaintEngine> engine;
    QByteArray content;
    QSizeF pageSize{816, 1056};
    bool pageOpen = false;
    int catalog = 0, pages = 0, resources = 0;
    std::vector<int> pageObjects;
    std::vector<double> pageHeights;
    // Fonts by face (family, style, weight): one PDF font per face.
    std::map<QString, std::unique_ptr<EmbeddedFont>> fonts;
    std::vector<EmbeddedFont *> fontOrder;
    std::unordered_map<qint64, QByteArray> images; // cache key -> resource name
    QByteArray imageResources;                    // "/Im1 5 0 R ..."
    std::map<std::pair<int, int>, QByteArray> alphaStates;
    QByteArray alphaResources;
    QString error;

    // The raw fonts met so far with their PDF font: a page draws a few
    // styles thousands of times, and QRawFont compares by its font engine,
    // so the face's name key is built once per raw font, not per text.
    std::vector<std::pair<QRawFont, EmbeddedFont *>> fontsByRaw;

    EmbeddedFont *font(const QRawFont &raw)
    {
        for (const auto &[known, embedded] : fontsByRaw)
            if (known == raw)
                return embedded;
        EmbeddedFont *found = fontForFace(raw);
        if (fontsByRaw.size() < 64)
            fontsByRaw.emplace_back(raw, found);
        return found;
    }

    EmbeddedFont *fontForFace(const QRawFont &raw)
    {
        const QString key = raw.familyName() + QLatin1Char('|') + raw.styleName() + QLatin1Char('|')
                            + QString::number(raw.weight()) + QLatin1Char('|') + QString::number(int(raw.style()));
        auto it = fonts.find(key);
        if (it != fonts.end())
            return it->second->isValid() ? it->second.get() : nullptr;
        auto f = std::make_unique<EmbeddedFont>(raw, writer->reserve(),
                                                "F" + QByteArray::number(qulonglong(fontOrder.size() + 1)));
        EmbeddedFont *p = f.get();
        fonts.emplace(key, std::move(f));
        if (!p->isValid())
            return nullptr;
        fontOrder.push_back(p);
        return p;
    }

    QByteArray image(const QImage &img);
    QByteArray alphaState(int fill, int stroke)
    {
        auto it = alphaStates.find({fill, stroke});
        if (it != alphaStates.end())
            return it->second;
        const QByteArray name = "GA" + QByteArray::number(qulonglong(alphaStates.size() + 1));
        const int obj = writer->reserve();
        writer->writeObject(obj, "<< /Type /ExtGState /ca " + ObjectWriter::number(fill / 255.0) + " /CA "
                                     + ObjectWriter::number(stroke / 255.0) + " >>");
        alphaResources += '/' + name + ' ' + ObjectWriter::ref(obj) + ' ';
        alphaStates.emplace(std::make_pair(fill, stroke), name);
        return name;
    }

    void startPage(const QSizeF &size)
    {
        pageSize = size;
        content.clear();
        // Layout units, y downwards, as QPainter draws.
        content += ObjectWriter::number(ptPerUnit) + " 0 0 " + ObjectWriter::number(-ptPerUnit) + " 0 "
                   + ObjectWriter::number(mediaBox(size.height())) + " cm\nq\n";
        pageOpen = true;
        engine->pageStarted();
    }

    void endPage()
    {
        if (!pageOpen)
            return;
        engine->pageEnding();
        content += "Q\n";
        const int page = writer->reserve();
        const int stream = writer->reserve();
        writer->writeStream(stream, {}, content);
        writer->writeObject(page, "<< /Type /Page /Parent " + ObjectWriter::ref(pages) + " /MediaBox [0 0 "
                                      + ObjectWriter::number(mediaBox(pageSize.width())) + ' '
                                      + ObjectWriter::number(mediaBox(pageSize.height())) + "] /Resources "
                                      + ObjectWriter::ref(resources) + " /Contents " + ObjectWriter::ref(stream)
                                      + " >>");
        pageObjects.push_back(page);
        pageHeights.push_back(pageSize.height());
        // The next page starts from a small buffer again.
        if (content.capacity() > (1 << 20))
            content = QByteArray();
        else
            content.clear();
        pageOpen = false;
    }

    void writeOutline(const QList<OutlineEntry> &items, int parent, int *count, int *first, int *last);
};

} // namespace Zemv::Pdf
