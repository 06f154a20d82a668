/*
 * Turns a designer page layout into a one-page prepared report, so that the design view is painted
 * by the same code as printed pages. build() replaces the previous prepared report, then walks
 * each band's children in layout order and adds one prepared item per object, or one per cell for
 * a table, at the paper rect the layout gives. paint() then draws that single page. Objects whose
 * items show no frame, fill, line or shape are collected for the canvas to outline.
 */
#include "designpagerenderer.h"

#include "designpagelayout.h"

#include "report/model/band.h"
#include "report/paint/componentstyle.h"
#include "report/model/pictureobject.h"
#include "report/preparation/preparedreport.h"
#include "report/model/tableobject.h"
#include "report/model/textobject.h"

#include <QPainter>

namespace Zemv {

namespace {

// As printed, except that a text never spills over its neighbours and an
// element the engine does not draw shows as a grey box.
PreparedStyle designStyle(const ReportComponent *c)
{
    PreparedStyle s = componentStyle(c);
    if (c->kind() == ObjectKind::Text)
        s.flags |= PreparedStyle::Clipped;
    else if (c->kind() == ObjectKind::Foreign)
        s.fillColor = QColor(240, 240, 240);
    return s;
}

} // namespace

DesignPageRenderer::DesignPageRenderer() : m_report(std::make_unique<PreparedReport>()) {}

DesignPageRenderer::~DesignPageRenderer() = default;

void DesignPageRenderer::build(const DesignPageLayout &layout)
{
    // A fresh prepared report each time, so styles, sources, pictures and texts from earlier
    // builds do not pile up.
    m_report = std::make_unique<PreparedReport>();
    m_outlineless.clear();
    PreparedPage *page = m_report->addPage(layout.paperSize());
    for (Band *band : layout.bands()) {
        for (ReportComponent *c : band->children()) {
            // Components without geometry are neither drawn nor listed as outlineless.
            if (!c->hasGeometry())
                continue;
            const QRectF r = layout.objectRect(c);
            bool framed = false;
            if (TableObject::isTable(c)) {
                // The cells at their places, as printing puts them.
                const QPointF shift = r.topLeft() - QPointF(c->left(), c->top());
                for (const TableObject::CellPlace &cell : TableObject::cellPlaces(c))
                    framed = addItem(page, cell.cell, band, cell.rect.translated(shift)) || framed;
            } else {
                QRectF at = r;
                // Lines bypass alignedRect and use the stored Left/Top/Width/Height offset from
                // the band's top-left corner.
                if (c->kind() == ObjectKind::Line) // lines run from the start point by the stored offset
                    at = QRectF(layout.bandRect(band).topLeft() + QPointF(c->left(), c->top()),
                                QSizeF(c->width(), c->height()));
                framed = addItem(page, c, band, at);
            }
            if (!framed)
                m_outlineless.append(c);
        }
    }
}

bool DesignPageRenderer::addItem(PreparedPage *page, const ReportComponent *c, const Band *band, const QRectF &r)
{
    PreparedSource src;
    // Foreign elements are prepared as text items so that their class name shows inside the grey
    // box.
    src.kind = c->kind() == ObjectKind::Foreign ? ObjectKind::Text : c->kind();
    src.name = c->name();
    src.bandName = band->name();
    src.bandKind = band->bandKind();
    const PreparedStyle style = designStyle(c);
    PreparedPage::Item item{};
    item.x = float(r.x());
    item.y = float(r.y());
    item.w = float(r.width());
    item.h = float(r.height());
    item.style = m_report->addStyle(style);
    item.source = m_report->addSource(src);
    item.tag = PreparedPage::noText;
    item.picture = PreparedPage::noPicture;
    QString text;
    if (c->kind() == ObjectKind::Text)
        text = static_cast<const TextObject *>(c)->text();
    else if (c->kind() == ObjectKind::Foreign)
        text = c->className();
    // An empty text is stored as noText rather than as an empty pool entry.
    item.text = text.isEmpty() ? PreparedPage::noText : page->addPoolText(text);
    if (c->kind() == ObjectKind::Picture) {
        const QImage img = static_cast<const PictureObject *>(c)->picture();
        if (!img.isNull())
            item.picture = m_report->addPicture(img);
    }
    page->addItem(item);
    // The item marks its own place when it has frame lines, a fill, or is a line or shape;
    // otherwise build() lists the object as outlineless.
    return style.frame.lines != 0 || style.fillColor.isValid() || c->kind() == ObjectKind::Line
           || c->kind() == ObjectKind::Shape;
}

void DesignPageRenderer::paint(QPainter &painter) const
{
    // The constructor creates an empty prepared report, so painting before the first build draws
    // nothing.
    if (m_report->pageCount() > 0)
        m_report->paintPage(0, painter);
}

} // namespace Zemv
