#pragma once

#include "exportoptions.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace Zemv {

class PreparedPage;
class PreparedReport;
struct PreparedSource;

// Which prepared objects an exporter takes from a page.
struct ObjectSelection {
    bool texts = true;
    bool pictures = false;
    bool shapes = false;
    bool lines = false;
    bool overlay = false; // the page's background band (drawn under the page)
    HeaderFooterMode headersFooters = HeaderFooterMode::EveryPage;
    // Empty texts and shapes that enclose other objects are backgrounds of a
    // block (a box around a group of fields), not cells of a row.
    bool dropEnclosures = true;

    // Whether an object of this source belongs to the export on page
    // `pageIndex` of `pageCount`.
    bool accepts(const PreparedSource &source, int pageIndex, int pageCount) const;
};

// One line of a page: objects whose tops are level, left to right.
struct PageRow {
    double top = 0;
    double bottom = 0;
    std::vector<int> objects; // object indexes on the page, ordered by left edge
};

// Reconstructs rows from the free positions of prepared objects: objects on
// one line form one row. An object joins the row above it while its top lies
// in the upper half of the row's lowest object (so a taller neighbour does not
// swallow the next line); lines only share rows with lines.
class PageRows
{
public:
    explicit PageRows(const ObjectSelection &selection) : m_selection(selection) {}

    std::vector<PageRow> build(const PreparedPage &page, int pageIndex, int pageCount) const;

    // The object's rectangle with positive width and height (lines keep their
    // thickness-less extent: width or height 0).
    static QRectF objectRect(const PreparedPage &page, int index);
    // The object's text as the reader sees it: HTML tags of tagged texts
    // removed, entities resolved.
    static QString plainText(const PreparedPage &page, int index);

private:
    ObjectSelection m_selection;
};

} // namespace Zemv
