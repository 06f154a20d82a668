#pragma once

#include "pagerows.h"

#include <QString>
#include <QStringList>

namespace Zemv {

// Lays the rows of a page out on a character grid: an object's column is its
// left edge divided by the character width, so columns line up from row to
// row; right-aligned and centred texts keep their alignment inside their
// width. A text too long for its place pushes what follows on its line to the
// right rather than being cut: nothing printed is lost.
class TextGrid
{
public:
    // The rightmost column an object may start or end at: wider than any
    // paper at any character width the exporter offers.
    static constexpr int MaxColumn = 2000;

    // charWidth: layout units per character; originX: the left edge that is column 0.
    TextGrid(double charWidth, double originX, bool frames);

    struct RowLines {
        QString topRule;    // frames: the line drawn above the row, or empty
        QStringList lines;  // the row's text lines, trailing blanks removed
        QString bottomRule; // frames: the line drawn below the row, or empty
    };
    RowLines layoutRow(const PreparedPage &page, const PageRow &row) const;

    // Word wrap of one line to `width` characters (long words are split).
    static QStringList wrap(const QString &line, int width);
    // Draws `rule` over `base`: non-blank characters win, '+' over '-'.
    static QString mergeRules(const QString &base, const QString &rule);

private:
    // layoutRow() of a row whose cells are each one ASCII line that needs no
    // wrapping, without frames; false (nothing done) for any other row.
    bool layoutSingleLineRow(const PreparedPage &page, const PageRow &row, RowLines *out) const;
    int columnOf(double x) const;
    double m_charWidth;
    double m_originX;
    bool m_frames;
};

} // namespace Zemv
