#pragma once

#include <QSizeF>
#include <QString>

namespace Zemv {

// The paper codes of the layout (the Windows DMPAPER_* values): 1 Letter,
// 2 Letter Small, 3 Tabloid, 4 Ledger, 5 Legal, 6 Statement, 7 Executive, 8 A3,
// 9 A4, 10 A4 Small, 11 A5, 12 B4 (JIS), 13 B5 (JIS), 14 Folio, 15 Quarto,
// 16 10x14, 17 11x17, 18 Note, 19-23 envelopes #9-#14, 24-26 C, D, E sheets,
// 27 DL, 28 C5, 29 C3, 30 C4, 31 C6, 32 C65, 33 B4, 34 B5, 35 B6 envelopes,
// 36 Italy envelope, 37 Monarch, 38 6 3/4 envelope, 39 US Std Fanfold.
// Code 256 is a custom size.
namespace PaperSizes {

inline constexpr int custom = 256;
inline constexpr int firstCode = 1;
inline constexpr int lastCode = 39;

// Portrait width x height in millimetres; an invalid size for unknown codes.
QSizeF sizeMm(int code);
QString name(int code);
// The code whose portrait or landscape size matches (within 0.5 mm); 256 when none.
int codeForSize(const QSizeF &mm);

} // namespace PaperSizes
} // namespace Zemv
