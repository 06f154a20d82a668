/*
 * Turns a chart component's stored settings into a picture. ChartObject::create decodes the hex
 * PropData attribute into a ChartData template (title, legend, 3-D view, background). It adds one
 * Source per drawable series, either fixed value lists or compiled expressions bound to a data
 * set, and reports every series it leaves out through skipped. collect refills the template's
 * labels and values on each print, walking bound data sets and putting their cursor back, then
 * applies sort and top-N. picture hashes those values and renders a new image with ChartPainter
 * only for values not seen before. ChartPainter::paint draws a lone pie, or bars, lines, areas and
 * points on one pair of axes, with an optional legend.
 */
#include "chartobject_p.h"

#include "dataset.h"
#include "delphistream_p.h"
#include "evaluationscope_p.h"
#include "fillstyle.h"
#include "preparedreport.h"
#include "report.h"
#include "reportpage.h"
#include "band.h"
#include "textobject.h"

#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Zemv {

namespace {

// A chart draws at most this many points per series: a data set of millions
// of rows would otherwise make a picture nobody can read, slowly.
constexpr int MaxPoints = 5000;

// Numeric character references are decoded first, then the five named entities.
QString unescapeXml(QString s)
{
    // Group 1 holds the x marking hexadecimal, group 2 the digits. A decimal reference holding hex
    // letters fails to parse and is dropped, as are 0 and values past the Unicode range.
    static const QRegularExpression num(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString out;
    qsizetype last = 0;
    auto it = num.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        bool ok = false;
        const uint cp = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && cp > 0 && cp < 0x110000)
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // &amp; is replaced last so that a written "&amp;lt;" ends as "&lt;" and not as "<".
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

// The attributes of one series' data description (name="value" pairs).
QHash<QString, QString> seriesAttributes(const QString &text)
{
    // Keys are lowercased, so callers look up lowercase names. A later duplicate key replaces an
    // earlier one, and a value cannot hold a raw double quote.
    static const QRegularExpression re(QStringLiteral("([A-Za-z0-9_]+)=\"([^\"]*)\""));
    QHash<QString, QString> out;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out.insert(m.captured(1).toLower(), unescapeXml(m.captured(2)));
    }
    return out;
}

// Class names match in any letter case, and several map to the same kind. On false, *kind is left
// untouched.
bool seriesKind(const QString &cls, ChartSeries::Kind *kind)
{
    static const std::pair<const char *, ChartSeries::Kind> kinds[] = {
        {"TBarSeries", ChartSeries::Bar},          {"THorizBarSeries", ChartSeries::HorizontalBar},
        {"TLineSeries", ChartSeries::Line},        {"TFastLineSeries", ChartSeries::Line},
        {"THorizLineSeries", ChartSeries::Line},   {"TAreaSeries", ChartSeries::Area},
        {"TPointSeries", ChartSeries::Point},      {"TPieSeries", ChartSeries::Pie},
        {"TDonutSeries", ChartSeries::Pie}};
    for (const auto &k : kinds)
        if (cls.compare(QLatin1String(k.first), Qt::CaseInsensitive) == 0) {
            *kind = k.second;
            return true;
        }
    return false;
}

// Returns an invalid color for an absent value, which callers read as "not set". Integers and
// names go through the two different converters.
QColor variantColor(const QVariant &v)
{
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::LongLong)
        return colorFromDelphi(v.toLongLong());
    return FillStyle::delphiColor(v.toString());
}

// A string list, such as title lines, is joined with newlines; anything else is taken as plain
// text.
QString joinStrings(const QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList lines;
        for (const QVariant &x : v.toList())
            lines.append(x.toString());
        return lines.join(QLatin1Char('\n'));
    }
    return v.toString();
}

// Whole numbers below 1e15 print without a fraction, so 3.0 gives "3". Others keep six significant
// digits, so 2.5 gives "2.5".
QString numberText(double v)
{
    if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15)
        return QString::number(qint64(std::round(v)));
    return QString::number(v, 'g', 6);
}

// Aims at about five grid steps of 1, 2 or 5 times a power of ten. For example, range 37 gives raw
// 7.4 and step 10; range 0.8 gives raw 0.16 and step 0.2.
double niceStep(double range)
{
    if (range <= 0)
        return 1;
    const double raw = range / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * mag;
}

} // namespace

// Indexes past the end of the table wrap round to its start, so any series count gets a color.
QColor ChartPainter::paletteColor(int index)
{
    static const QRgb palette[] = {0xff0000, 0x008000, 0xffff00, 0x0000ff, 0x808080, 0xff00ff, 0x008080,
                                   0x000080, 0x800000, 0x00ff00, 0x808000, 0x800080, 0xc0c0c0, 0x00ffff};
    return QColor::fromRgb(palette[size_t(index) % std::size(palette)]);
}

// sizeUnits are taken at 96 per inch.
QImage ChartPainter::render(const QSizeF &sizeUnits, const ChartData &chart, double dpi)
{
    // A chart as large as a wall still gets a picture of a few megabytes.
    constexpr double MaxPixels = 4e6;
    double scale = dpi / 96.0;
    const double area = sizeUnits.width() * sizeUnits.height();
    // Example: 1000 by 800 units at 300 dpi gives scale 3.125 and about 7.8 million pixels. The
    // scale drops to sqrt(4e6/8e5), about 2.24, so the image is 2237 by 1789 at about 215 dpi.
    if (area * scale * scale > MaxPixels)
        scale = std::sqrt(MaxPixels / area);
    dpi = scale * 96.0;
    const QSize px(std::max(1, int(std::ceil(sizeUnits.width() * scale))),
                   std::max(1, int(std::ceil(sizeUnits.height() * scale))));
    // RGB32 has no alpha, so the whole image is filled with the background, or white, before
    // drawing.
    QImage img(px, QImage::Format_RGB32);
    // The image carries its effective resolution; dpi/0.0254 converts dots per inch to dots per
    // meter.
    img.setDotsPerMeterX(int(std::round(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::round(dpi / 0.0254)));
    img.fill(chart.background.isValid() ? chart.background : QColor(Qt::white));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by the rounded-up pixel size keeps the drawing in layout units filling the whole
    // image.
    p.scale(px.width() / sizeUnits.width(), px.height() / sizeUnits.height());
    paint(p, QRectF(QPointF(0, 0), sizeUnits), chart);
    return img;
}

// Every return path below restores the painter state saved here, and all drawing is clipped to
// rect.
void ChartPainter::paint(QPainter &p, const QRectF &rect, const ChartData &chart)
{
    p.save();
    p.setClipRect(rect);
    if (chart.background.isValid())
        p.fillRect(rect, chart.background);
    QFont font = TextObject::defaultFont();
    font.setPixelSize(11);
    QFont titleFont = font;
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    // The title, legend and plot all lay out inside a 6-unit inner margin, and each takes its room
    // off area in turn.
    QRectF area = rect.adjusted(6, 6, -6, -6);
    if (!chart.title.isEmpty()) {
        p.setFont(titleFont);
        p.setPen(Qt::black);
        const QFontMetricsF fm(titleFont, p.device());
        // The title takes one line height per line of its text plus padding, then the rest of the
        // area starts below it.
        const double h = fm.height() * (chart.title.count(QLatin1Char('\n')) + 1) + 4;
        p.drawText(QRectF(area.left(), area.top(), area.width(), h), Qt::AlignHCenter | Qt::AlignTop, chart.title);
        area.setTop(area.top() + h + 4);
    }
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    // Only the first pie series is drawn; create already removes other series when a pie is
    // present.
    const ChartSeries *pie = nullptr;
    for (const ChartSeries &s : chart.series)
        if (s.kind == ChartSeries::Pie) {
            pie = &s;
            break;
        }
    auto seriesColor = [&](int i) {
        const QColor c = chart.series[i].color;
        return c.isValid() ? c : paletteColor(i);
    };
    // Legend: slices of a pie, else the series.
    QList<QPair<QString, QColor>> legend;
    if (chart.legend) {
        // Pie slices always take palette colors by slice index, so the legend uses the same.
        // Series use their own color, or the palette by series index.
        if (pie)
            for (int i = 0; i < pie->labels.size(); ++i)
                legend.append({pie->labels[i], paletteColor(i)});
        else
            for (int i = 0; i < chart.series.size(); ++i)
                legend.append({chart.series[i].title.isEmpty() ? QStringLiteral("Series %1").arg(i + 1)
                                                               : chart.series[i].title,
                               seriesColor(i)});
    }
    if (!legend.isEmpty()) {
        double w = 0;
        for (const auto &e : legend)
            w = std::max(w, fm.horizontalAdvance(e.first));
        // Width is the widest label plus 22 for the swatch and padding, capped at 40% of the area.
        w = std::min(w + 22, area.width() * 0.4);
        const double lh = fm.height() + 2;
        const int fit = std::max(1, int((area.height() - 8) / lh));
        const int n = std::min<int>(int(legend.size()), fit);
        // The legend box is centred vertically at the area's right edge, and the plot area then
        // ends 8 units to its left.
        QRectF box(area.right() - w, area.center().y() - n * lh / 2 - 4, w, n * lh + 8);
        p.setPen(QPen(Qt::gray, 0.75));
        p.setBrush(Qt::white);
        p.drawRect(box);
        for (int i = 0; i < n; ++i) {
            const double y = box.top() + 4 + i * lh;
            p.fillRect(QRectF(box.left() + 4, y + lh / 2 - 4, 10, 8), legend[i].second);
            p.setPen(Qt::black);
            p.drawText(QRectF(box.left() + 18, y, w - 20, lh), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(legend[i].first, Qt::ElideRight, w - 20));
        }
        area.setRight(box.left() - 8);
    }
    // When the title and legend leave too little room, nothing else is drawn.
    if (area.width() < 10 || area.height() < 10) {
        p.restore();
        return;
    }
    if (pie) {
        double total = 0;
        // Negative values count as zero, so they take no slice.
        for (double v : pie->values)
            total += std::max(0.0, v);
        // With marks on, the pie is smaller to leave room for labels outside its rim.
        const double d = std::min(area.width(), area.height()) * (pie->marks ? 0.75 : 0.95);
        QRectF circle(area.center().x() - d / 2, area.center().y() - d / 2, d, d);
        if (chart.view3D) {
            // A disc seen from above at a slant: the top an ellipse, the
            // rim below it as deep as the chart's depth asks.
            const double depth = std::clamp(d * chart.depthPercent / 100.0, 2.0, d * 0.4);
            const double h = d * 0.6;
            circle = QRectF(circle.left(), area.center().y() - (h + depth) / 2, d, h);
            p.setPen(Qt::NoPen);
            // Darker copies of the slices are stacked every half unit from the full depth up,
            // forming the rim. The top pie drawn afterwards covers the uppermost copy.
            for (double t = depth; t > 0; t -= 0.5) {
                double at = 90;
                for (int i = 0; i < pie->values.size() && total > 0; ++i) {
                    const double span = std::max(0.0, pie->values[i]) / total * 360.0;
                    p.setBrush(paletteColor(i).darker(150));
                    // Qt takes angles in sixteenths of a degree; a negative span runs clockwise.
                    p.drawPie(circle.translated(0, t), int(std::round(at * 16)), -int(std::round(span * 16)));
                    at -= span;
                }
            }
        }
        double angle = 90; // from twelve o'clock, clockwise
        p.setPen(QPen(Qt::black, 0.5));
        for (int i = 0; i < pie->values.size() && total > 0; ++i) {
            const double span = std::max(0.0, pie->values[i]) / total * 360.0;
            p.setBrush(paletteColor(i));
            p.drawPie(circle, int(std::round(angle * 16)), -int(std::round(span * 16)));
            // Slices narrower than 8 degrees get no value label.
            if (pie->marks && span > 8) {
                const double mid = (angle - span / 2) * M_PI / 180.0;
                // Beside the rim of the top, a circle or the tilted ellipse.
                const QPointF at(circle.center().x() + std::cos(mid) * (circle.width() / 2 + 10),
                                 circle.center().y() - std::sin(mid) * (circle.height() / 2 + 10));
                const QString text = numberText(pie->values[i]);
                const double tw = fm.horizontalAdvance(text);
                p.drawText(QRectF(at.x() - tw / 2 - 1, at.y() - fm.height() / 2, tw + 2, fm.height()), Qt::AlignCenter, text);
            }
            angle -= span;
        }
        p.restore();
        return;
    }
    // Axes: categories from the longest series, values from all of them.
    QStringList categories;
    // lo and hi start at 0, so the value axis always includes zero.
    double lo = 0, hi = 0;
    // The chart lies sideways only when there is a series and every series is a horizontal bar.
    bool horizontal = !chart.series.isEmpty();
    for (const ChartSeries &s : chart.series) {
        if (s.labels.size() > categories.size())
            categories = s.labels;
        for (double v : s.values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        horizontal = horizontal && s.kind == ChartSeries::HorizontalBar;
    }
    // All-equal or no values still give a range of 1, so the step and scale are defined.
    if (hi <= lo)
        hi = lo + 1;
    const double step = niceStep(hi - lo);
    // Bounds are rounded out to whole steps. For example, values 3 to 37 give step 10, lo 0 and hi
    // 40.
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    double valueLabelW = 0;
    // Half a step of slack keeps the last grid line despite rounding error in the repeated
    // addition.
    for (double v = lo; v <= hi + step / 2; v += step)
        valueLabelW = std::max(valueLabelW, fm.horizontalAdvance(numberText(v)));
    double catLabelW = 0;
    for (const QString &c : categories)
        catLabelW = std::max(catLabelW, fm.horizontalAdvance(c));
    QRectF plot = area;
    if (horizontal) {
        plot.setLeft(plot.left() + std::min(catLabelW, area.width() * 0.35) + 6);
        plot.setBottom(plot.bottom() - fm.height() - 4);
    } else {
        plot.setLeft(plot.left() + valueLabelW + 6);
        plot.setBottom(plot.bottom() - fm.height() - 4);
    }
    // Half a line at the top keeps the highest value label from being clipped.
    plot.setTop(plot.top() + fm.height() / 2);
    plot.setRight(plot.right() - 4);
    // Series without labels give no categories, so nothing is plotted.
    if (plot.width() < 10 || plot.height() < 10 || categories.isEmpty()) {
        p.restore();
        return;
    }
    const int nCat = int(categories.size());
    // Maps a value linearly onto the plot: left to right when horizontal, bottom to top otherwise.
    auto valuePos = [&](double v) {
        const double t = (v - lo) / (hi - lo);
        return horizontal ? plot.left() + t * plot.width() : plot.bottom() - t * plot.height();
    };
    // Grid and value labels.
    p.setPen(Qt::black);
    for (double v = lo; v <= hi + step / 2; v += step) {
        const double at = valuePos(v);
        p.setPen(QPen(QColor(220, 220, 220), 0.5));
        if (horizontal)
            p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        else
            p.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        p.setPen(Qt::black);
        const QString text = numberText(v);
        if (horizontal)
            p.drawText(QRectF(at - 30, plot.bottom() + 2, 60, fm.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        else
            p.drawText(QRectF(area.left(), at - fm.height() / 2, valueLabelW, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, text);
    }
    const double slot = (horizontal ? plot.height() : plot.width()) / nCat;
    // Category labels, thinned out where they would overlap.
    const double need = horizontal ? fm.height() : catLabelW + 6;
    // Shows every n-th label so they do not overlap. For example, slot 20 and labels needing 50
    // show every third.
    const int every = std::max(1, int(std::ceil(need / slot)));
    for (int i = 0; i < nCat; i += every) {
        const QString text = categories[i];
        if (horizontal) {
            const double y = plot.top() + (i + 0.5) * slot;
            p.drawText(QRectF(area.left(), y - fm.height() / 2, plot.left() - area.left() - 4, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, plot.left() - area.left() - 4));
        } else {
            const double x = plot.left() + (i + 0.5) * slot;
            // Each shown label gets the width of all the slots it stands for.
            const double w = slot * every;
            p.drawText(QRectF(x - w / 2, plot.bottom() + 2, w, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                       fm.elidedText(text, Qt::ElideRight, w));
        }
    }
    // Each bar series gets its own band inside every category slot, in series order.
    int nBars = 0;
    for (const ChartSeries &s : chart.series)
        nBars += s.kind == ChartSeries::Bar || s.kind == ChartSeries::HorizontalBar;
    int bar = 0;
    // The baseline for bars and areas, kept inside the axis range.
    const double zero = valuePos(std::clamp(0.0, lo, hi));
    for (int si = 0; si < chart.series.size(); ++si) {
        const ChartSeries &s = chart.series[si];
        const QColor color = seriesColor(si);
        if (s.kind == ChartSeries::Bar || s.kind == ChartSeries::HorizontalBar) {
            // Bars share 70% of the slot, leaving 15% on each side. For example, slot 50 and two
            // bar series give width 17.5, with the first series at 7.5 to 25 and the second at 25
            // to 42.5.
            const double bw = slot * 0.7 / std::max(1, nBars);
            p.setPen(QPen(color.darker(150), 0.5));
            p.setBrush(color);
            for (int i = 0; i < s.values.size() && i < nCat; ++i) {
                const double start = (i + 0.15) * slot + bar * bw;
                const double v = valuePos(s.values[i]);
                const QRectF r = (horizontal ? QRectF(QPointF(zero, plot.top() + start), QPointF(v, plot.top() + start + bw))
                                             : QRectF(QPointF(plot.left() + start, v), QPointF(plot.left() + start + bw, zero)))
                                     .normalized();
                if (chart.view3D) {
                    // A block: its top and right side go back by the depth.
                    const double depth = std::min(slot * 0.25, bw * chart.depthPercent / 30.0);
                    // Screen y grows downward, so back points up and to the right.
                    const QPointF back(depth, -depth);
                    p.setBrush(color.lighter(130));
                    p.drawPolygon(QPolygonF{r.topLeft(), r.topLeft() + back, r.topRight() + back, r.topRight()});
                    p.setBrush(color.darker(140));
                    p.drawPolygon(QPolygonF{r.topRight(), r.topRight() + back, r.bottomRight() + back, r.bottomRight()});
                    p.setBrush(color);
                }
                p.drawRect(r);
                // Value labels go only on upright bars at least 60% as wide as the text.
                if (s.marks && !horizontal && bw >= fm.horizontalAdvance(numberText(s.values[i])) * 0.6) {
                    p.setPen(Qt::black);
                    p.drawText(QRectF(r.center().x() - 40, std::min(v, zero) - fm.height() - 1, 80, fm.height()),
                               Qt::AlignHCenter | Qt::AlignBottom, numberText(s.values[i]));
                    p.setPen(QPen(color.darker(150), 0.5));
                }
            }
            ++bar;
            continue;
        }
        QPolygonF line;
        for (int i = 0; i < s.values.size() && i < nCat; ++i) {
            // Points sit at slot centres, so lines line up with the category labels.
            const double c = (i + 0.5) * slot;
            line.append(horizontal ? QPointF(valuePos(s.values[i]), plot.top() + c)
                                   : QPointF(plot.left() + c, valuePos(s.values[i])));
        }
        if (line.isEmpty())
            continue;
        // Areas are only filled on an upright chart; the polygon is closed down to the zero line
        // at both ends.
        if (s.kind == ChartSeries::Area && !horizontal) {
            QPolygonF area2 = line;
            area2.append(QPointF(line.last().x(), zero));
            area2.prepend(QPointF(line.first().x(), zero));
            QColor fill = color;
            fill.setAlpha(160);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPolygon(area2);
        }
        p.setBrush(Qt::NoBrush);
        // Point series get no connecting line; Line and Point series both get dots.
        if (s.kind != ChartSeries::Point) {
            p.setPen(QPen(color, 2));
            p.drawPolyline(line);
        }
        if (s.kind == ChartSeries::Point || s.kind == ChartSeries::Line) {
            p.setPen(QPen(color.darker(150), 0.5));
            p.setBrush(color);
            for (const QPointF &pt : std::as_const(line))
                p.drawEllipse(pt, 2.5, 2.5);
        }
    }
    // The axes are drawn last, so bars and fills do not cover them.
    p.setPen(QPen(Qt::black, 0.75));
    p.setBrush(Qt::NoBrush);
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.restore();
}

// skipped must not be null; a reason is added for each series left out. Any failure result means
// the chart is drawn as an empty frame.
Result<std::unique_ptr<ChartObject>> ChartObject::create(const ReportComponent *chart, EvaluationScope &scope,
                                                         QStringList *skipped)
{
    QString hex = chart->foreignAttribute(QStringLiteral("PropData"));
    // Spaces and line breaks in the stored hex are removed before decoding.
    hex.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (hex.isEmpty())
        return Failure(QStringLiteral("chart has no settings (PropData); drawn as an empty frame"));
    DelphiStream top(QByteArray::fromHex(hex.toLatin1()));
    QList<QPair<QString, QVariant>> props;
    // A failed read leaves what was read so far; propsOk is only used to pick the error text.
    const bool propsOk = top.readProperties(&props);
    QByteArray chartBytes;
    QVariantList seriesData;
    for (const auto &p : props) {
        // Chart holds the nested component's bytes; SeriesData holds one description per series,
        // in series order.
        if (p.first.compare(QLatin1String("Chart"), Qt::CaseInsensitive) == 0)
            chartBytes = p.second.toByteArray();
        else if (p.first.compare(QLatin1String("SeriesData"), Qt::CaseInsensitive) == 0)
            seriesData = p.second.toList();
    }
    DelphiComponent tchart;
    DelphiStream cs(chartBytes);
    if (chartBytes.isEmpty() || !cs.readComponent(&tchart))
        return Failure(QStringLiteral("chart settings cannot be read (%1); drawn as an empty frame")
                           .arg(chartBytes.isEmpty() ? (propsOk ? QStringLiteral("no chart in them") : top.errorString())
                                                     : cs.errorString()));
    std::unique_ptr<ChartObject> obj(new ChartObject(scope));
    // The size in layout units is taken once here; picture gives no image when either side is
    // zero.
    obj->m_size = QSizeF(chart->width(), chart->height());
    ChartData &t = obj->m_template;
    t.title = joinStrings(tchart.value(QStringLiteral("Title.Text.Strings")));
    if (!tchart.value(QStringLiteral("Title.Visible"), true).toBool())
        t.title.clear();
    t.legend = tchart.value(QStringLiteral("Legend.Visible"), true).toBool();
    // The chart component keeps View3D on unless the layout says otherwise.
    t.view3D = tchart.value(QStringLiteral("View3D"), true).toBool();
    // The default depth is 15, and any value is kept within 1 to 100.
    t.depthPercent = std::clamp(tchart.value(QStringLiteral("Chart3DPercent"), 15).toInt(), 1, 100);
    const QColor bg = variantColor(tchart.value(QStringLiteral("Color")));
    if (bg.isValid())
        t.background = bg;
    Report *report = chart->report();
    int index = -1;
    for (const DelphiComponent &s : tchart.children) {
        if (!s.className.endsWith(QLatin1String("Series"), Qt::CaseInsensitive))
            continue;
        // index counts every child whose class ends in Series, even inactive or unsupported ones,
        // so it stays aligned with positions in seriesData.
        ++index;
        ChartSeries series;
        // Inactive series are left out without a message.
        if (!s.value(QStringLiteral("Active"), true).toBool())
            continue; // hidden in the designer too
        if (!seriesKind(s.className, &series.kind)) {
            skipped->append(QStringLiteral("series %1 of kind %2 not drawn").arg(s.name, s.className));
            continue;
        }
        series.title = s.value(QStringLiteral("Title")).toString();
        series.color = variantColor(s.value(QStringLiteral("SeriesColor")));
        series.marks = s.value(QStringLiteral("Marks.Visible"), true).toBool();
        QString desc;
        if (index < seriesData.size()) {
            const QVariant d = seriesData[index];
            // A list description uses its first entry; an empty list gives no description.
            desc = d.typeId() == QMetaType::QVariantList ? (d.toList().isEmpty() ? QString() : d.toList().first().toString())
                                                         : d.toString();
        }
        const auto a = seriesAttributes(desc);
        Source src;
        const QString sort = a.value(QStringLiteral("sortorder"));
        // 1 sorts ascending, -1 descending, 0 keeps row order.
        src.sort = sort.compare(QLatin1String("soAscending"), Qt::CaseInsensitive) == 0    ? 1
                   : sort.compare(QLatin1String("soDescending"), Qt::CaseInsensitive) == 0 ? -1
                                                                                             : 0;
        src.topN = std::clamp(a.value(QStringLiteral("topn")).toInt(), 0, MaxPoints);
        src.topNCaption = a.value(QStringLiteral("topncaption"));
        const QString type = a.value(QStringLiteral("datatype"));
        // xsource and ysource fall back to source1 and source2.
        const QString xs = a.value(QStringLiteral("xsource"), a.value(QStringLiteral("source1")));
        const QString ys = a.value(QStringLiteral("ysource"), a.value(QStringLiteral("source2")));
        if (type.compare(QLatin1String("dtFixedData"), Qt::CaseInsensitive) == 0) {
            src.type = Source::Fixed;
            // Fixed data is split on semicolons. A comma decimal becomes a point, so "1,5;2" gives
            // 1.5 and 2; unreadable numbers give 0.
            src.fixedX = xs.split(QLatin1Char(';'));
            for (const QString &v : ys.split(QLatin1Char(';'))) {
                double d = 0;
                QString n = v.trimmed();
                n.replace(QLatin1Char(','), QLatin1Char('.'));
                d = n.toDouble();
                src.fixedY.append(d);
            }
        } else if (desc.isEmpty()) {
            skipped->append(QStringLiteral("series %1 has no data settings; not drawn").arg(s.name));
            continue;
        } else {
            QString dsName = a.value(QStringLiteral("datasetname"), a.value(QStringLiteral("dataset")));
            // Band data uses the data set of the named band on the chart's page.
            if (type.compare(QLatin1String("dtBandData"), Qt::CaseInsensitive) == 0) {
                // Values of a data band: the rows of its data set.
                const ReportPage *page = chart->page();
                const Band *b = page ? page->findBand(a.value(QStringLiteral("databand"))) : nullptr;
                dsName = b ? (!b->dataSetName().isEmpty() ? b->dataSetName() : b->dataSetComponent()) : QString();
            }
            DataSet *ds = report ? report->findDataSet(dsName) : nullptr;
            // When no data set is found under the resolved name, the plain dataset attribute is
            // tried.
            if (!ds && report)
                ds = report->findDataSet(a.value(QStringLiteral("dataset")));
            if (!ds) {
                skipped->append(QStringLiteral("series %1: data set %2 not found; not drawn")
                                    .arg(s.name, dsName.isEmpty() ? a.value(QStringLiteral("databand")) : dsName));
                continue;
            }
            src.binding = scope.bindingFor(ds);
            // A series without a value expression counts as failed and is left out.
            const Status values = ys.isEmpty() ? Status(Failure(QStringLiteral("none given"))) : src.y.compile(ys, scope);
            if (!values) {
                skipped->append(QStringLiteral("series %1: values %2 cannot be read (%3); not drawn")
                                    .arg(s.name, ys, values.errorString()));
                continue;
            }
            if (!xs.isEmpty()) {
                // When labels fail to compile, x stays invalid and collect numbers the points
                // instead.
                if (const Status labels = src.x.compile(xs, scope); !labels)
                    skipped->append(QStringLiteral("series %1: labels %2 cannot be read (%3); numbered instead")
                                        .arg(s.name, xs, labels.errorString()));
            }
        }
        // Series and sources are appended together, so index i of one matches index i of the
        // other; collect relies on this.
        t.series.append(series);
        obj->m_sources.push_back(std::move(src));
    }
    // A pie fills the chart: it is drawn alone.
    for (qsizetype i = 0; i < t.series.size(); ++i)
        if (t.series[i].kind == ChartSeries::Pie) {
            // Walks back to front so removals do not shift indexes still to be visited. Both lists
            // shrink in step, leaving only the pie.
            for (qsizetype k = t.series.size(); k-- > 0;)
                if (k != i) {
                    skipped->append(QStringLiteral("series %1 not drawn beside a pie").arg(t.series[k].title.isEmpty()
                                                                                               ? QString::number(k + 1)
                                                                                               : t.series[k].title));
                    t.series.removeAt(k);
                    obj->m_sources.erase(obj->m_sources.begin() + k);
                }
            break;
        }
    // Lines, areas and points have no depth drawn: said once per chart.
    if (t.view3D) {
        QStringList flat;
        // Series without a title are named by their position among the flat series.
        for (const ChartSeries &series : std::as_const(t.series))
            if (series.kind != ChartSeries::Pie && series.kind != ChartSeries::Bar && series.kind != ChartSeries::HorizontalBar)
                flat.append(series.title.isEmpty() ? QStringLiteral("series %1").arg(flat.size() + 1) : series.title);
        if (!flat.isEmpty())
            skipped->append(QStringLiteral("3-D view drawn flat for %1").arg(flat.join(QLatin1String(", "))));
    }
    if (t.series.isEmpty()) {
        // One warning for the chart: what kept each series out.
        const QString reason = skipped->isEmpty()
            ? QStringLiteral("chart has no series; drawn as an empty frame")
            : QStringLiteral("chart drawn as an empty frame: %1").arg(skipped->join(QLatin1String("; ")));
        // The reasons are folded into the one failure and cleared, so they are not reported a
        // second time.
        skipped->clear();
        return Failure(reason);
    }
    return obj;
}

ChartData ChartObject::collect()
{
    // Copying the template each time starts the series with empty labels and values.
    ChartData data = m_template;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        Source &src = m_sources[i];
        ChartSeries &s = data.series[qsizetype(i)];
        QList<QPair<QString, double>> points;
        if (src.type == Source::Fixed) {
            // Missing labels are numbered from 1. Points stop at MaxPoints, like data set rows.
            for (int k = 0; k < src.fixedY.size() && k < MaxPoints; ++k)
                points.append({k < src.fixedX.size() ? src.fixedX[k].trimmed() : QString::number(k + 1), src.fixedY[k]});
        } else {
            Binding &b = m_scope.bindings[size_t(src.binding)];
            DataSet *ds = b.ds;
            const bool frozen = b.frozen;
            // The binding's frozen flag is lifted for the walk and restored afterwards.
            b.frozen = false;
            // The data set may be walked by a band around this chart: its
            // row is found again after the values are read.
            const bool wasEof = ds->eof();
            // Records the position as a row count from the first row, or -1 at end.
            const int row = wasEof ? -1 : ds->recordNo();
            ds->first();
            while (!ds->eof() && points.size() < MaxPoints) {
                const Value y = src.y.evaluate(m_scope);
                QString label;
                if (src.x.isValid())
                    src.x.evaluate(m_scope).appendTo(label);
                else
                    label = QString::number(points.size() + 1);
                points.append({label, y.toDouble()});
                ds->next();
            }
            // The cursor returns to end of data, or to the same row by stepping forward from the
            // first; row 3 means three next calls.
            if (wasEof) {
                while (!ds->eof())
                    ds->next();
            } else {
                ds->first();
                for (int k = 0; k < row && !ds->eof(); ++k)
                    ds->next();
            }
            b.frozen = frozen;
        }
        // A stable sort keeps equal values in row order.
        if (src.sort != 0)
            std::stable_sort(points.begin(), points.end(), [&](const auto &a, const auto &b) {
                return src.sort > 0 ? a.second < b.second : a.second > b.second;
            });
        // Keeps the first topN points after sorting. The rest are summed under the caption if one
        // is given, so 50, 30, 10, 5, 5 with topN 2 and caption Other give 50, 30, Other 20.
        if (src.topN > 0 && points.size() > src.topN) {
            double rest = 0;
            for (qsizetype k = src.topN; k < points.size(); ++k)
                rest += points[k].second;
            points.resize(src.topN);
            if (!src.topNCaption.isEmpty())
                points.append({src.topNCaption, rest});
        }
        for (const auto &pt : std::as_const(points)) {
            s.labels.append(pt.first);
            s.values.append(pt.second);
        }
    }
    return data;
}

quint32 ChartObject::picture(PreparedReport *out)
{
    // A chart of zero width or height gets no picture.
    if (m_size.width() <= 0 || m_size.height() <= 0)
        return PreparedPage::noPicture;
    // A chart printed again with the same values (in a band that prints
    // many times) shares one picture.
    const ChartData data = collect();
    // The key covers every series' labels, each ended by a NUL, and raw values, with a byte
    // between series. Title and colors come from the template, which is fixed per object.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const ChartSeries &s : data.series) {
        for (const QString &l : s.labels)
            hash.addData(l.toUtf8().append('\0'));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(s.values.constData()),
                                    s.values.size() * qsizetype(sizeof(double))));
        hash.addData("\1");
    }
    const QByteArray key = hash.result();
    const auto hit = m_pictures.constFind(key);
    if (hit != m_pictures.constEnd())
        return *hit;
    // The index is cached per chart object, so the same values later reuse the added picture.
    const quint32 index = out->addPicture(ChartPainter::render(m_size, data));
    m_pictures.insert(key, index);
    return index;
}

} // namespace Zemv
