/*
 * Turns a built band tree into prepared pages. runPass walks each visible layout page: startPage
 * prints fixed objects and page furniture, printData prints each master band row by row with
 * groups, headers, details and footers, and finishPage adds the footers and closes the page.
 * emitBand is where a band's objects are written at the cursor, with stretching, cutting at the
 * page body, events, outline entries and child bands. Every page break goes through newPage; while
 * a kept block is open, the break instead moves the block's items and outline entries to the next
 * page. scratch holds the last evaluated text and is overwritten by each evaluation.
 */
#include "bandprinter_p.h"

#include "band.h"
#include "bandtree_p.h"
#include "highlightrules_p.h"
#include "dataset.h"
#include "evaluationscope_p.h"
#include "pagecursor_p.h"
#include "report.h"
#include "reportevents.h"
#include "reportpage.h"
#include "textmetrics_p.h"
#include "textobject.h"
#include "preparedreport.h"

#include <algorithm>

namespace Zemv {

void BandPrinter::startPage()
{
    // The page footer's height is reserved at the bottom before anything prints.
    m_cursor.open(m_out, m_tree.layoutPage, m_tree.pageFooter ? bandHeight(m_tree.pageFooter) : 0);
    if (ReportEvents *ev = m_report->events())
        ev->pageStarted(m_tree.layoutPage);
    addPageBackground();
    const bool first = m_cursor.firstOfLayoutPage;
    m_cursor.firstOfLayoutPage = false;
    m_firstPage = first;
    // Order on the page: background, fixed objects, title when it comes before the header, page
    // header, column header, then reprinted headers; bodyTop is where body bands start.
    emitFixed();
    if (first && m_tree.title && m_tree.layoutPage->titleBeforeHeader())
        emitBand(m_tree.title, true);
    m_headerFirst = m_headerEnd = -1;
    if (m_tree.pageHeader && (!first || m_tree.pageHeader->band->printOnFirstPage())) {
        // The page header's item range is recorded so finishPage can take it off again on the last
        // page.
        m_headerFirst = m_cursor.page->objectCount();
        emitBand(m_tree.pageHeader, true);
        m_headerEnd = m_cursor.page->objectCount();
    }
    if (m_tree.columnHeader && (!first || m_tree.columnHeader->band->printOnFirstPage()))
        emitBand(m_tree.columnHeader, true);
    for (BandNode *h : reprint)
        emitBand(h, true);
    m_cursor.bodyTop = m_cursor.curY;
}

void BandPrinter::emitFixed()
{
    // Drawn first, so that what the bands print lies over them.
    const double top = m_cursor.curY;
    for (BandNode *n : m_tree.fixedOnEveryPage) {
        // A Band with a parent is placed at its own top; everything else is placed at the page
        // top. The cursor is restored afterwards, so fixed bands take no body room.
        m_cursor.curY = top + (n->band->kind() == ObjectKind::Band && n->band->parent() ? n->band->top() : 0.0);
        emitBand(n, true);
    }
    m_cursor.curY = top;
}

void BandPrinter::finishPage(bool last)
{
    if (!m_cursor.page)
        return;
    // The column footer is skipped on the last page unless it prints there, and on a layout page's
    // first page unless it prints there.
    if (const BandNode *cf = m_tree.columnFooter; cf && (!last || cf->band->printOnLastPage())
                                                   && (!m_firstPage || cf->band->printOnFirstPage()))
        emitBand(m_tree.columnFooter, true);
    // Whether a page is the last is known only now: a page header not
    // wanted there is taken off again (the body keeps its place).
    if (last && m_headerFirst >= 0 && !m_tree.pageHeader->band->printOnLastPage()) {
        // The items after the header are copied, everything from the header on is removed, and the
        // copies are added back, so the body keeps its y positions with lower indices.
        PreparedPage *page = m_cursor.page;
        std::vector<PreparedPage::Item> after;
        for (int i = m_headerEnd; i < page->objectCount(); ++i)
            after.push_back(page->item(i));
        page->removeItemsFrom(m_headerFirst);
        for (const PreparedPage::Item &it : after)
            page->addItem(it);
    }
    const Band *footer = m_tree.pageFooter ? m_tree.pageFooter->band : nullptr;
    if (footer && (!last || footer->printOnLastPage()) && (!m_firstPage || footer->printOnFirstPage())) {
        const QRectF pr = m_tree.layoutPage->printableRect();
        // The footer sits on the bottom of the printable rectangle, whatever the body used.
        m_cursor.curY = pr.bottom() - bandHeight(m_tree.pageFooter);
        emitBand(m_tree.pageFooter, true);
        m_scope.resetOwned(m_tree.pageFooter);
    }
    // A progress handler that returns false cancels the pass.
    if (m_report->events() && !m_report->events()->progress(m_cursor.pageIndex + 1, rowsRead))
        cancelled = true;
    PreparedPage *page = m_cursor.page;
    m_cursor.close();
    // Only the final pass hands finished pages on.
    if (finalPass && pageFinished)
        pageFinished(page, m_cursor.pageIndex);
}

void BandPrinter::newPage()
{
    // A kept block that does not start the page goes with the break.
    if (m_keepDepth > 0 && m_keep.page == m_cursor.pageIndex && m_keep.top > m_cursor.bodyTop + positionTolerance) {
        moveKeptBlock();
        return;
    }
    finishPage(false);
    startPage();
}

BandPrinter::KeepMark BandPrinter::markHere()
{
    // Outside any block, and while no KeepFooter hold is active, the page footer's totals start a
    // fresh count for what follows, so a moved block can carry its own rows.
    if (m_keepDepth == 0 && m_holdBlockTotals == 0)
        m_scope.startBlockTotals(m_tree.pageFooter);
    return KeepMark{m_cursor.pageIndex, m_cursor.page ? m_cursor.page->objectCount() : 0, m_cursor.curY,
                    m_scope.pageTotals(m_tree.pageFooter)};
}

void BandPrinter::beginKeep(const KeepMark &at)
{
    // Blocks nest (a group kept together holds its header's first row):
    // the outermost one is what moves.
    if (m_keepDepth++ == 0)
        m_keep = at;
}

void BandPrinter::endKeep()
{
    // Unbalanced calls stop at zero instead of going negative.
    if (m_keepDepth > 0)
        --m_keepDepth;
}

namespace {

// Outline entries made inside a moved block point to where it went.
void moveOutline(QList<OutlineItem> &items, int page, double top, int toPage, double dy)
{
    for (OutlineItem &o : items) {
        if (o.page == page && o.y >= top - positionTolerance) {
            o.page = toPage;
            o.y += dy;
        }
        // Children are checked even when their parent stayed, because an entry made inside the
        // block can sit under one made before it.
        moveOutline(o.children, page, top, toPage, dy);
    }
}

} // namespace

void BandPrinter::moveKeptBlock()
{
    PreparedPage *from = m_cursor.page;
    struct Moved {
        PreparedPage::Item item;
        QByteArray text, tag;
    };
    std::vector<Moved> block;
    // Text and tags are copied out as bytes because pool indices belong to the old page; they are
    // added to the new page's pool below.
    for (int i = m_keep.firstItem; i < from->objectCount(); ++i) {
        const PreparedPage::Item &it = from->item(i);
        block.push_back({it, it.text == PreparedPage::noText ? QByteArray() : from->poolUtf8(it.text),
                         it.tag == PreparedPage::noText ? QByteArray() : from->poolUtf8(it.tag)});
    }
    from->removeItemsFrom(m_keep.firstItem);
    const int fromIndex = m_cursor.pageIndex;
    const double height = m_cursor.curY - m_keep.top;
    // The old page's footer counts the rows before the block, the new one's the block's.
    m_scope.setPageTotals(m_tree.pageFooter, m_keep.pageTotals);
    finishPage(false);
    m_scope.addBlockTotals(m_tree.pageFooter);
    startPage();
    PreparedPage *to = m_cursor.page;
    // Example: a block that started at 600 on the old page, with the new body starting at 80,
    // gives dy = -520 for each item and each moved outline entry.
    const double dy = m_cursor.curY - m_keep.top;
    const int first = to->objectCount();
    for (Moved &m : block) {
        PreparedPage::Item it = m.item;
        it.y = float(it.y + dy);
        if (it.text != PreparedPage::noText)
            it.text = to->addPoolUtf8(m.text.constData(), int(m.text.size()));
        if (it.tag != PreparedPage::noText)
            it.tag = to->addPoolUtf8(m.tag.constData(), int(m.tag.size()));
        to->addItem(it);
    }
    moveOutline(m_out->outline(), fromIndex, m_keep.top, m_cursor.pageIndex, dy);
    // The block stays open on the new page, so another break while it is still open moves it again
    // from here.
    m_keep = KeepMark{m_cursor.pageIndex, first, m_cursor.curY, m_scope.pageTotals(m_tree.pageFooter)};
    // The cursor goes below the moved block, which keeps its height.
    m_cursor.curY += height;
    m_cursor.pageHasBody = m_cursor.pageHasBody || !block.empty();
}

// A hidden band takes no room.
double BandPrinter::bandHeight(BandNode *n) { return n->band->isVisible() ? n->band->height() : 0; }

void BandPrinter::evalText(CObject &co)
{
    // One object prints at most this much (several hundred pages of text):
    // a huge field value would otherwise be shaped and laid out whole, at
    // many times its size in memory.
    constexpr qsizetype MaxObjectText = 1000000;
    qsizetype room = MaxObjectText;
    const PreparedStyle &st = m_out->styles()[co.style];
    if (!st.isHtml()) {
        // What the box cannot show is not laid out: a text grows the box at
        // most to the page, and runs past the box only where it is not clipped.
        const QRectF pr = m_tree.layoutPage->printableRect();
        const bool free = co.stretch || !st.isClipped();
        // A text that does not wrap is measured against the printable width, not its box.
        double w = st.wordWrap() ? co.w : pr.width();
        double h = free ? pr.height() : co.h;
        // A rotated text gets a square bound of the largest size, so no orientation is
        // under-counted.
        if (st.rotation != 0)
            w = h = std::max({w, h, pr.width(), pr.height()});
        // The box is the same row after row: its bound is kept with the object.
        if (co.roomReport != m_out || co.roomStyle != co.style || co.roomWidth != w || co.roomHeight != h) {
            co.roomReport = m_out;
            co.roomStyle = co.style;
            co.roomWidth = w;
            co.roomHeight = h;
            co.room = TextMetrics::visibleCharacters(st, w, h);
        }
        room = std::min(room, co.room);
    }
    // Emptied, not freed: the next text reuses the buffer.
    scratch.resize(0);
    co.text.evaluate(m_scope, scratch, co.formatter ? &co.formatter : nullptr, room);
    // The evaluation may return more than room; the excess is cut, and each object warns only
    // once.
    if (scratch.size() > room) {
        if (warnings && !co.cutWarned) {
            co.cutWarned = true;
            warnings->append(QStringLiteral("%1: text cut to %2 characters where its box cannot show the rest")
                                 .arg(co.obj->name()).arg(room));
        }
        scratch.truncate(room);
    }
}

double BandPrinter::stretchedHeight(BandNode *n)
{
    // Example: a band 20 high holding a stretched text at top 5 with a box 10 high, whose text
    // measures 30, grows to 35; an ActualHeight text measuring 8 gives 13, so the band keeps its
    // designed 20.
    double h = n->band->height();
    for (CObject &co : n->objects) {
        if (!co.stretch || !co.obj->isVisible())
            continue;
        evalText(co);
        const PreparedStyle &st = m_out->styles()[co.style];
        const double th = TextMetrics::textHeight(st, scratch, co.w);
        if (static_cast<TextObject *>(co.obj)->stretchMode() == StretchMode::ActualHeight || th > co.h)
            h = std::max(h, co.t + std::max(th, static_cast<TextObject *>(co.obj)->stretchMode() == StretchMode::ActualHeight ? 0.0 : co.h));
    }
    return h;
}

double BandPrinter::emitBand(BandNode *n, bool furniture)
{
    ReportEvents *ev = m_report->events();
    // Events run before the visibility check, so a handler can hide the band or stop the run.
    if (ev) {
        ev->bandBeforePrint(n->band);
        if (ev->stopRequested())
            cancelled = true;
    }
    if (cancelled || !n->band->isVisible())
        return 0;
    if (ev)
        for (CObject &co : n->objects) {
            ev->beforePrint(co.obj);
            // The object is refreshed after its beforePrint handler, so changes made there print.
            m_tree.refreshObject(co, n);
        }
    double h = n->stretched ? stretchedHeight(n) : n->band->height();
    // Body bands break only when the page already has body, so a band taller than an empty page
    // prints there and is cut rather than breaking forever.
    if (!furniture && m_cursor.curY + h > m_cursor.bodyBottom + positionTolerance && m_cursor.pageHasBody) {
        newPage();
        // A block kept with this band came along: when the two do not fit
        // one page together, the band starts the next one after all.
        if (m_cursor.curY + h > m_cursor.bodyBottom + positionTolerance && m_cursor.curY > m_cursor.bodyTop + positionTolerance)
            newPage();
    }
    // Furniture may use the whole paper; body bands stop at the body's bottom.
    const double bottomLimit = furniture ? m_tree.layoutPage->pageHeight() : m_cursor.bodyBottom;
    const double y0 = m_cursor.curY;
    // This item index is where a KeepChild block starts.
    const int first = m_cursor.page->objectCount();
    if (n->hasBackground)
        addBandBackground(n, y0, h);
    for (CObject &co : n->objects) {
        // Objects placed in a vertical column are printed by emitColumns.
        if (!co.obj->isVisible() || co.column >= 0)
            continue;
        double oh = co.h;
        double top = co.t;
        // A band grown by its texts keeps what sits on its bottom there, and
        // what fills it filling it.
        if (const double grown = h - n->band->height(); grown > 0) {
            if (co.align == BandAlign::Bottom)
                top += grown;
            else if (co.align == BandAlign::Client)
                oh += grown;
        }
        PreparedPage::Item it;
        it.x = float(m_cursor.left + n->band->left() + co.l);
        it.y = float(y0 + top);
        it.w = float(co.w);
        it.text = PreparedPage::noText;
        it.tag = PreparedPage::noText;
        it.style = co.style;
        it.source = co.source;
        it.picture = co.picture;
        if (co.dynamicPicture)
            it.picture = co.dynamicPicture->picture(m_out);
        if (co.kind == ObjectKind::Text) {
            evalText(co);
            if (co.stretch) {
                const auto mode = static_cast<TextObject *>(co.obj)->stretchMode();
                const double th = TextMetrics::textHeight(m_out->styles()[co.style], scratch, co.w);
                // MaxHeight fills down to the band's bottom, other modes keep at least the box
                // height, and ActualHeight uses the text's own height even when that is smaller.
                oh = mode == StretchMode::MaxHeight ? h - co.t : std::max(co.h, th);
                if (mode == StretchMode::ActualHeight)
                    oh = std::max(th, 0.0);
            }
            it.text = m_cursor.page->addPoolText(scratch);
            bool hidden = false;
            // The first rule whose condition holds sets the style; a hiding rule drops the
            // object's item.
            for (const HighlightRule &rule : co.highlights)
                if (rule.condition.evaluate(m_scope).toBool()) {
                    it.style = rule.style;
                    hidden = rule.hide;
                    break;
                }
            if (hidden)
                continue;
        }
        if (!co.tag.isEmpty()) {
            scratch.clear();
            co.tag.evaluate(m_scope, scratch);
            if (!scratch.isEmpty())
                it.tag = m_cursor.page->addPoolText(scratch);
        }
        // A band taller than the page: cut what falls below the page body.
        const bool below = y0 + top >= bottomLimit + positionTolerance;
        // Lines are exempt from cutting and dropping. Example: a limit of 800 and an object at 790
        // that is 30 high is cut to 10; one starting at 805 is dropped.
        if (co.kind != ObjectKind::Line && y0 + top + oh > bottomLimit + positionTolerance && warnings && !co.edgeWarned) {
            co.edgeWarned = true;
            warnings->append(below ? QStringLiteral("%1: lies below the bottom edge of the page body; not printed").arg(co.obj->name())
                                   : QStringLiteral("%1: cut at the bottom edge of the page body").arg(co.obj->name()));
        }
        if (below && co.kind != ObjectKind::Line)
            continue;
        if (y0 + top + oh > bottomLimit + positionTolerance && co.kind != ObjectKind::Line)
            oh = bottomLimit - (y0 + top);
        it.h = float(oh);
        m_cursor.page->addItem(it);
    }
    if (m_tree.vertical.any())
        emitColumns(n, y0, h, bottomLimit);
    if (ev) {
        for (CObject &co : n->objects)
            ev->afterPrint(co.obj);
        ev->bandAfterPrint(n->band);
    }
    if (n->hasOutline)
        addOutline(n, y0);
    m_cursor.curY = y0 + h;
    // A body band never leaves the cursor below the body's bottom.
    if (!furniture && m_cursor.curY > m_cursor.bodyBottom)
        m_cursor.curY = m_cursor.bodyBottom;
    if (n->child) {
        // The band is on the page: a child that does not fit breaks it.
        if (!furniture)
            m_cursor.pageHasBody = true;
        // KeepChild: the band goes to the next page with a child that does not fit.
        const bool keep = n->keepChild && !furniture;
        if (keep) {
            // The block starts at this band's first item and top, so a child that does not fit
            // takes the band with it.
            KeepMark at = markHere();
            at.firstItem = first;
            at.top = y0;
            beginKeep(at);
        }
        emitBand(n->child, furniture);
        if (keep)
            endKeep();
    }
    return h;
}

void BandPrinter::addOutline(BandNode *n, double y)
{
    scratch.clear();
    n->outline.evaluate(m_scope, scratch);
    OutlineItem item;
    item.text = scratch;
    item.page = m_cursor.pageIndex;
    item.y = y;
    // Nesting: group headers by level, data bands under the innermost group.
    int level = 0;
    // A group header's level is its index among the groups of its data band.
    if (n->band->bandKind() == BandKind::GroupHeader && n->dataOf) {
        const auto &g = n->dataOf->groups;
        level = int(std::find(g.begin(), g.end(), n) - g.begin());
    } else if (isDataBand(n->band->bandKind())) {
        // A data band sits under its innermost group; a band other than MasterData goes one level
        // deeper still.
        level = int(n->groups.size());
        for (const auto &m : m_tree.masters)
            if (m == n)
                break;
        if (n->band->bandKind() != BandKind::MasterData)
            level += 1;
    }
    // The level is capped at the current depth so an entry never skips a level; the stack is cut
    // back to its parent before the new entry is pushed.
    level = std::min<int>(level, int(outlineStack.size()));
    outlineStack.resize(size_t(level));
    QList<OutlineItem> &list = level == 0 ? m_out->outline() : outlineStack.back()->children;
    list.append(item);
    outlineStack.push_back(&list.last());
}

void BandPrinter::printBand(BandNode *n)
{
    if (cancelled || !n->band->isVisible())
        return;
    // StartNewPage breaks only when the page already has body, so it never leaves a page empty.
    if (n->band->startNewPage() && m_cursor.pageHasBody)
        newPage();
    emitBand(n, false);
    m_cursor.pageHasBody = true;
}

void BandPrinter::printGroupFooters(BandNode *n, size_t fromLevel)
{
    // The binding is flagged frozen while the footers print.
    Binding *b = n->binding >= 0 ? &m_scope.bindings[size_t(n->binding)] : nullptr;
    if (b) b->frozen = true;
    // Footers print innermost first, from the last group down to fromLevel; the totals owned by
    // each footer and group header are reset after it.
    for (size_t i = n->groups.size(); i-- > fromLevel;) {
        if (BandNode *f = n->groupFooters[i]) {
            printBand(f);
            m_scope.resetOwned(f);
        }
        m_scope.resetOwned(n->groups[i]);
    }
    if (b) b->frozen = false;
}

bool BandPrinter::detailsEmpty(BandNode *n)
{
    // A band with no details, or with an unbound detail, never counts as empty; each bound
    // detail's dataset is rewound to check it.
    if (n->details.empty())
        return false;
    for (BandNode *d : n->details) {
        if (d->binding < 0)
            return false;
        DataSet *ds = m_scope.bindings[size_t(d->binding)].ds;
        ds->first();
        if (!ds->eof())
            return false;
    }
    return true;
}

void BandPrinter::printData(BandNode *n)
{
    DataSet *ds = n->binding >= 0 ? m_scope.bindings[size_t(n->binding)].ds : nullptr;
    // An unbound band prints rowCount times; a bound band whose dataset is empty prints nothing,
    // not even its header or footer.
    if (!ds && n->band->rowCount() <= 0)
        return;
    if (ds) {
        ds->first();
        if (ds->eof())
            return;
    }
    // A header never ends a page without the first row under it.
    int firstRowKeeps = 0;
    if (n->header) {
        beginKeep();
        ++firstRowKeeps;
        printBand(n->header);
        m_scope.resetOwned(n->header);
        if (n->header->band->reprintOnNewPage())
            reprint.push_back(n->header);
    }
    for (BandNode *g : n->groups) {
        g->groupStarted = false;
        if (g->band->reprintOnNewPage())
            reprint.push_back(g);
    }
    n->line = 0;
    int rows = 0;
    bool any = false;
    // The outermost open group kept together (KeepTogether), or none.
    size_t together = n->groups.size();
    KeepMark lastRow;
    for (;;) {
        if (cancelled)
            break;
        if (ds ? ds->eof() : rows >= n->band->rowCount())
            break;
        // A filtered-out row is not counted in rowsRead and opens or closes no group.
        if (n->hasFilter && !n->filter.evaluate(m_scope).toBool()) {
            if (ds)
                ds->next();
            else
                ++rows;
            continue;
        }
        ++rows;
        ++rowsRead;
        // Progress is reported every 1024 rows.
        if ((rowsRead & 1023) == 0 && m_report->events() && !m_report->events()->progress(m_cursor.pageIndex + 1, rowsRead))
            cancelled = true;
        // Groups: the outermost changed level closes the inner ones and opens them again.
        size_t changed = n->groups.size();
        std::vector<Value> values(n->groups.size());
        for (size_t i = 0; i < n->groups.size(); ++i) {
            BandNode *g = n->groups[i];
            values[i] = g->hasCondition ? g->condition.evaluate(m_scope) : Value();
            if (changed == n->groups.size()
                && (!g->groupStarted || values[i].toString() != g->lastCondition.toString()
                    || values[i].type != g->lastCondition.type))
                changed = i;
        }
        if (changed < n->groups.size()) {
            if (any)
                printGroupFooters(n, changed);
            // An open KeepTogether group ends when it, or an outer group, closes.
            if (together < n->groups.size() && changed <= together) {
                endKeep();
                together = n->groups.size();
            }
            // Group headers never end a page without their group's first row.
            beginKeep();
            ++firstRowKeeps;
            for (size_t i = changed; i < n->groups.size(); ++i) {
                BandNode *g = n->groups[i];
                g->groupStarted = true;
                g->lastCondition = values[i];
                n->line = 0;
                if (g->keepTogether && together == n->groups.size()) {
                    beginKeep();
                    together = i;
                }
                printBand(g);
            }
        }
        any = true;
        if (n->band->printIfDetailEmpty() || !detailsEmpty(n)) {
            m_scope.currentLine = ++n->line;
            if (ReportEvents *ev = m_report->events())
                ev->afterData(n->band);
            if (n->band->startNewPage() && m_cursor.pageHasBody && m_cursor.curY > m_cursor.bodyTop + positionTolerance)
                newPage();
            // KeepTogether on a data band: a row with its details.
            if (n->keepTogether)
                beginKeep();
            // The mark before each row lets the footer's KeepFooter take the last row along.
            lastRow = markHere();
            emitBand(n, false);
            m_cursor.pageHasBody = true;
            for (; firstRowKeeps > 0; --firstRowKeeps)
                endKeep();
            m_scope.accumulate(n);
            // KeepFooter may take this row to the next page with the footer:
            // its details' rows count from the row's mark on.
            const bool holdTotals = n->keepFooter && n->footer;
            // While this is above zero, markHere inside the details does not restart the block
            // totals.
            m_holdBlockTotals += holdTotals;
            for (BandNode *d : n->details)
                printData(d);
            m_holdBlockTotals -= holdTotals;
            if (n->keepTogether)
                endKeep();
            m_scope.resetOwned(n);
        }
        m_scope.captureSnapshot(n);
        if (ds)
            ds->next();
    }
    // Header keeps that never got a row are closed here.
    for (; firstRowKeeps > 0; --firstRowKeeps)
        endKeep(); // no row printed under them
    const bool holdTotals = n->keepFooter && n->footer;
    m_holdBlockTotals += holdTotals;
    if (any)
        printGroupFooters(n, 0);
    m_holdBlockTotals -= holdTotals;
    if (together < n->groups.size())
        endKeep();
    // These headers stop reprinting once their data band ends.
    for (BandNode *g : n->groups)
        reprint.erase(std::remove(reprint.begin(), reprint.end(), g), reprint.end());
    if (n->header)
        reprint.erase(std::remove(reprint.begin(), reprint.end(), n->header), reprint.end());
    if (n->footer) {
        // KeepFooter: the footer takes the last row with it to a new page.
        const bool keep = n->keepFooter && lastRow.page >= 0;
        if (keep)
            beginKeep(lastRow);
        printBand(n->footer);
        if (keep)
            endKeep();
        m_scope.resetOwned(n->footer);
    }
}

bool BandPrinter::showBand(const QString &name)
{
    constexpr int MaxShowDepth = 16;
    BandNode *n = m_tree.findNode(name);
    // A depth limit of 16 stops a band that shows itself from its own handler.
    if (!n || !m_cursor.page || showDepth >= MaxShowDepth)
        return false;
    ++showDepth;
    printBand(n);
    --showDepth;
    return true;
}

bool BandPrinter::runPass()
{
    m_out->clear();
    for (Agg &a : m_scope.aggs) a.reset();
    m_cursor.beginPass();
    rowsRead = 0;
    cancelled = false;
    m_columnsCut = false;
    outlineStack.clear();
    for (ReportPage *p : m_report->pages()) {
        if (!p->isVisible())
            continue;
        if (p->resetPageNumbers())
            m_cursor.pageNo = 0;
        m_scope.aggs.clear();
        m_scope.clearVariables();
        m_scope.bindings.clear();
        reprint.clear();
        // Totals, variables and bindings start fresh for each layout page before its tree is
        // built.
        m_tree.buildPage(p);
        // Once per part of the vertical columns that fits across the paper
        // (once where the page has none).
        m_columnStart = 0;
        for (;;) {
            m_nextColumn = m_columnStart;
            m_cursor.firstOfLayoutPage = true;
            startPage();
            if (m_tree.title && !p->titleBeforeHeader()) {
                printBand(m_tree.title);
            }
            for (BandNode *m : m_tree.masters)
                printData(m);
            if (m_tree.vertical.ownObjects)
                printVerticalStrip();
            if (m_tree.summary)
                printBand(m_tree.summary);
            finishPage(true);
            // Column printing sets m_nextColumn past m_columnStart when columns were left out; the
            // layout page then prints again from the first one left out, with totals reset.
            if (cancelled || m_nextColumn <= m_columnStart)
                break;
            m_columnStart = m_nextColumn;
            for (Agg &a : m_scope.aggs)
                a.reset();
            reprint.clear();
        }
        if (cancelled)
            break;
    }
    return true;
}

} // namespace Zemv
