#pragma once

// A chart (TfrxChartView) drawn from its data. The layout keeps the chart's
// settings as a Delphi component stream ("PropData": the chart, its series,
// and per series where its values come from). Each print collects the values
// and draws the chart into a picture; series the engine cannot draw are left
// out with a warning naming the chart. Internal to the engine.

#include "dynamicpicture_p.h"
#include "expression_p.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Zemv {

class EvaluationScope;
class ReportComponent;

struct ChartSeries {
    enum Kind { Bar, HorizontalBar, Line, Area, Point, Pie };
    Kind kind = Bar;
    QString title;
    QColor color; // invalid: from the palette
    bool marks = true; // values shown next to bars and slices
    QStringList labels;
    QList<double> values;
};

// What a chart shows, ready to draw.
struct ChartData {
    QString title;
    QColor background = Qt::white;
    bool legend = true;
    // Drawn with depth (the chart's View3D, on unless the layout turns it
    // off): a pie as a tilted disc, bars as blocks; depth in percent of the
    // chart's size (Chart3DPercent).
    bool view3D = false;
    int depthPercent = 15;
    QList<ChartSeries> series;
};

// Draws a chart into a rectangle (layout units) with QPainter.
class ChartPainter
{
public:
    static void paint(QPainter &painter, const QRectF &rect, const ChartData &chart);
    // The chart as a picture of the object's size at `dpi`.
    static QImage render(const QSizeF &sizeUnits, const ChartData &chart, double dpi = 192);
    static QColor paletteColor(int index);
};

class ChartObject : public DynamicPicture
{
public:
    // Reads the chart's settings; fails with the reason when nothing can be
    // drawn from them. Series that are skipped are named in `skipped`.
    static Result<std::unique_ptr<ChartObject>> create(const ReportComponent *chart, EvaluationScope &scope,
                                                       QStringList *skipped);
    quint32 picture(PreparedReport *out) override;

    // The values as of now (tests and the picture).
    ChartData collect();

private:
    ChartObject(EvaluationScope &scope) : m_scope(scope) {}
    struct Source {
        enum Type { DataSet, Fixed } type = DataSet;
        int binding = -1;
        Expression x, y;
        QStringList fixedX;
        QList<double> fixedY;
        int sort = 0; // 0 none, 1 ascending, -1 descending (by value)
        int topN = 0;
        QString topNCaption;
    };
    EvaluationScope &m_scope;
    ChartData m_template;
    std::vector<Source> m_sources; // one per series of m_template
    QSizeF m_size;
    QHash<QByteArray, quint32> m_pictures; // digest of the values -> picture index
};

} // namespace Zemv
