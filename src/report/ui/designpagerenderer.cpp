#include "designpagerenderer.h"

#include "designpagelayout.h"

#include "report/band.h"
#include "report/lineobject.h"
#include "report/pictureobject.h"
#include "report/preparedreport.h"
#include "report/textobject.h"

#include <QPainter>

namespace Zemv {

namespace {

PreparedStyle styleOf(const ReportComponent *c)
{
    PreparedStyle s;
    s.flags = 0;
    if (auto *v = dynamic_cast<const ReportView *>(c)) {
        s.fillColor = v->fillColor();
        s.frame = v->frame();
    }
    switch (c->kind()) {
    case ObjectKind::Text: {
        auto *t = static_cast<const TextObject *>(c);
        s.font = t->font();
        s.textColor = t->textColor();
        s.hAlign = t->hAlign();
        s.vAlign = t->vAlign();
        s.rotation = qint16(t->rotation());
        s.gapX = float(t->gapX());
        s.gapY = float(t->gapY());
        s.lineSpacing = float(t->lineSpacing());
        if (t->wordWrap())
            s.flags |= PreparedStyle::WordWrap;
        if (t->allowHtmlTags())
            s.flags |= PreparedStyle::Html;
        s.flags |= PreparedStyle::Clipped; // in the designer a text never spills over its neighbours
        break;
    }
    case ObjectKind::Picture: {
        auto *p = static_cast<const PictureObject *>(c);
        if (p->isStretched())
            s.flags |= PreparedStyle::PictureStretch;
        if (p->keepAspectRatio())
            s.flags |= PreparedStyle::PictureKeepAspect;
        if (p->isCentered())
            s.flags |= PreparedStyle::PictureCenter;
        break;
    }
    case ObjectKind::Line:
        if (static_cast<const LineObject *>(c)->isDiagonal())
            s.flags |= PreparedStyle::LineDiagonal;
        break;
    case ObjectKind::Shape:
        s.shape = static_cast<const ShapeObject *>(c)->shape();
        break;
    default:
        s.frame.lines = FrameAll;
        s.frame.color = QColor(160, 160, 160);
        s.fillColor = QColor(240, 240, 240);
        break;
    }
    return s;
}

} // namespace

DesignPageRenderer::DesignPageRenderer() : m_report(std::make_unique<PreparedReport>()) {}

DesignPageRenderer::~DesignPageRenderer() = default;

void DesignPageRenderer::build(const DesignPageLayout &layout)
{
    m_report = std::make_unique<PreparedReport>();
    m_outlineless.clear();
    PreparedPage *page = m_report->addPage(layout.paperSize());
    for (Band *band : layout.bands()) {
        for (ReportComponent *c : band->children()) {
            if (!c->hasGeometry())
                continue;
            const QRectF r = layout.objectRect(c);
            PreparedSource src;
            src.kind = c->kind() == ObjectKind::Foreign ? ObjectKind::Text : c->kind();
            src.name = c->name();
            src.bandName = band->name();
            src.bandKind = band->bandKind();
            const PreparedStyle style = styleOf(c);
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
            item.text = text.isEmpty() ? PreparedPage::noText : page->addPoolText(text);
            if (c->kind() == ObjectKind::Picture) {
                const QImage img = static_cast<const PictureObject *>(c)->picture();
                if (!img.isNull())
                    item.picture = m_report->addPicture(img);
            }
            if (c->kind() == ObjectKind::Line) {
                // Lines run from the start point by the stored offset.
                const QRectF band = layout.bandRect(c->band());
                item.x = float(band.left() + c->left());
                item.y = float(band.top() + c->top());
                item.w = float(c->width());
                item.h = float(c->height());
            }
            page->addItem(item);
            const bool framed = style.frame.lines != 0 || style.fillColor.isValid()
                                || c->kind() == ObjectKind::Line || c->kind() == ObjectKind::Shape;
            if (!framed)
                m_outlineless.append(c);
        }
    }
}

void DesignPageRenderer::paint(QPainter &painter) const
{
    if (m_report->pageCount() > 0)
        m_report->paintPage(0, painter);
}

} // namespace Zemv
