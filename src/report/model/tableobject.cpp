/*
 * Computes where a table's cells print from the widths of its column children and the heights of
 * its row children, and can move the cells there. cellPlaces first sums those sizes into running
 * offsets. It then walks each row's text children left to right, giving each a column index,
 * skipping cells hidden under earlier spans and clamping spans at the table's edge. layoutCells
 * applies the resulting rectangles with setBounds. Anything that cannot print is appended to the
 * optional skipped list.
 */
#include "tableobject.h"

#include "textobject.h"

#include <QSet>

#include <algorithm>

namespace Zemv {

namespace {

// A missing or non-numeric attribute counts as 1, and other values are clamped to 1..1000.
int spanOf(const ReportComponent *c, const char *name)
{
    bool ok = false;
    const int n = c->foreignAttribute(QLatin1String(name)).toInt(&ok);
    return ok ? std::clamp(n, 1, 1000) : 1;
}

} // namespace

bool TableObject::isTable(const ReportComponent *c)
{
    return c->kind() == ObjectKind::Foreign && c->className() == QLatin1String("TfrxTableObject");
}

QList<TableObject::CellPlace> TableObject::cellPlaces(const ReportComponent *table, QStringList *skipped)
{
    QList<double> colX, rowY;
    QList<const ReportComponent *> rows;
    double x = 0, y = 0;
    for (const ReportComponent *c : table->children()) {
        if (c->className() == QLatin1String("TfrxTableColumn")) {
            colX.append(x);
            x += std::max(0.0, c->width());
        } else if (c->className() == QLatin1String("TfrxTableRow")) {
            rowY.append(y);
            y += std::max(0.0, c->height());
            rows.append(c);
        }
    }
    // These are end sentinels: for columns 50 and 30, colX is {0, 50, 80}, so nCols is 2 and
    // colX[here + cs] always exists.
    colX.append(x);
    rowY.append(y);
    const int nCols = int(colX.size()) - 1;
    QList<CellPlace> cells;
    QSet<quint64> covered; // (row, column) under a span
    int dropped = 0;
    for (int r = 0; r < rows.size(); ++r) {
        int col = 0;
        for (ReportComponent *c : rows[r]->children()) {
            if (c->kind() != ObjectKind::Text)
                continue;
            // The index advances before the covered check, so a cell lying under a span still
            // takes its column slot.
            const int here = col++;
            if (here >= nCols) {
                ++dropped;
                continue;
            }
            // The key packs the row into the high 32 bits and the column into the low 32.
            if (covered.contains(quint64(r) << 32 | quint32(here)))
                continue;
            // Spans stop at the edge: at column 1 of 2, ColSpan 3 gives cs = 1. At column 0 with
            // ColSpan 2, the width is 80 − 0 = 80 in the example above.
            const int cs = std::min(spanOf(c, "ColSpan"), nCols - here);
            const int rs = std::min(spanOf(c, "RowSpan"), int(rows.size()) - r);
            for (int i = 0; i < rs; ++i)
                for (int j = 0; j < cs; ++j)
                    if (i || j)
                        covered.insert(quint64(r + i) << 32 | quint32(here + j));
            for (const ReportComponent *inner : c->children())
                if (inner->hasGeometry() && skipped)
                    skipped->append(QStringLiteral("%1 inside cell %2 not printed").arg(inner->name(), c->name()));
            // The static cast relies on the Text kind check above.
            cells.append({static_cast<TextObject *>(c),
                          QRectF(table->left() + colX[here], table->top() + rowY[r], colX[here + cs] - colX[here],
                                 rowY[r + rs] - rowY[r])});
        }
    }
    if (dropped && skipped)
        skipped->append(QStringLiteral("%1 cells beyond the table's %2 columns not printed").arg(dropped).arg(nCols));
    return cells;
}

QList<TextObject *> TableObject::layoutCells(ReportComponent *table, QStringList *skipped)
{
    QList<TextObject *> cells;
    for (const CellPlace &p : cellPlaces(table, skipped)) {
        const QRectF &r = p.rect;
        // setBounds is called only when some bound differs, so a table already in place is left
        // untouched.
        if (p.cell->left() != r.left() || p.cell->top() != r.top() || p.cell->width() != r.width()
            || p.cell->height() != r.height())
            p.cell->setBounds(r.left(), r.top(), r.width(), r.height());
        cells.append(p.cell);
    }
    return cells;
}

} // namespace Zemv
