#pragma once

#include "report/model/reporttypes.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace Zemv {

class Band;
class ReportComponent;
class ReportPage;

// Where the designer shows the bands and objects of one report page, in
// layout units with the paper's top-left corner at (0, 0).
//
// Bands are shown one below the other in the order they print (report title,
// page header, column header, the data area in Top order, column footer,
// summary, page footer), each under a caption strip, within the page's
// margins. Their stored Top only orders them: layout files written by other
// tools give overlapping or arbitrary Tops, and the designer must still show
// every band whole. Objects sit at their Left/Top inside their band, with
// band alignment applied as preparation applies it.
class DesignPageLayout
{
public:
    static constexpr double captionHeight = 18;
    static constexpr double bandGap = 4;

    void build(const ReportPage *page);
    const ReportPage *page() const { return m_page; }

    QList<Band *> bands() const { return m_bands; }
    QRectF bandRect(const Band *band) const;    // the band's body
    QRectF captionRect(const Band *band) const; // the strip above it
    // The paper, grown downwards when the bands need more room.
    QSizeF paperSize() const { return m_paper; }
    double contentLeft() const { return m_left; }
    double contentWidth() const { return m_width; }
    // Top of the space below the last band (where a new band would go).
    double bandsBottom() const { return m_bottom; }

    // Band whose body or caption contains the point; null when none.
    Band *bandAt(const QPointF &pos, bool *onCaption = nullptr) const;
    // Band whose body is nearest to the point vertically (drops between bands).
    Band *nearestBand(const QPointF &pos) const;
    // An object's rect on the paper (band alignment applied).
    QRectF objectRect(const ReportComponent *object) const;
    // The stored rect (relative to the band) for a paper rect inside `band`.
    QRectF toBandRect(const Band *band, const QRectF &paperRect) const;

    // Print order of a band kind (lower prints higher on the page).
    static int kindRank(BandKind kind);
    // Object rect within a band of `bandWidth` with band alignment applied.
    static QRectF alignedRect(const ReportComponent *object, double bandWidth, double bandHeight);

private:
    const ReportPage *m_page = nullptr;
    QList<Band *> m_bands;
    QHash<const Band *, QRectF> m_rects;
    QSizeF m_paper;
    double m_left = 0, m_width = 0, m_bottom = 0;
};

} // namespace Zemv
