#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string>

namespace Zemv {

struct PreparedStyle;
struct Frame;

// CSS declarations for prepared styles, shared by the positioned page (one
// class per style) and the table page (inline, which mail clients keep).
namespace HtmlCss {

// Everything about a text object's look: font, colours, alignment, padding,
// wrapping, clipping and frame lines. Lengths in px (= layout units).
QString textDeclarations(const PreparedStyle &style, bool withFill = true);
// border-* declarations for the frame lines that are set.
QString frameDeclarations(const Frame &frame);
// "solid", "dashed", ... for a line style.
QString borderStyle(const Frame &frame);
// #rrggbb
QString color(const QColor &c);
// Number for CSS: at most two decimals, no trailing zeros ("12.5").
QString number(double v);
// number(v) appended to `out`.
void appendNumber(QString &out, double v);
void appendNumber(std::string &out, double v); // the exporters' byte buffers
// The font-family value: the layout's family, the face pages are drawn with,
// the fallback faces and a generic family.
QString fontFamily(const QFont &font);

} // namespace HtmlCss
} // namespace Zemv
