#pragma once

#include <QColor>
#include <QtGlobal>

// Enumerations and small value types shared by the layout model (report.h and
// friends), the prepared pages (preparedreport.h) and the painter.
//
// Units: positions and sizes are layout units of 1/96 inch; page margins and
// paper sizes are millimetres; font sizes are points.

namespace Zemv {

// Layout units per inch and per millimetre.
inline constexpr double unitsPerInch = 96.0;
inline constexpr double unitsPerMm = 96.0 / 25.4;

enum class ObjectKind : quint8 {
    Report,  // TfrxReport
    Page,    // TfrxReportPage
    Band,    // every band class (see BandKind)
    Text,    // TfrxMemoView, TfrxSysMemoView
    Picture, // TfrxPictureView
    Line,    // TfrxLineView
    Shape,   // TfrxShapeView (rectangles and other shapes)
    Foreign  // any element the engine does not understand; kept and written back
};

enum class BandKind : quint8 {
    ReportTitle,   // TfrxReportTitle
    ReportSummary, // TfrxReportSummary
    PageHeader,    // TfrxPageHeader
    PageFooter,    // TfrxPageFooter
    ColumnHeader,  // TfrxColumnHeader
    ColumnFooter,  // TfrxColumnFooter
    Header,        // TfrxHeader: printed before the rows of the data band below it
    Footer,        // TfrxFooter: printed after the rows of the data band above it
    GroupHeader,   // TfrxGroupHeader (Condition)
    GroupFooter,   // TfrxGroupFooter
    MasterData,    // TfrxMasterData
    DetailData,    // TfrxDetailData
    SubdetailData, // TfrxSubdetailData
    Child,         // TfrxChild: printed right after the band naming it in Child
    Overlay        // TfrxOverlay: drawn on every page (kept, painted under the page)
};

bool isDataBand(BandKind kind);

enum class HAlign : quint8 { Left, Right, Center, Justify };
enum class VAlign : quint8 { Top, Bottom, Center };

// Alignment of an object to its parent band ("Align" in .fr3).
enum class BandAlign : quint8 { None, Left, Right, Center, Width, Bottom, Top, Client };

// How a text object grows in a Stretched band.
enum class StretchMode : quint8 { None, ActualHeight, MaxHeight };

enum class ShapeKind : quint8 { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };

enum class LineStyle : quint8 { Solid, Dash, Dot, DashDot, DashDotDot, Double };

// Frame.Typ bits.
enum FrameLine : quint8 { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8, FrameAll = 15 };

struct Frame {
    quint8 lines = 0; // FrameLine bits
    LineStyle style = LineStyle::Solid;
    QColor color = Qt::black;
    double width = 1.0; // layout units
    bool operator==(const Frame &o) const = default;
};

// Display format of a text object ("DisplayFormat.*").
struct DisplayFormat {
    enum Kind : quint8 { Text, Numeric, DateTime, Boolean };
    Kind kind = Text;
    QString format;           // FormatStr: "%2.2f", "#,##0.00", "dd.mm.yyyy", "No,Yes"
    QString decimalSeparator; // empty: the default "."
    bool operator==(const DisplayFormat &o) const = default;
};

// Colours in .fr3 are signed decimal BGR values; negatives are system colours.
// 536870911 (clNone) reads as an invalid QColor.
QColor colorFromDelphi(qint64 value);
qint64 colorToDelphi(const QColor &color);

} // namespace Zemv
