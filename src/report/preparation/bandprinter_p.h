#pragma once

// Prints bands onto prepared pages: page furniture (title, headers, footers),
// data bands row by row with their groups, headers, footers and details,
// stretching, page breaks, outline entries and the object events. Internal to
// the engine.

#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <vector>

#include "evaluationscope_p.h"

namespace Zemv {

class BandTree;
class EvaluationScope;
class PageCursor;
class PreparedPage;
class PreparedReport;
class Report;
struct BandNode;
struct CObject;
struct OutlineItem;

class BandPrinter
{
public:
    BandPrinter(Report *report, BandTree &tree, EvaluationScope &scope, PageCursor &cursor)
        : m_report(report), m_tree(tree), m_scope(scope), m_cursor(cursor)
    {
    }

    void setOutput(PreparedReport *out) { m_out = out; }
    // Prepares every visible layout page once into the output (cleared first).
    bool runPass();

    std::function<void(PreparedPage *, int)> pageFinished; // finished pages of the final pass
    bool finalPass = true;
    bool cancelled = false;
    QStringList *warnings = nullptr; // "<object>: <what was skipped>"

    // For layout scripts (Engine.ShowBand, Engine.NewPage): prints the band
    // of that name now; false when the layout page has none or the call
    // nests too deeply (a band showing itself from its own handler).
    bool showBand(const QString &name);
    void breakPage() { newPage(); }

private:
    void startPage();
    // Overlays and the page's own objects, at their place on the page.
    void emitFixed();
    void finishPage(bool last);
    void newPage();
    static double bandHeight(BandNode *n);
    // Evaluates a text object's text into scratch.
    void evalText(CObject &co);
    double stretchedHeight(BandNode *n);
    // Places a band at the cursor (page furniture: no page break). Returns its height.
    double emitBand(BandNode *n, bool furniture);
    void addOutline(BandNode *n, double y);
    void addBandBackground(BandNode *n, double y, double height);
    void addPageBackground();
    // Vertical bands (verticalbands.cpp): the columns of a horizontal band's
    // objects, and the vertical bands' own objects after the page's bands.
    void emitColumns(BandNode *n, double y0, double h, double bottomLimit);
    void emitCell(CObject &co, BandNode *n, double shift, double y0, double h, double bottomLimit);
    void printVerticalStrip();
    // Calls print(vertical band, 0 header / 1 data / 2 footer, shift right)
    // for each column in order, the data band's once per row.
    void forEachColumn(const std::function<void(BandNode *, int, double)> &print);
    bool m_columnsCut = false;
    int m_columnStart = 0; // first vertical column of this part of the page
    int m_nextColumn = 0;  // first column that did not fit (m_columnStart: all did)
    // A body band: page break when it does not fit, start-new-page, never an empty page.
    void printBand(BandNode *n);
    void printGroupFooters(BandNode *n, size_t fromLevel);
    bool detailsEmpty(BandNode *n);
    void printData(BandNode *n);

    // Bands that a page break must not part (a header or group header and
    // the first row under it, KeepChild, KeepTogether, KeepFooter) print as
    // a kept block: while one is open, a page break moves what the block
    // printed so far onto the new page, unless it already starts the page.
    struct KeepMark {
        int page = -1;     // prepared page index
        int firstItem = 0; // first object of the block on that page
        double top = 0;    // where the block starts
        std::vector<AggTotals> pageTotals; // the page footer's totals there
    };
    // Where a block would start if one started here; outside any block the
    // page footer's totals start counting what follows apart.
    KeepMark markHere();
    void beginKeep(const KeepMark &at);
    void beginKeep() { beginKeep(markHere()); }
    void endKeep();
    // Moves the open block off the page being finished onto the next one.
    void moveKeptBlock();
    int m_keepDepth = 0;
    KeepMark m_keep;
    int m_holdBlockTotals = 0; // while the rows since the last row's mark must keep counting apart
    // Page furniture printed on the current page, kept to take the page
    // header off the last page where it is not wanted there.
    int m_headerFirst = -1, m_headerEnd = -1;
    bool m_firstPage = true; // the current page is the first of the report

    Report *m_report;
    BandTree &m_tree;
    EvaluationScope &m_scope;
    PageCursor &m_cursor;
    PreparedReport *m_out = nullptr;
    std::vector<BandNode *> reprint; // headers to print again on a new page
    std::vector<OutlineItem *> outlineStack;
    QString scratch;
    int rowsRead = 0;
    int showDepth = 0;
};

} // namespace Zemv
