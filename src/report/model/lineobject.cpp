/*
 * Builds line and shape views; a new line draws only its top frame edge, and each setter calls
 * changed() after storing its value.
 */
#include "lineobject.h"

namespace Zemv {

LineObject::LineObject() : ReportView(ObjectKind::Line, QStringLiteral("TfrxLineView"))
{
    Frame f;
    f.lines = FrameTop;
    setFrame(f);
}

void LineObject::setDiagonal(bool on) { m_diagonal = on; changed(); }

ShapeObject::ShapeObject() : ReportView(ObjectKind::Shape, QStringLiteral("TfrxShapeView")) {}

void ShapeObject::setShape(ShapeKind shape) { m_shape = shape; changed(); }
void ShapeObject::setCurve(double c) { m_curve = c; changed(); }

} // namespace Zemv
