#pragma once

// The bands of one layout page as preparation walks them: which band is the
// title, the page header or footer, which data bands are masters, which
// details, headers, footers and groups belong to which data band, and every
// object compiled once (position after band alignment, style, source record,
// text, tag and highlight expressions). Internal to the engine.

#include "datasetcopy_p.h"
#include "expression_p.h"
#include "dynamicpicture_p.h"
#include "highlightrules_p.h"
#include "preparedreport.h"
#include "report/model/reporttypes.h"

#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

namespace Zemv {

class Band;
class EvaluationScope;
class Report;
class ReportComponent;
class ReportPage;

// Positions closer than this (layout units) count as equal.
constexpr double positionTolerance = 0.01;

// A layout object compiled for printing.
struct CObject {
    ReportComponent *obj = nullptr;
    ObjectKind kind = ObjectKind::Text;
    TextTemplate text;
    TextTemplate tag;
    std::vector<HighlightRule> highlights; // the first that holds gives the style
    bool stretch = false;
    bool plainField = false; // text is one data field without format
    bool cutWarned = false;  // said once that its text was cut
    bool edgeWarned = false; // said once that the page body cut it
    DisplayFormat format;
    std::function<void(const Value &, QString &)> formatter;
    quint16 style = 0;
    quint16 source = 0;
    quint32 revision = 0;
    quint32 picture = PreparedPage::noPicture;
    std::shared_ptr<DynamicPicture> dynamicPicture; // made anew on each print (data field, chart)
    int childIndex = -1; // among the band's children (its aligned rectangle)
    BandAlign align = BandAlign::None;
    double l = 0, t = 0, w = 0, h = 0; // relative to the band, after band alignment
    // Objects of a horizontal band that lie in a vertical band's column
    // print once per column of it: 0 header, 1 data, 2 footer; -1 none.
    qint8 column = -1;
    // The last box its text was bounded for (BandPrinter::evalText).
    const PreparedReport *roomReport = nullptr;
    quint16 roomStyle = 0;
    double roomWidth = -1, roomHeight = -1;
    qsizetype room = 0;
};

// A band and what hangs on it.
struct BandNode {
    Band *band = nullptr;
    std::vector<CObject> objects;
    std::vector<QRectF> aligned; // the band's children placed by their Align
    int binding = -1;
    BandNode *header = nullptr, *footer = nullptr, *child = nullptr;
    std::vector<BandNode *> groups;       // group headers, outer first
    std::vector<BandNode *> groupFooters; // matching groups[i] (null when none)
    std::vector<BandNode *> details;
    BandNode *dataOf = nullptr;          // header/footer/group: the data band it belongs to
    Expression condition;
    bool hasCondition = false;
    Expression filter; // rows where it is false are skipped
    bool hasFilter = false;
    bool groupStarted = false;
    Value lastCondition;
    TextTemplate outline;
    bool hasOutline = false;
    bool stretched = false;
    // Kept from being parted by a page break: with its child band
    // (KeepChild), a group or a data row with its details (KeepTogether),
    // a footer with the last row (KeepFooter).
    bool keepChild = false, keepTogether = false, keepFooter = false;
    // The band's own fill and frame, printed under its objects.
    bool hasBackground = false;
    quint16 backgroundStyle = 0, backgroundSource = 0;
    std::vector<int> aggregates;         // aggregates counting this band's rows
    std::vector<int> ownedAggregates;    // aggregates printed in this band (reset after it)
    int line = 0;
};

class BandTree
{
public:
    // Names resolve through `scope`; compile errors go to `warnings`.
    BandTree(Report *report, EvaluationScope &scope, QStringList &warnings);
    ~BandTree();

    void setOutput(PreparedReport *out) { m_out = out; }

    // Builds the tree of a layout page: bands in Top order, group footers
    // paired innermost first, child links, every object compiled.
    bool buildPage(ReportPage *p);
    void clear() { nodes.clear(); }
    // The band of that name (any letter case), or null.
    BandNode *findNode(const QString &name);
    // Compiles an object again when its layout object changed since (an
    // event handler may edit objects); true when the object is visible.
    bool refreshObject(CObject &co, BandNode *bn);

    ReportPage *layoutPage = nullptr;
    std::vector<std::unique_ptr<BandNode>> nodes;
    BandNode *title = nullptr, *summary = nullptr, *pageHeader = nullptr, *pageFooter = nullptr;
    BandNode *columnHeader = nullptr, *columnFooter = nullptr;
    BandNode *firstMaster = nullptr;
    std::vector<BandNode *> masters;
    // The page's own fill, background picture (over the paper) and frame
    // (around the printable area), printed under everything on each page.
    struct PageBackground {
        bool hasBackdrop = false, hasFrame = false;
        quint16 backdropStyle = 0, frameStyle = 0, source = 0;
        quint32 picture = PreparedPage::noPicture;
    } pageBackground;
    // Vertical bands (Vertical="True"): a header, a data band and a footer
    // laid out as columns from left to right (verticalbands.cpp).
    struct VerticalBands {
        BandNode *header = nullptr, *data = nullptr, *footer = nullptr;
        bool any() const { return header || data || footer; }
        bool ownObjects = false; // objects on the vertical bands themselves
    } vertical;
    static bool isVerticalBand(const Band *b);
    // Printed on every page at their own place: overlay bands, and the
    // objects put on the page outside any band (a node of their own).
    std::vector<BandNode *> fixedOnEveryPage;

private:
    // The band's fill and frame (bandbackground.cpp).
    void compileBackground(BandNode *bn);
    void compilePageBackground(ReportPage *p);
    void setUpVertical();
    void placeObject(CObject &co, BandNode *bn);
    void compileObject(CObject &co, BandNode *bn);
    void collectObjects(ReportComponent *parent, BandNode *bn);
    // Tables and charts (foreignobjects.cpp): true when c was collected.
    bool collectForeign(ReportComponent *c, BandNode *bn, QStringList &warnings);
    void compileForeign(CObject &co, BandNode *bn);
    void alignObjects(BandNode *bn);
    // Says which objects run past the printable width.
    void warnPastEdges(BandNode *bn);
    void compileFilter(BandNode *n);
    BandNode *pageObjectsNode(ReportPage *p);

    Report *m_report;
    EvaluationScope &m_scope;
    QStringList &m_warnings;
    PreparedReport *m_out = nullptr;
    double m_bandWidth = 0;
    std::unique_ptr<Band> m_pageBand; // carries the page's own objects
    SharedNameCursors m_sharedNames;
};

} // namespace Zemv
