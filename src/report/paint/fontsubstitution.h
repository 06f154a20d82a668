#pragma once

// Which installed face draws a layout's font name. Layouts name Windows fonts
// ("Arial", "Times New Roman", "Calibri", "SimSun"), in any letter case; every
// output (preview, printer, PDF, page images, the HTML exporter's CSS) resolves
// them through this one table to the metric-compatible faces the install
// script brings, so a page breaks its lines the same way on every machine.

#include <QFont>
#include <QString>
#include <QStringList>

namespace Zemv::FontSubstitution {

// True when the table knows the name (no warning, no guess).
bool isKnown(const QString &layoutFamily);

// The font to measure and draw with: the layout font's style on its
// substitute (a name the table does not know gets Liberation Sans and one
// warning per name and process, see warnings()), sized in whole layout units
// (pixels at 96 dpi, the way layout files store font heights), the fallback
// faces behind it for characters the substitute lacks (Greek, Cyrillic,
// Chinese, Japanese, Korean), and no ligatures, kerning or hinting, so that a
// text's width is the sum of its characters' advances on every device and a
// PDF's text extracts as the characters of the data.
QFont drawingFont(const QFont &layoutFont);
// The drawing font's size in layout units (10 pt when the font has none).
int pixelSize(const QFont &layoutFont);

// The CSS font-family value for a layout font: the name the layout gives (a
// reader who has it sees the author's font), then the face the pages are drawn
// with, the fallback faces and the generic family.
QString cssFontStack(const QFont &layoutFont);

// The warnings issued so far ("Font \"X\" is not available; using ...").
QStringList warnings();

// Points this process's fontconfig at the project's own font set (only the
// faces the install script brings), so output never depends on what else is
// installed. Call before the Qt application object exists; returns false when
// the set-up file was not found (the system's font set is used then).
bool useOwnFontConfig();

} // namespace Zemv::FontSubstitution
