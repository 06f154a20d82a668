/*
 * Maps the layout's paper codes 1 to 39 to sizes in millimetres and display names through one
 * table indexed by code minus one, and maps a size back to a code. Inch sizes are converted at
 * 25.4 mm per inch when the table is built. Codes outside the table give an invalid size and an
 * empty name, except the custom code, which has a name but no size.
 */
#include "papersizes.h"

#include <cmath>

namespace Zemv::PaperSizes {

namespace {
struct Paper {
    double w, h;
    const char *name;
};
constexpr double in = 25.4;
// Entry i holds code i + 1, so the order must follow the code numbering; sizes listed more than
// once (Letter, Letter Small, Note) resolve to the lowest code in codeForSize.
const Paper papers[lastCode] = {
    {8.5 * in, 11 * in, "Letter"},
    {8.5 * in, 11 * in, "Letter Small"},
    {11 * in, 17 * in, "Tabloid"},
    {17 * in, 11 * in, "Ledger"},
    {8.5 * in, 14 * in, "Legal"},
    {5.5 * in, 8.5 * in, "Statement"},
    {7.25 * in, 10.5 * in, "Executive"},
    {297, 420, "A3"},
    {210, 297, "A4"},
    {210, 297, "A4 Small"},
    {148, 210, "A5"},
    {257, 364, "B4 (JIS)"},
    {182, 257, "B5 (JIS)"},
    {8.5 * in, 13 * in, "Folio"},
    {215, 275, "Quarto"},
    {10 * in, 14 * in, "10x14"},
    {11 * in, 17 * in, "11x17"},
    {8.5 * in, 11 * in, "Note"},
    {3.875 * in, 8.875 * in, "Envelope #9"},
    {4.125 * in, 9.5 * in, "Envelope #10"},
    {4.5 * in, 10.375 * in, "Envelope #11"},
    {4.75 * in, 11 * in, "Envelope #12"},
    {5 * in, 11.5 * in, "Envelope #14"},
    {17 * in, 22 * in, "C size sheet"},
    {22 * in, 34 * in, "D size sheet"},
    {34 * in, 44 * in, "E size sheet"},
    {110, 220, "Envelope DL"},
    {162, 229, "Envelope C5"},
    {324, 458, "Envelope C3"},
    {229, 324, "Envelope C4"},
    {114, 162, "Envelope C6"},
    {114, 229, "Envelope C65"},
    {250, 353, "Envelope B4"},
    {176, 250, "Envelope B5"},
    {176, 125, "Envelope B6"},
    {110, 230, "Envelope Italy"},
    {3.875 * in, 7.5 * in, "Envelope Monarch"},
    {3.625 * in, 6.5 * in, "6 3/4 Envelope"},
    {14.875 * in, 11 * in, "US Std Fanfold"},
};
} // namespace

QSizeF sizeMm(int code)
{
    if (code < firstCode || code > lastCode)
        return {};
    return QSizeF(papers[code - 1].w, papers[code - 1].h);
}

QString name(int code)
{
    if (code < firstCode || code > lastCode)
        return code == custom ? QStringLiteral("Custom") : QString();
    return QString::fromLatin1(papers[code - 1].name);
}

int codeForSize(const QSizeF &mm)
{
    for (int c = firstCode; c <= lastCode; ++c) {
        const Paper &p = papers[c - 1];
        // Either orientation matches within 0.5 mm per side: 297 x 210 fits entry 9 (A4) through
        // the swapped test, and because codes 9 and 10 share that size, the scan returns 9.
        if ((std::fabs(p.w - mm.width()) < 0.5 && std::fabs(p.h - mm.height()) < 0.5)
            || (std::fabs(p.h - mm.width()) < 0.5 && std::fabs(p.w - mm.height()) < 0.5))
            return c;
    }
    // The custom code has no entry, so sizeMm gives no size for this result.
    return custom;
}

} // namespace Zemv::PaperSizes
