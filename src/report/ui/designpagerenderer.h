#pragma once

#include <QList>
#include <QRectF>

#include <memory>

class QPainter;

namespace Zemv {

class Band;
class DesignPageLayout;
class PreparedPage;
class PreparedReport;
class ReportComponent;

// Draws the objects of a layout page as the designer shows them, through the
// same painting path as prepared pages: every object becomes a prepared
// object at its design position, text objects showing their text as written
// (expressions unevaluated), a table as its cells. Objects without a visible
// outline are listed in outlineless() so that the canvas can mark where they are.
class DesignPageRenderer
{
public:
    DesignPageRenderer();
    ~DesignPageRenderer();

    // Rebuilds the drawing from the layout (call after every change).
    void build(const DesignPageLayout &layout);
    // Paints in layout units with the paper's top-left corner at the origin.
    void paint(QPainter &painter) const;
    const PreparedReport *prepared() const { return m_report.get(); }
    // Objects that draw no frame: the canvas outlines them faintly.
    QList<const ReportComponent *> outlineless() const { return m_outlineless; }

private:
    // One object drawn at r (paper units); whether it draws an outline.
    bool addItem(PreparedPage *page, const ReportComponent *c, const Band *band, const QRectF &r);

    std::unique_ptr<PreparedReport> m_report;
    QList<const ReportComponent *> m_outlineless;
};

} // namespace Zemv
