/*
 * Turns one layout page into the band tree that printing walks. buildPage clears all per-page
 * state and sorts the page's bands by Top. It binds data bands to data sets, then links title,
 * page and column bands, masters with their details, headers, group headers and footers, child
 * bands and fixed overlays. Only once that structure is set are each node's objects collected,
 * placed by band alignment and compiled into CObject records. Those records hold style and source
 * indexes in the PreparedReport given by setOutput, which must be set before buildPage compiles
 * any object. Compile problems never stop the build; they are appended to the shared warnings
 * list.
 */
#include "bandtree_p.h"

#include "band.h"
#include "bandalignment.h"
#include "componentstyle.h"
#include "dataset.h"
#include "evaluationscope_p.h"
#include "pictureobject.h"
#include "core/regularfile.h"
#include "report.h"
#include "reportpage.h"
#include "textobject.h"

#include <algorithm>
#include <cmath>

namespace Zemv {

namespace {

// Strict less-than on Top, as std::stable_sort needs; bands with equal Top keep the order the page
// lists them in.
bool isBandBefore(const Band *a, const Band *b) { return a->top() < b->top(); }

} // namespace

// The scope and warnings list are held by reference, so both must outlive the tree.
BandTree::BandTree(Report *report, EvaluationScope &scope, QStringList &warnings)
    : m_report(report), m_scope(scope), m_warnings(warnings)
{
}

BandTree::~BandTree() = default;

// Takes the band-aligned rectangle when childIndex points into bn->aligned, else the component's
// own rect. So alignObjects must have run for this node first, or every object falls back to its
// unaligned position.
void BandTree::placeObject(CObject &co, BandNode *bn)
{
    ReportComponent *c = co.obj;
    const QRectF r = co.childIndex >= 0 && size_t(co.childIndex) < bn->aligned.size() ? bn->aligned[size_t(co.childIndex)]
                                                                                       : c->rect();
    co.l = r.left();
    co.t = r.top();
    co.w = r.width();
    co.h = r.height();
}

void BandTree::alignObjects(BandNode *bn)
{
    // The page-objects band is not a child of any component, so the layout page stands in as
    // container. That matches collectObjects, which indexed those objects among the page's
    // children, so aligned[childIndex] lines up.
    const ReportComponent *container = bn->band == m_pageBand.get() ? static_cast<ReportComponent *>(layoutPage) : bn->band;
    bn->aligned = BandAlignment::arrange(container, QSizeF(m_bandWidth, bn->band->height()));
}

// Fills one CObject: kind, revision, position, style and source record, then per-kind compiled
// text, format, highlights or picture. Every expression error is reported as a warning prefixed
// with the object's name.
void BandTree::compileObject(CObject &co, BandNode *bn)
{
    ReportComponent *c = co.obj;
    m_scope.compilingObject = c->name();
    // The guard clears compilingObject on every exit, including the early return for foreign
    // objects.
    const struct Done {
        EvaluationScope &scope;
        ~Done() { scope.compilingObject.clear(); }
    } done{m_scope};
    co.kind = c->kind();
    co.revision = c->revision();
    placeObject(co, bn);
    // The style index is taken before highlights compile, because HighlightRules::compile reads
    // styles()[co.style] as its base.
    co.style = m_out->addStyle(componentStyle(c));
    PreparedSource src;
    src.kind = c->kind();
    src.name = c->name();
    src.bandName = bn->band->name();
    src.bandKind = bn->band->bandKind();
    // binding indexes m_scope.bindings; -1 means the band has no data set and the source gets an
    // empty name.
    src.dataSetName = bn->binding >= 0 ? m_scope.bindings[size_t(bn->binding)].ds->name() : QString();
    co.source = m_out->addSource(src);
    if (c->kind() == ObjectKind::Foreign) {
        compileForeign(co, bn);
        return;
    }
    auto *v = static_cast<ReportView *>(c);
    co.align = v->bandAlign();
    QStringList errs;
    if (!v->tagText().isEmpty())
        co.tag.compile(v->tagText(), m_scope, QStringLiteral("[,]"), &errs);
    if (c->kind() == ObjectKind::Text) {
        auto *t = static_cast<TextObject *>(c);
        QString text = t->text();
        // A text with no text of its own but a data field becomes a field expression. For example,
        // data set Orders and field Total give [Orders."Total"].
        if (text.isEmpty() && !v->dataField().isEmpty()) {
            const QString ds = !v->dataSetName().isEmpty() ? v->dataSetName() : v->dataSetComponent();
            text = QStringLiteral("[%1.\"%2\"]").arg(ds, v->dataField());
        }
        co.text.compile(text, m_scope, t->expressionDelimiters(), &errs);
        co.stretch = bn->stretched && t->stretchMode() != StretchMode::None;
        co.format = t->displayFormat();
        const bool hideZeros = t->hideZeros();
        // A formatter is only made when there is something to do; with plain Text format and no
        // hideZeros it stays empty.
        if (co.format.kind != DisplayFormat::Text || hideZeros) {
            const DisplayFormat f = co.format;
            const QLocale locale = m_scope.locale;
            co.formatter = [f, hideZeros, locale](const Value &val, QString &o) {
                // With hideZeros a numeric zero appends nothing at all, so the field prints blank.
                if (hideZeros && val.isNumeric() && val.toDouble() == 0)
                    return;
                if (f.kind == DisplayFormat::Text)
                    val.appendTo(o);
                else
                    o += ValueFormat::display(val, f.kind, f.format, f.decimalSeparator, locale);
            };
        }
        co.highlights = HighlightRules::compile(t, m_out->styles()[co.style], m_scope, m_out, &errs);
    } else if (c->kind() == ObjectKind::Picture) {
        auto *p = static_cast<PictureObject *>(c);
        QImage img = p->picture();
        // An embedded picture wins; the linked file is only read when there is none, and a load
        // failure becomes a warning.
        if (img.isNull() && !p->fileLink().isEmpty()) {
            const Result<QImage> linked = PictureObject::loadLinkedFile(p->fileLink());
            if (linked)
                img = linked.value();
            else
                errs.append(linked.errorString());
        }
        co.picture = img.isNull() ? PreparedPage::noPicture : m_out->addPicture(img);
        // A data-field picture is only made when no static image was found, so an embedded or
        // linked image always takes precedence.
        if (img.isNull() && !p->dataField().isEmpty()) {
            Result<std::unique_ptr<DataFieldPicture>> picture = DataFieldPicture::create(p, m_report, m_warnings);
            if (picture)
                co.dynamicPicture = std::move(picture).value();
            else
                errs.append(picture.errorString());
        }
        if (p->autoSize() && !img.isNull()) {
            // Converts pixels to layout units at 96 per inch. For example, 300 px at 11811 dots
            // per meter (300 dpi) gives 96 units. A missing resolution of 0 is clamped to 1 to
            // avoid dividing by zero.
            co.w = img.width() * 96.0 / std::max(1.0, img.dotsPerMeterX() * 0.0254);
            co.h = img.height() * 96.0 / std::max(1.0, img.dotsPerMeterY() * 0.0254);
        }
    }
    for (const QString &e : errs)
        m_warnings.append(QStringLiteral("%1: %2").arg(c->name(), e));
}

// childIndex is the position among all children, skipped ones included, so it matches the index of
// the aligned rectangles.
void BandTree::collectObjects(ReportComponent *parent, BandNode *bn)
{
    const QList<ReportComponent *> &children = parent->children();
    for (int i = 0; i < children.size(); ++i) {
        ReportComponent *c = children.at(i);
        const ObjectKind k = c->kind();
        // Tables and charts that collectForeign takes are not added again here.
        if (k == ObjectKind::Foreign && collectForeign(c, bn, m_warnings))
            continue;
        // Other foreign objects are kept only when they have geometry with a positive width and
        // height.
        if (k == ObjectKind::Text || k == ObjectKind::Picture || k == ObjectKind::Line || k == ObjectKind::Shape
            || (k == ObjectKind::Foreign && c->hasGeometry() && c->width() > 0 && c->height() > 0)) {
            CObject co;
            co.obj = c;
            co.childIndex = i;
            bn->objects.push_back(std::move(co));
        }
    }
}

BandNode *BandTree::pageObjectsNode(ReportPage *p)
{
    // The designer prints objects placed on the page outside any band on
    // every page, where they stand: they get a band of their own, as tall as
    // the printable area, which never takes part in the band structure.
    auto n = std::make_unique<BandNode>();
    // When the page has no loose objects, the node is dropped and m_pageBand stays empty.
    collectObjects(p, n.get());
    if (n->objects.empty())
        return nullptr;
    m_pageBand = std::make_unique<Band>(BandKind::Overlay);
    m_pageBand->setName(p->name());
    m_pageBand->setWidth(m_bandWidth);
    // m_bandWidth must already hold the printable width, which buildPage sets before calling this.
    m_pageBand->setHeight(p->printableRect().height());
    n->band = m_pageBand.get();
    nodes.push_back(std::move(n));
    return nodes.back().get();
}

void BandTree::compileFilter(BandNode *n)
{
    const QString filter = n->band->foreignAttribute(QStringLiteral("Filter")).trimmed();
    if (filter.isEmpty())
        return;
    // On failure hasFilter stays false, so the band prints every row, as the warning says.
    if (const Status compiled = n->filter.compile(filter, m_scope); compiled)
        n->hasFilter = true;
    else
        m_warnings.append(QStringLiteral("%1: filter %2 not applied (%3); every row prints")
                              .arg(n->band->name(), warningExcerpt(filter), warningExcerpt(compiled.errorString())));
}

bool BandTree::buildPage(ReportPage *p)
{
    layoutPage = p;
    nodes.clear();
    // All per-page links are reset because the same tree is reused for each layout page.
    title = summary = pageHeader = pageFooter = columnHeader = columnFooter = nullptr;
    masters.clear();
    fixedOnEveryPage.clear();
    m_pageBand.reset();
    firstMaster = nullptr;
    compilePageBackground(p);
    const QRectF pr = p->printableRect();
    m_bandWidth = pr.width();
    QList<Band *> bands = p->bands();
    std::stable_sort(bands.begin(), bands.end(), isBandBefore);
    for (Band *b : bands) {
        auto n = std::make_unique<BandNode>();
        n->band = b;
        n->stretched = b->isStretched();
        const auto flag = [b](const char *name) {
            // Flags count as set only for the text True in any letter case; anything else is
            // false.
            return b->foreignAttribute(QLatin1String(name)).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        };
        n->keepChild = flag("KeepChild");
        n->keepTogether = flag("KeepTogether");
        n->keepFooter = flag("KeepFooter");
        if (isDataBand(b->bandKind())) {
            // Looks up the data set name first, then the component name. cursorFor may then swap
            // in a different cursor for the band.
            DataSet *ds = m_report->findDataSet(!b->dataSetName().isEmpty() ? b->dataSetName() : b->dataSetComponent());
            if (!ds && !b->dataSetComponent().isEmpty())
                ds = m_report->findDataSet(b->dataSetComponent());
            ds = m_sharedNames.cursorFor(m_report, b, ds, m_warnings);
            if (ds)
                n->binding = m_scope.bindingFor(ds);
            else if (!b->dataSetName().isEmpty() || !b->dataSetComponent().isEmpty())
                m_warnings.append(QStringLiteral("%1: data set %2 not found").arg(b->name(),
                    b->dataSetName().isEmpty() ? b->dataSetComponent() : b->dataSetName()));
        }
        nodes.push_back(std::move(n));
    }
    // Structure: by Top order. Group footers with equal Top pair innermost first.
    std::vector<BandNode *> pendingGroups;
    BandNode *pendingHeader = nullptr;
    BandNode *lastData[3] = {nullptr, nullptr, nullptr};
    BandNode *lastAny = nullptr;
    std::vector<BandNode *> footersByTop;
    for (auto &up : nodes) {
        BandNode *n = up.get();
        Band *b = n->band;
        // Child bands are reached through their parents.
        bool isChildTarget = false;
        // A band named as another band's child is left out of the structure and reached only
        // through its parent's child link.
        for (auto &o : nodes)
            if (o.get() != n && !o->band->childName().isEmpty()
                && o->band->childName().compare(b->name(), Qt::CaseInsensitive) == 0)
                isChildTarget = true;
        if (isChildTarget || b->bandKind() == BandKind::Child || isVerticalBand(b))
            continue;
        switch (b->bandKind()) {
        // For title, summary, page and column bands the first one in Top order wins; later ones
        // are ignored.
        case BandKind::ReportTitle: if (!title) title = n; break;
        case BandKind::ReportSummary: if (!summary) summary = n; break;
        case BandKind::PageHeader: if (!pageHeader) pageHeader = n; break;
        case BandKind::PageFooter: if (!pageFooter) pageFooter = n; break;
        case BandKind::ColumnHeader: if (!columnHeader) columnHeader = n; break;
        case BandKind::ColumnFooter: if (!columnFooter) columnFooter = n; break;
        // A header waits for the next data band; a second header before any data band replaces the
        // first.
        case BandKind::Header: pendingHeader = n; break;
        // Group headers pile up in Top order, so the outermost comes first in groups.
        case BandKind::GroupHeader: pendingGroups.push_back(n); break;
        case BandKind::MasterData:
        case BandKind::DetailData:
        case BandKind::SubdetailData: {
            const int level = b->bandKind() == BandKind::MasterData ? 0 : b->bandKind() == BandKind::DetailData ? 1 : 2;
            if (level == 0) {
                masters.push_back(n);
                if (!firstMaster) firstMaster = n;
            } else {
                BandNode *parent = lastData[level - 1];
                if (!parent) {
                    m_warnings.append(QStringLiteral("%1: no data band above it; printed as a master").arg(b->name()));
                    masters.push_back(n);
                } else
                    parent->details.push_back(n);
            }
            lastData[level] = n;
            for (int l = level + 1; l < 3; ++l) lastData[l] = nullptr;
            n->header = pendingHeader;
            if (pendingHeader) pendingHeader->dataOf = n;
            pendingHeader = nullptr;
            n->groups = pendingGroups;
            n->groupFooters.assign(pendingGroups.size(), nullptr);
            for (BandNode *g : pendingGroups) g->dataOf = n;
            pendingGroups.clear();
            lastAny = n;
            break;
        }
        case BandKind::Footer:
            // A footer goes to the most recent data band, and only if that band has no footer yet.
            if (lastAny && !lastAny->footer) {
                lastAny->footer = n;
                n->dataOf = lastAny;
            }
            break;
        case BandKind::GroupFooter: footersByTop.push_back(n); break;
        case BandKind::Overlay: fixedOnEveryPage.push_back(n); break;
        default: break;
        }
    }
    // Pair group footers: ties on Top taken in reverse creation order (inner first).
    std::vector<BandNode *> fb = footersByTop;
    // Sorts by Top, treating positions within tolerance as equal. Ties go to the band created
    // later on the page first, which makes it the inner one.
    std::stable_sort(fb.begin(), fb.end(), [&](BandNode *a, BandNode *b) {
        if (std::fabs(a->band->top() - b->band->top()) > positionTolerance)
            return a->band->top() < b->band->top();
        return p->children().indexOf(a->band) > p->children().indexOf(b->band);
    });
    for (BandNode *f : fb) {
        // The data band above this footer with a group still lacking a footer.
        BandNode *target = nullptr;
        // Picks the last data band in Top order that lies above the footer and still has a group
        // without a footer.
        for (auto &up : nodes) {
            BandNode *d = up.get();
            if (!isDataBand(d->band->bandKind()) || d->band->top() > f->band->top() + positionTolerance)
                continue;
            for (size_t i = 0; i < d->groups.size(); ++i)
                if (!d->groupFooters[i])
                    target = d;
        }
        if (!target) {
            // When nothing lies above, falls back to the first data band that still has an
            // unfooted group.
            for (auto &up : nodes) {
                BandNode *d = up.get();
                for (size_t i = 0; i < d->groups.size(); ++i)
                    if (!d->groupFooters[i] && !target)
                        target = d;
            }
        }
        if (!target)
            continue;
        // Fills the innermost free group first. For example, groups [G1, G2] with footers at Top
        // 300 and 320: the 300 footer pairs with G2, the 320 footer with G1.
        for (size_t i = target->groups.size(); i-- > 0;)
            if (!target->groupFooters[i]) {
                target->groupFooters[i] = f;
                f->dataOf = target;
                break;
            }
    }
    // Child links.
    for (auto &up : nodes)
        if (!up->band->childName().isEmpty())
            up->child = findNode(up->band->childName());
    // Added after the structure loop so the page's own band is never classified as an overlay, and
    // placed first among the fixed bands.
    if (BandNode *own = pageObjectsNode(p))
        fixedOnEveryPage.insert(fixedOnEveryPage.begin(), own);
    // Compile band contents.
    for (auto &up : nodes) {
        BandNode *n = up.get();
        // compilingBand tells the compile steps which band they belong to; it is cleared once the
        // loop ends.
        m_scope.compilingBand = n;
        compileBackground(n);
        // The page-objects node already collected its objects in pageObjectsNode; collecting again
        // would duplicate them.
        if (n->band != m_pageBand.get())
            collectObjects(n->band, n);
        // Alignment must come before compileObject, since placeObject reads bn->aligned.
        alignObjects(n);
        for (CObject &co : n->objects)
            compileObject(co, n);
        warnPastEdges(n);
        if (isDataBand(n->band->bandKind()))
            compileFilter(n);
        QStringList errs;
        if (n->band->bandKind() == BandKind::GroupHeader && !n->band->condition().isEmpty()) {
            if (const Status compiled = n->condition.compile(n->band->condition(), m_scope); compiled)
                n->hasCondition = true;
            else
                m_warnings.append(QStringLiteral("%1: condition %2: %3")
                                      .arg(n->band->name(), warningExcerpt(n->band->condition()),
                                           warningExcerpt(compiled.errorString())));
        }
        if (!n->band->outlineText().isEmpty()) {
            // The outline text is an expression; a bare text in [..] form works too.
            QString ot = n->band->outlineText();
            // An outline without brackets is wrapped whole. For example, Name becomes [Name], so
            // the text is taken as one expression.
            if (!ot.contains(QLatin1Char('[')))
                ot = QLatin1Char('[') + ot + QLatin1Char(']');
            n->outline.compile(ot, m_scope, QStringLiteral("[,]"), &errs);
            n->hasOutline = true;
        }
        for (const QString &e : errs)
            m_warnings.append(QStringLiteral("%1: %2").arg(n->band->name(), e));
    }
    m_scope.compilingBand = nullptr;
    // Vertical bands were skipped by the structure loop and are set up here, after every node is
    // compiled.
    setUpVertical();
    return true;
}

// Builds at most one warning per edge for this band, listing objects by name and giving the
// largest overrun rounded up.
void BandTree::warnPastEdges(BandNode *bn)
{
    // An object beyond the printable width prints into the margin or off
    // the paper: the printer cuts it there. One warning per band and edge,
    // however many objects run past it.
    struct Edge {
        const char *name;
        QStringList partly, wholly;
        double by = 0;
    } edges[2] = {{"left", {}, {}, 0}, {"right", {}, {}, 0}};
    for (const CObject &co : bn->objects) {
        if (!co.obj->isVisible())
            continue;
        // Positions are measured from the band's left plus the object's offset. min and max make a
        // negative width still give a proper left and right.
        const double a = bn->band->left() + co.l, b = a + co.w;
        const double left = std::min(a, b), right = std::max(a, b);
        // Example: band left 10, object l -30, w 50 gives a -20 and b 30, so the object is partly
        // past the left edge by 20.
        if (left < -positionTolerance) {
            (right <= positionTolerance ? edges[0].wholly : edges[0].partly).append(co.obj->name());
            edges[0].by = std::max(edges[0].by, -left);
        }
        if (right > m_bandWidth + positionTolerance) {
            (left >= m_bandWidth - positionTolerance ? edges[1].wholly : edges[1].partly).append(co.obj->name());
            edges[1].by = std::max(edges[1].by, right - m_bandWidth);
        }
    }
    for (const Edge &e : edges) {
        const qsizetype count = e.partly.size() + e.wholly.size();
        if (count == 0)
            continue;
        // A single object gets a message of its own; the overrun is given only when the object is
        // partly inside.
        if (count == 1) {
            m_warnings.append(e.wholly.isEmpty()
                                  ? QStringLiteral("%1: runs %2 units past the %3 edge of the printable area; cut there")
                                        .arg(e.partly.first()).arg(std::ceil(e.by)).arg(QLatin1String(e.name))
                                  : QStringLiteral("%1: lies past the %2 edge of the printable area; not printed")
                                        .arg(e.wholly.first(), QLatin1String(e.name)));
            continue;
        }
        const QStringList names = e.partly + e.wholly;
        // Names objects partly past first, then those wholly past. At most three are listed, so
        // five names give three plus "and 2 more".
        QString list = names.mid(0, 3).join(QLatin1String(", "));
        if (names.size() > 3)
            list += QStringLiteral(" and %1 more").arg(names.size() - 3);
        m_warnings.append(QStringLiteral("%1: %2 objects run past the %3 edge of the printable area (up to %4 units) "
                                         "and are cut there: %5")
                              .arg(bn->band->name()).arg(count).arg(QLatin1String(e.name)).arg(std::ceil(e.by)).arg(list));
    }
}

// Returns the first match in node order, which is Top order with the page-objects node last.
BandNode *BandTree::findNode(const QString &name)
{
    for (auto &n : nodes)
        if (n->band->name().compare(name, Qt::CaseInsensitive) == 0)
            return n.get();
    return nullptr;
}

bool BandTree::refreshObject(CObject &co, BandNode *bn)
{
    // The component's revision changes when it is edited after compilation.
    if (co.obj->revision() != co.revision) {
        // Starts from a blank record keeping only the component and its child index, so earlier
        // compiled expressions, caches and warned flags are dropped.
        co = [&] {
            CObject fresh;
            fresh.obj = co.obj;
            fresh.childIndex = co.childIndex;
            return fresh;
        }();
        m_scope.compilingBand = bn;
        // The whole band is realigned, because the edit may have changed the geometry the aligned
        // rectangles depend on.
        alignObjects(bn);
        compileObject(co, bn);
        m_scope.compilingBand = nullptr;
    }
    // Visibility is read on every call, whether or not anything was recompiled.
    return co.obj->isVisible();
}

} // namespace Zemv
