/*
 * Turns a layout component into the PreparedStyle that its prepared items are drawn with. Foreign
 * elements return at once with a grey full frame. Views contribute frame and fill, and then the
 * object kind selects which text, picture, line or shape settings are copied, with booleans
 * becoming PreparedStyle flag bits.
 */
#include "componentstyle.h"

#include "lineobject.h"
#include "pictureobject.h"
#include "reportview.h"
#include "textobject.h"

namespace Zemv {

PreparedStyle componentStyle(const ReportComponent *c)
{
    PreparedStyle s;
    // Flags start cleared so that only the bits set below appear.
    s.flags = 0;
    if (c->kind() == ObjectKind::Foreign) {
        s.frame.lines = FrameAll;
        s.frame.color = QColor(160, 160, 160);
        return s;
    }
    // Components that are not views, such as bands and pages, keep PreparedStyle's default frame
    // and fill.
    if (auto *v = dynamic_cast<const ReportView *>(c)) {
        s.frame = v->frame();
        s.fillColor = v->fillColor();
    }
    switch (c->kind()) {
    case ObjectKind::Text: {
        // The static casts in this switch rely on kind() matching the concrete class.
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
        if (t->isClipped())
            s.flags |= PreparedStyle::Clipped;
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
        break;
    }
    return s;
}

} // namespace Zemv
