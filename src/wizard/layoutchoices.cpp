/*
 * Supplies the wizard's list of paper size captions, whose positions map to the layout's paper
 * codes.
 */
#include "layoutchoices.h"

namespace Zemv {

// Order is the contract: item i is paper code i + 1, so "A4 (210 x 297 mm)", the ninth item, is
// code 9. The 39 items cover exactly the 1 to 39 range that LayoutGenerator::build accepts;
// inserting or moving one shifts every later code. Each call returns a new list.
QStringList LayoutChoices::paperSizeNames()
{
    // The item texts are the system's own, spacing included.
    return {
        QStringLiteral("Letter (8.5 X 11)"),
        QStringLiteral("Letter (Small)"),
        QStringLiteral("Tabloid (11 X 17)"),
        QStringLiteral("Ledger (17 X 11)"),
        QStringLiteral("Legal (8.5 X 14)"),
        QStringLiteral("Statement (5.5 X 8.5)"),
        QStringLiteral("Executive (7.25 X 10.5)"),
        QStringLiteral("A3 (297 x 420 mm)"),
        QStringLiteral("A4 (210 x 297 mm)"),
        QStringLiteral("A4SMALL (Small 210 x 297 mm)"),
        QStringLiteral("A5 (148 x 210 mm)"),
        QStringLiteral("B4 (250 x 354 mm)"),
        QStringLiteral("B5 (182 x 257 mm)"),
        QStringLiteral("Folio (8.5 x 13 in)"),
        QStringLiteral("Quatro (215 x 275 mm)"),
        QStringLiteral("10X14 (10x14 in)"),
        QStringLiteral("11X17 (11x17 in)"),
        QStringLiteral("Note (8.5 x 11 in)"),
        QStringLiteral("Envelope #9 (3 7/8 x 8 7/8)"),
        QStringLiteral("Envelope #10 (4 1/8 x 9 1/2)"),
        QStringLiteral("Envelope #11 (4 1/2 x 10 3/8)"),
        QStringLiteral("Envelope #12 (4.276 x 11)"),
        QStringLiteral("Envelope #14 (5 x 11 1/2)"),
        QStringLiteral("C size sheet"),
        QStringLiteral("D size sheet"),
        QStringLiteral("E size sheet"),
        QStringLiteral("Envelope DL (110 x 220mm)"),
        QStringLiteral("Envelope C5 (162 x 229 mm)"),
        QStringLiteral("Envelope C3  (324 x 458 mm)"),
        QStringLiteral("Envelope C4  (229 x 324 mm)"),
        QStringLiteral("Envelope C6  (114 x 162 mm)"),
        QStringLiteral("Envelope C65 (114 x 229 mm)"),
        QStringLiteral("Envelope B4  (250 x 353 mm)"),
        QStringLiteral("Envelope B5  (176 x 250 mm)"),
        QStringLiteral("Envelope B6  (176 x 125 mm)"),
        QStringLiteral("Envelope (110 x 230 mm)"),
        QStringLiteral("Envelope Monarch (3.875 x 7.5 in)"),
        QStringLiteral("Envelope Personal (3 5/8 x 6 1/2 in)"),
        QStringLiteral("US Std Fanfold (14 7/8 x 11 in)"),
    };
}

} // namespace Zemv
