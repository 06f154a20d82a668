// Spike: the PDF writer layer alone, ours against cairo's PDF surface, on the
// master/detail lines of the benchmark database (every Sched row followed by
// its Task rows, 8-pt Liberation Sans, Letter pages). Both get the same
// glyphs and positions (from Qt's raw font) and the characters they stand
// for, so both PDFs extract as text; what differs is only the writer.
//
// usage: zemv_bench_pdfspike ours|cairo DB OUT.pdf     (time it from outside)

#include "report/paint/fontsubstitution.h"
#include "report/pdf/pdfglyphsink.h"
#include "report/pdf/pdfpaintdevice.h"

#include <QFile>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>

#include <cairo-pdf.h>
#include <cairo.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// These are the same 96-per-inch pixel page and margin as the floor benchmark, with a row pitch of
// 13.33.
constexpr double pageW = 816, pageH = 1056, margin = 48, pitch = 13.33;
// The seven edges bound six columns: column c runs from edges[c] to edges[c+1].
const double edges[] = {0, 66.67, 160, 293.33, 386.67, 540, 620};

// A Line is a run of glyph indexes with x offsets from the run's start, the text they stand for,
// and x0, the absolute start that put() sets.
struct Line {
    std::vector<quint32> glyphs;
    std::vector<float> x;
    QString text;
    double x0 = 0;
};

class Walker
{
public:
    explicit Walker(const QRawFont &font) : m_font(font) {}

    // Calls `page` for each new page and `line` for each placed cell.
    bool run(const char *dbPath, const std::function<void()> &page, const std::function<void(const Line &, double)> &cell)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(dbPath, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return false;
        sqlite3_stmt *sched = nullptr, *task = nullptr;
        // Sched and Task are both read in ascending id order, so the inner loop below can walk
        // Task alongside Sched as a merge.
        sqlite3_prepare_v2(db, "SELECT ItemID, Date, Start, Status, Customer, Hours FROM Sched ORDER BY ItemID", -1, &sched, nullptr);
        sqlite3_prepare_v2(db, "SELECT SchedID, Descr, Qty, Price FROM Task ORDER BY SchedID, LineNo", -1, &task, nullptr);
        // The Task cursor is primed with its first row before the Sched loop starts.
        bool haveTask = sqlite3_step(task) == SQLITE_ROW;
        // Starting y at pageH makes the first ensure() open a page, because pageH + pitch is
        // always past pageH - margin.
        double y = pageH;
        auto ensure = [&] {
            // A new page starts when the next row's bottom would pass 1008. For example, y=1000
            // gives 1013.33, which is past 1008, so y resets to the 48 margin.
            if (y + pitch > pageH - margin) {
                page();
                y = margin;
            }
        };
        auto put = [&](const QString &s, int col, bool right) {
            Line l = layout(s);
            // A run's width is the last glyph's offset plus that glyph's advance; an empty string
            // has width 0.
            const double w = l.x.empty() ? 0 : l.x.back() + m_font.advancesForGlyphIndexes({l.glyphs.back()}).value(0).x();
            // Right-aligned cells end 2 px inside the column's right edge, and left-aligned cells
            // start 2 px inside its left edge. The Hours column therefore ends at 48 + 620 - 2 =
            // 666.
            l.x0 = margin + (right ? edges[col + 1] - 2 - w : edges[col] + 2);
            // The baseline sits 10 px below the row's top.
            cell(l, y + 10);
        };
        while (sqlite3_step(sched) == SQLITE_ROW) {
            ensure();
            const qint64 id = sqlite3_column_int64(sched, 0);
            put(QString::number(id), 0, true);
            for (int c = 1; c < 5; ++c)
                put(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(sched, c))), c, false);
            put(QString::number(sqlite3_column_double(sched, 5), 'f', 2), 5, true);
            y += pitch;
            // Task rows with a SchedID at or below the current id are consumed. Only equal ids are
            // printed, so tasks whose id matches no Sched row are passed over without output.
            while (haveTask && sqlite3_column_int64(task, 0) <= id) {
                if (sqlite3_column_int64(task, 0) == id) {
                    ensure();
                    put(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(task, 1))), 1, false);
                    // Detail lines reuse columns 1 to 3: the description on the left, and the
                    // quantity and price aligned right.
                    put(QString::number(sqlite3_column_int(task, 2)), 2, true);
                    put(QString::number(sqlite3_column_double(task, 3), 'f', 2), 3, true);
                    y += pitch;
                }
                haveTask = sqlite3_step(task) == SQLITE_ROW;
            }
        }
        sqlite3_finalize(sched);
        sqlite3_finalize(task);
        sqlite3_close(db);
        return true;
    }

private:
    // Glyph x offsets are running sums of advances: advances 5 and 4 give offsets 0 and 5.
    Line layout(const QString &s)
    {
        Line l;
        l.text = s;
        const QList<quint32> g = m_font.glyphIndexesForString(s);
        const QList<QPointF> adv = m_font.advancesForGlyphIndexes(g);
        double x = 0;
        for (int i = 0; i < g.size(); ++i) {
            l.glyphs.push_back(g[i]);
            l.x.push_back(float(x));
            x += adv[i].x();
        }
        return l;
    }
    QRawFont m_font;
};

} // namespace

int main(int argc, char **argv)
{
    Zemv::FontSubstitution::useOwnFontConfig();
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: zemv_bench_pdfspike ours|cairo DB OUT.pdf\n");
        return 2;
    }
    const QString mode = QString::fromLatin1(argv[1]);
    const QFont font = Zemv::FontSubstitution::drawingFont(QFont(QStringLiteral("Arial"), 8));
    QRawFont raw = QRawFont::fromFont(font);
    // Setting the pixel size makes advances come out in pixels, the same unit as the page.
    raw.setPixelSize(font.pixelSize());
    Walker walker(raw);
    int pages = 0;
    if (mode == QLatin1String("ours")) {
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        Zemv::Pdf::PaintDevice device;
        device.open(&out, QSizeF(pageW, pageH));
        QPainter painter(&device);
        // drawGlyphLine is reached through the paint engine cast to a GlyphSink.
        auto *sink = dynamic_cast<Zemv::Pdf::GlyphSink *>(painter.paintEngine());
        const QColor black(Qt::black);
        // The device already holds a first page, so the first page callback only counts it; later
        // callbacks start a new page.
        walker.run(argv[2], [&] { if (pages++) device.newPage(QSizeF(pageW, pageH)); },
                   [&](const Line &l, double y) {
                       sink->drawGlyphLine(painter, raw, QPointF(l.x0, y), l.glyphs.data(), l.x.data(), l.text, black);
                   });
        painter.end();
        device.finish({}, {});
    } else {
        // Cairo's PDF surface is sized in points, so 816×1056 px × 0.75 gives 612×792 pt. The 0.75
        // scale then lets all drawing use pixel coordinates.
        cairo_surface_t *surface = cairo_pdf_surface_create(argv[3], pageW * 0.75, pageH * 0.75);
        cairo_t *cr = cairo_create(surface);
        cairo_scale(cr, 0.75, 0.75);
        cairo_select_font_face(cr, raw.familyName().toUtf8().constData(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // The font size is the raw font's pixel size, matching the scaled pixel coordinates.
        cairo_set_font_size(cr, raw.pixelSize());
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_text_cluster_t> clusters;
        walker.run(argv[2], [&] { if (pages++) cairo_show_page(cr); },
                   [&](const Line &l, double y) {
                       glyphs.clear();
                       clusters.clear();
                       for (size_t i = 0; i < l.glyphs.size(); ++i) {
                           glyphs.push_back({l.glyphs[i], l.x0 + l.x[i], y});
                           // Each cluster pairs one UTF-8 byte with one glyph, which matches the
                           // text only when every character is a single byte and maps to one
                           // glyph.
                           clusters.push_back({1, 1});
                       }
                       const QByteArray utf8 = l.text.toUtf8();
                       cairo_show_text_glyphs(cr, utf8.constData(), int(utf8.size()), glyphs.data(), int(glyphs.size()),
                                              clusters.data(), int(clusters.size()), cairo_text_cluster_flags_t(0));
                   });
        cairo_destroy(cr);
        // The surface is finished before its status is read, so errors from writing the file show
        // up in that check.
        cairo_surface_finish(surface);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            return 1;
        cairo_surface_destroy(surface);
    }
    // The page count lets the two modes' outputs be compared.
    std::printf("pages=%d\n", pages);
    return 0;
}
