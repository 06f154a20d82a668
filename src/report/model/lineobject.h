#pragma once

#include "reportview.h"

namespace Zemv {

// A line (TfrxLineView) from (Left, Top) to (Left + Width, Top + Height); its
// pen is the frame's colour, width and style. A line with Diagonal false is
// horizontal (Height 0) or vertical (Width 0).
class LineObject : public ReportView
{
public:
    LineObject();
    bool isDiagonal() const { return m_diagonal; }
    void setDiagonal(bool on);

private:
    bool m_diagonal = false;
};

// A shape (TfrxShapeView): rectangle, rounded rectangle, ellipse, triangle,
// diamond, diagonals; outline from the frame, fill from the fill colour.
class ShapeObject : public ReportView
{
public:
    ShapeObject();
    ShapeKind shape() const { return m_shape; }
    void setShape(ShapeKind shape);
    double curve() const { return m_curve; } // rounded rectangle corner
    void setCurve(double c);

private:
    ShapeKind m_shape = ShapeKind::Rectangle;
    double m_curve = 0;
};

} // namespace Zemv
