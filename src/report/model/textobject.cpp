/*
 * Stores a text object's content and formatting; every setter assigns its value and calls
 * changed(), and the font-part setters edit the held font in place so the family and other
 * attributes stay.
 */
#include "textobject.h"

namespace Zemv {

TextObject::TextObject(const QString &className)
    : ReportView(ObjectKind::Text, className), m_font(defaultFont())
{
}

// The constructor calls this, and each call returns a new font.
QFont TextObject::defaultFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    return f;
}

void TextObject::setText(const QString &text) { m_text = text; changed(); }
void TextObject::setFont(const QFont &font) { m_font = font; changed(); }
// This sets the size in points, so a font that had a pixel size switches to point sizing.
void TextObject::setFontSize(double points) { m_font.setPointSizeF(points); changed(); }
void TextObject::setFontBold(bool on) { m_font.setBold(on); changed(); }
void TextObject::setFontItalic(bool on) { m_font.setItalic(on); changed(); }
void TextObject::setFontUnderline(bool on) { m_font.setUnderline(on); changed(); }
void TextObject::setTextColor(const QColor &color) { m_textColor = color; changed(); }
void TextObject::setHAlign(HAlign align) { m_hAlign = align; changed(); }
void TextObject::setVAlign(VAlign align) { m_vAlign = align; changed(); }
void TextObject::setAllowHtmlTags(bool on) { m_html = on; changed(); }
void TextObject::setWordWrap(bool on) { m_wordWrap = on; changed(); }
void TextObject::setStretchMode(StretchMode mode) { m_stretch = mode; changed(); }
void TextObject::setClipped(bool on) { m_clipped = on; changed(); }
void TextObject::setAutoWidth(bool on) { m_autoWidth = on; changed(); }
// The value is stored as given; nothing here limits it to the four listed angles.
void TextObject::setRotation(int degrees) { m_rotation = degrees; changed(); }
void TextObject::setHideZeros(bool on) { m_hideZeros = on; changed(); }
// Both gaps change together, with a single changed() call.
void TextObject::setGap(double x, double y) { m_gapX = x; m_gapY = y; changed(); }
void TextObject::setLineSpacing(double v) { m_lineSpacing = v; changed(); }
void TextObject::setDisplayFormat(const DisplayFormat &format) { m_format = format; changed(); }
void TextObject::setExpressionDelimiters(const QString &d) { m_delimiters = d; changed(); }
void TextObject::setHighlightCondition(const QString &c) { m_hlCondition = c; changed(); }
void TextObject::setHighlightTextColor(const QColor &c) { m_hlText = c; changed(); }
void TextObject::setHighlightFillColor(const QColor &c) { m_hlFill = c; changed(); }

} // namespace Zemv
