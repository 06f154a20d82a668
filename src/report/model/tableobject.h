#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>

namespace Zemv {

class ReportComponent;
class TextObject;

// A table (TfrxTableObject): columns (TfrxTableColumn, Width), rows
// (TfrxTableRow, Height) and in each row its cells (TfrxTableCell, text
// objects with ColSpan and RowSpan). The table itself stays as the layout
// file has it; printing places its cells like text objects of the band.
class TableObject
{
public:
    static bool isTable(const ReportComponent *c);

    struct CellPlace {
        TextObject *cell;
        QRectF rect; // in the band: the table's position plus the widths and heights before it
    };
    // The cells in row order with the place each covers (a span covers the
    // columns and rows it names). Cells under another cell's span are left
    // out; what cannot be honoured is named in `skipped`.
    static QList<CellPlace> cellPlaces(const ReportComponent *table, QStringList *skipped = nullptr);
    // Moves each cell to its place (as printing needs them) and returns them.
    static QList<TextObject *> layoutCells(ReportComponent *table, QStringList *skipped = nullptr);
};

} // namespace Zemv
