/*
 * Turns a report layout into a prepared report. For each visible layout page it builds a tree of
 * band nodes: title, page furniture, master, detail and subdetail data bands with their headers,
 * group headers, group footers and child bands. It compiles every object's text, tag and highlight
 * expressions, then walks the data sets row by row, placing band items onto prepared pages and
 * breaking pages when a band does not fit. Private acts as both the compile scope and the
 * evaluation environment, so the binding, variable and aggregate indices handed out while
 * compiling are what field(), variable() and aggregate() read later. prepare() runs one pass, or
 * two when any text or tag mentions TOTALPAGES; the first of the two only counts pages.
 */
#include "reportpreparer.h"

#include "band.h"
#include "dataset.h"
#include "expression_p.h"
#include "lineobject.h"
#include "pictureobject.h"
#include "report.h"
#include "reportevents.h"
#include "reportpage.h"
#include "textmetrics_p.h"
#include "textobject.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace Zemv {

namespace {

// Tolerance in layout units for comparing band tops and object bottoms against page limits, so
// that rounding alone does not force a page break or a cut.
constexpr double eps = 0.01;

// One data set referenced by compiled expressions, whose field indices are its columns. While
// frozen, field() reads snapshot, the row copied by captureSnapshot, instead of the live cursor.
// This lets group footers printed after a group change still show the closed group's last row.
struct Binding {
    DataSet *ds = nullptr;
    bool frozen = false;
    QVariantList snapshot;
};

// A report variable, or an external one answered by the events object. compiled makes the
// expression compile lazily on first use, and busy makes a variable that reaches itself while
// evaluating read as null instead of recursing.
struct Var {
    QString name;
    QString text;       // layout expression text
    bool external = false;
    bool compiled = false;
    bool busy = false;
    Expression expr;
};

struct BandNode;

// Running state of one aggregate. For Count, count is the number of rows; for the other kinds it
// is the number of non-null values, and sum, min and max track only those values.
struct Agg {
    AggregateKind kind = AggregateKind::Sum;
    std::unique_ptr<ExprNode> arg;
    BandNode *data = nullptr;  // the data band whose rows are counted
    BandNode *owner = nullptr; // the band the aggregate prints in
    // Running aggregates are skipped by resetOwned, so they keep accumulating across groups and
    // rows until the pass resets every aggregate.
    bool running = false;
    double sum = 0;
    qint64 count = 0;
    Value min, max;
    void reset()
    {
        sum = 0;
        count = 0;
        min = max = Value();
    }
};

// Compiled form of one layout object inside a band. revision is compared in refreshObject to
// recompile when the object changed. style and styleHl index the prepared report's style table,
// and styleHl equals style unless a highlight condition compiled.
struct CObject {
    ReportComponent *obj = nullptr;
    ObjectKind kind = ObjectKind::Text;
    TextTemplate text;
    TextTemplate tag;
    Expression highlight;
    bool hasHighlight = false;
    bool stretch = false;
    bool plainField = false; // text is one data field without format
    DisplayFormat format;
    // Set only when the object has a non-text display format or hides zeros; otherwise values are
    // appended unformatted.
    std::function<void(const Value &, QString &)> formatter;
    quint16 style = 0, styleHl = 0;
    quint16 source = 0;
    quint32 revision = 0;
    quint32 picture = PreparedPage::noPicture;
    double l = 0, t = 0, w = 0, h = 0; // relative to the band, after band alignment
};

// One band plus the structure buildPage derives for it. groups and groupFooters are parallel,
// outer level first, and lastCondition with groupStarted hold a group header's value between rows.
struct BandNode {
    Band *band = nullptr;
    std::vector<CObject> objects;
    int binding = -1;
    BandNode *header = nullptr, *footer = nullptr, *child = nullptr;
    std::vector<BandNode *> groups;       // group headers, outer first
    std::vector<BandNode *> groupFooters; // matching groups[i] (null when none)
    std::vector<BandNode *> details;
    BandNode *dataOf = nullptr;          // header/footer/group: the data band it belongs to
    Expression condition;
    bool hasCondition = false;
    bool groupStarted = false;
    Value lastCondition;
    TextTemplate outline;
    bool hasOutline = false;
    bool stretched = false;
    std::vector<int> aggregates;         // aggregates counting this band's rows
    std::vector<int> ownedAggregates;    // aggregates printed in this band (reset after it)
    // Row number within the current group of this data band; printData resets it when a group
    // opens and copies it into currentLine for LINE#.
    int line = 0;
};

} // namespace

// The compile-time name resolver (ExprScope) and the runtime value source (ExprEnv) for all
// expressions of the current layout page.
struct ReportPreparer::Private : ExprScope, ExprEnv {
    Report *report = nullptr;
    PreparedReport *out = nullptr;
    std::function<void(PreparedPage *, int)> pageFinished;
    QString error;
    QStringList warnings;
    int passes = 1;
    bool finalPass = true;
    bool cancelled = false;

    std::vector<Binding> bindings;
    std::vector<Var> vars;
    std::vector<Agg> aggs;
    std::vector<std::unique_ptr<BandNode>> nodes;
    BandNode *compilingBand = nullptr;
    BandNode *firstMaster = nullptr;

    // Page structure of the current report page.
    ReportPage *rpage = nullptr;
    // Per-kind furniture bands; buildPage keeps only the first band of each kind and ignores later
    // duplicates.
    BandNode *title = nullptr, *summary = nullptr, *pageHeader = nullptr, *pageFooter = nullptr;
    BandNode *columnHeader = nullptr, *columnFooter = nullptr;
    std::vector<BandNode *> masters;
    // Headers and group headers set to reprint on new pages; printData adds them when their data
    // starts and removes them when it ends, and startPage prints them after the page furniture.
    std::vector<BandNode *> reprint; // headers to print again on a new page

    // Page state.
    PreparedPage *page = nullptr;
    int pageIndex = -1;
    int pageNo = 0;
    int totalPages = 0;
    // curY is the next free position on the page; bodyTop and bodyBottom bound the body area
    // between headers and the page footer; left is the printable area's left edge.
    double curY = 0, bodyTop = 0, bodyBottom = 0, left = 0, bandWidth = 0;
    bool pageHasBody = false;
    int lastObjects = 0, lastPool = 0;
    // True until the first page of the current layout page is started; it decides whether the
    // title and the first-page header print.
    bool firstOfLayoutPage = true;
    int currentLine = 0;
    int rowsRead = 0;
    double now = 0, today = 0, timeNow = 0;
    QString scratch;
    std::vector<OutlineItem *> outlineStack;

    // ---------------------------------------------------------------- scope
    int bindingFor(DataSet *ds)
    {
        // Linear search so that every reference to the same data set shares one binding, and
        // freezing that binding affects all of them.
        for (size_t i = 0; i < bindings.size(); ++i)
            if (bindings[i].ds == ds)
                return int(i);
        bindings.push_back({ds, false, {}});
        return int(bindings.size() - 1);
    }

    bool resolveField(const QString &dataSet, const QString &field, int *binding, int *fieldIndex) override
    {
        // Unknown data sets or fields return false and leave the outputs untouched, so the
        // reference stays unresolved.
        DataSet *ds = report->findDataSet(dataSet);
        if (!ds)
            return false;
        const int f = ds->fieldIndex(field);
        if (f < 0)
            return false;
        *binding = bindingFor(ds);
        *fieldIndex = f;
        return true;
    }

    int resolveVariable(const QString &name, bool external) override
    {
        // Names match case-insensitively, and internal and external names live in separate slots
        // even when they are spelled alike.
        for (size_t i = 0; i < vars.size(); ++i)
            if (vars[i].external == external && vars[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        // An internal name must match a report variable; names beginning with a space are never
        // matched, and an unmatched name yields -1.
        if (!external) {
            for (const Report::Variable &v : report->variables())
                if (!v.name.startsWith(QLatin1Char(' ')) && v.name.compare(name, Qt::CaseInsensitive) == 0) {
                    Var var;
                    var.name = v.name;
                    var.text = v.value;
                    vars.push_back(std::move(var));
                    return int(vars.size() - 1);
                }
            return -1;
        }
        // External names are always accepted; their value is asked for at evaluation time through
        // the events object.
        Var var;
        var.name = name;
        var.external = true;
        vars.push_back(std::move(var));
        return int(vars.size() - 1);
    }

    BandNode *findNode(const QString &name)
    {
        for (auto &n : nodes)
            if (n->band->name().compare(name, Qt::CaseInsensitive) == 0)
                return n.get();
        return nullptr;
    }

    int resolveAggregate(AggregateKind kind, std::unique_ptr<ExprNode> argument, const QString &bandName, int flags,
                         QString *err) override
    {
        // The counted band is the named band when one is given, which must be a data band.
        // Otherwise it is the compiling band's data band (for headers, footers and groups), the
        // compiling band itself if it is a data band, or else the first master. For example, SUM
        // in a group footer attached to a Detail band adds on every Detail row and resets after
        // the footer prints.
        BandNode *data = nullptr;
        if (!bandName.isEmpty()) {
            data = findNode(bandName);
            if (!data || !isDataBand(data->band->bandKind())) {
                *err = QStringLiteral("%1 is not a data band").arg(bandName);
                return -1;
            }
        } else {
            if (compilingBand && compilingBand->dataOf)
                data = compilingBand->dataOf;
            else if (compilingBand && isDataBand(compilingBand->band->bandKind()))
                data = compilingBand;
            else
                data = firstMaster;
            if (!data) {
                *err = QStringLiteral("no data band for the aggregate");
                return -1;
            }
        }
        Agg a;
        a.kind = kind;
        a.arg = std::move(argument);
        a.data = data;
        a.owner = compilingBand;
        // Bit value 2 in flags marks a running aggregate.
        a.running = flags & 2;
        aggs.push_back(std::move(a));
        const int idx = int(aggs.size() - 1);
        // The aggregate is recorded twice: on the data band, so accumulate adds each printed row,
        // and on the compiling band, so resetOwned clears it after that band prints.
        data->aggregates.push_back(idx);
        if (compilingBand)
            compilingBand->ownedAggregates.push_back(idx);
        return idx;
    }

    // ---------------------------------------------------------------- env
    Value field(int b, int f) override
    {
        // A frozen binding with fewer snapshot columns than f gives null; at end of data a live
        // binding also gives null.
        Binding &bd = bindings[size_t(b)];
        if (bd.frozen)
            return f < bd.snapshot.size() ? Value::fromVariant(bd.snapshot.at(f)) : Value();
        if (bd.ds->eof())
            return Value();
        return Value::fromVariant(bd.ds->value(f));
    }

    Value variable(int index) override
    {
        // External values come from the events object on every call and are not cached.
        Var &v = vars[size_t(index)];
        if (v.external) {
            QVariant val;
            if (report->events() && report->events()->unknownVariable(v.name, &val))
                return Value::fromVariant(val);
            return Value();
        }
        if (v.busy)
            return Value();
        if (!v.compiled) {
            // compiled is set before compiling, so a bad expression is reported once as a warning
            // rather than on every evaluation.
            v.compiled = true;
            QString err;
            if (!v.text.trimmed().isEmpty() && !v.expr.compile(v.text, *this, &err))
                warnings.append(QStringLiteral("variable %1: %2").arg(v.name, err));
        }
        v.busy = true;
        const Value r = v.expr.evaluate(*this);
        v.busy = false;
        return r;
    }

    Value system(SysVar v) override
    {
        // Date and time values are day counts captured once in prepare(), so every page of both
        // passes shows the same moment.
        switch (v) {
        case SysVar::Date: return Value::fromDays(today, Value::Date);
        case SysVar::Time: return Value::fromDays(timeNow, Value::Time);
        case SysVar::Now: return Value::fromDays(now, Value::DateTime);
        case SysVar::Page: return Value::fromInt(pageNo);
        case SysVar::TotalPages: return Value::fromInt(totalPages);
        case SysVar::Line: return Value::fromInt(currentLine);
        }
        return Value();
    }

    Value aggregate(int index) override
    {
        // With no counted values, Sum and Avg give integer 0 while Min and Max stay null. Avg of 3
        // and 5 is 8 / 2 = 4.0.
        const Agg &a = aggs[size_t(index)];
        switch (a.kind) {
        case AggregateKind::Sum: return a.count ? Value::fromFloat(a.sum) : Value::fromInt(0);
        case AggregateKind::Count: return Value::fromInt(a.count);
        case AggregateKind::Avg: return a.count ? Value::fromFloat(a.sum / double(a.count)) : Value::fromInt(0);
        case AggregateKind::Min: return a.min;
        case AggregateKind::Max: return a.max;
        }
        return Value();
    }

    void accumulate(BandNode *n)
    {
        for (int idx : n->aggregates) {
            Agg &a = aggs[size_t(idx)];
            if (a.kind == AggregateKind::Count) {
                ++a.count;
                continue;
            }
            const Value v = a.arg ? Expression::evaluateNode(a.arg.get(), *this) : Value();
            if (v.isNull())
                continue;
            ++a.count;
            a.sum += v.toDouble();
            if (a.min.isNull() || v.toDouble() < a.min.toDouble())
                a.min = v;
            if (a.max.isNull() || v.toDouble() > a.max.toDouble())
                a.max = v;
        }
    }

    void resetOwned(BandNode *n)
    {
        // Called after a band prints, so its per-group totals restart for the next group while
        // running totals continue.
        for (int idx : n->ownedAggregates)
            if (!aggs[size_t(idx)].running)
                aggs[size_t(idx)].reset();
    }

    // ---------------------------------------------------------------- compile
    PreparedStyle styleOf(ReportComponent *c, bool highlight)
    {
        // Foreign components get only a gray frame on all sides. The other kinds copy frame and
        // fill, and text, picture, line and shape kinds add their own settings; highlight swaps in
        // only the highlight colours that are valid.
        PreparedStyle s;
        s.flags = 0;
        if (c->kind() == ObjectKind::Foreign) {
            s.frame.lines = FrameAll;
            s.frame.color = QColor(160, 160, 160);
            return s;
        }
        auto *v = static_cast<ReportView *>(c);
        s.frame = v->frame();
        s.fillColor = v->fillColor();
        if (c->kind() == ObjectKind::Text) {
            auto *t = static_cast<TextObject *>(c);
            s.font = t->font();
            s.textColor = t->textColor();
            s.hAlign = t->hAlign();
            s.vAlign = t->vAlign();
            s.rotation = qint16(t->rotation());
            s.gapX = float(t->gapX());
            s.gapY = float(t->gapY());
            s.lineSpacing = float(t->lineSpacing());
            if (t->wordWrap()) s.flags |= PreparedStyle::WordWrap;
            if (t->allowHtmlTags()) s.flags |= PreparedStyle::Html;
            if (t->isClipped()) s.flags |= PreparedStyle::Clipped;
            if (highlight) {
                if (t->highlightTextColor().isValid()) s.textColor = t->highlightTextColor();
                if (t->highlightFillColor().isValid()) s.fillColor = t->highlightFillColor();
            }
        } else if (c->kind() == ObjectKind::Picture) {
            auto *p = static_cast<PictureObject *>(c);
            if (p->isStretched()) s.flags |= PreparedStyle::PictureStretch;
            if (p->keepAspectRatio()) s.flags |= PreparedStyle::PictureKeepAspect;
            if (p->isCentered()) s.flags |= PreparedStyle::PictureCenter;
        } else if (c->kind() == ObjectKind::Line) {
            if (static_cast<LineObject *>(c)->isDiagonal()) s.flags |= PreparedStyle::LineDiagonal;
        } else if (c->kind() == ObjectKind::Shape) {
            s.shape = static_cast<ShapeObject *>(c)->shape();
        }
        return s;
    }

    void placeObject(CObject &co, BandNode *bn)
    {
        // Starts from the object's own geometry. The band alignment then overrides one or more
        // edges: Center with band width 700 and object width 100 gives l = 300, and Bottom with
        // band height 40 and object height 15 gives t = 25.
        ReportComponent *c = co.obj;
        co.l = c->left();
        co.t = c->top();
        co.w = c->width();
        co.h = c->height();
        if (c->kind() == ObjectKind::Foreign)
            return;
        const double bw = bandWidth, bh = bn->band->height();
        switch (static_cast<ReportView *>(c)->bandAlign()) {
        case BandAlign::Left: co.l = 0; break;
        case BandAlign::Right: co.l = bw - co.w; break;
        case BandAlign::Center: co.l = (bw - co.w) / 2; break;
        case BandAlign::Width: co.l = 0; co.w = bw; break;
        case BandAlign::Bottom: co.t = bh - co.h; break;
        case BandAlign::Top: co.t = 0; break;
        case BandAlign::Client: co.l = 0; co.t = 0; co.w = bw; co.h = bh; break;
        default: break;
        }
    }

    void compileObject(CObject &co, BandNode *bn)
    {
        // Registers a style and a source record for every object, then compiles kind-specific
        // parts. Compile errors are collected and turned into warnings prefixed with the object
        // name, so a faulty object still prints with whatever did compile.
        ReportComponent *c = co.obj;
        co.kind = c->kind();
        co.revision = c->revision();
        placeObject(co, bn);
        co.style = out->addStyle(styleOf(c, false));
        co.styleHl = co.style;
        PreparedSource src;
        src.kind = c->kind();
        src.name = c->name();
        src.bandName = bn->band->name();
        src.bandKind = bn->band->bandKind();
        // The data set name is taken from the band's binding, not the object's own data set.
        src.dataSetName = bn->binding >= 0 ? bindings[size_t(bn->binding)].ds->name() : QString();
        co.source = out->addSource(src);
        if (c->kind() == ObjectKind::Foreign)
            return;
        auto *v = static_cast<ReportView *>(c);
        QStringList errs;
        if (!v->tagText().isEmpty())
            co.tag.compile(v->tagText(), *this, QStringLiteral("[,]"), &errs);
        if (c->kind() == ObjectKind::Text) {
            auto *t = static_cast<TextObject *>(c);
            QString text = t->text();
            // A text object with no text but a data field gets a field expression built from its
            // data set name (or component) and the quoted field name.
            if (text.isEmpty() && !v->dataField().isEmpty()) {
                const QString ds = !v->dataSetName().isEmpty() ? v->dataSetName() : v->dataSetComponent();
                text = QStringLiteral("[%1.\"%2\"]").arg(ds, v->dataField());
            }
            co.text.compile(text, *this, t->expressionDelimiters(), &errs);
            // Stretching applies only inside a band that is itself stretched.
            co.stretch = bn->stretched && t->stretchMode() != StretchMode::None;
            co.format = t->displayFormat();
            const bool hideZeros = t->hideZeros();
            if (co.format.kind != DisplayFormat::Text || hideZeros) {
                const DisplayFormat f = co.format;
                co.formatter = [f, hideZeros](const Value &val, QString &o) {
                    // With hideZeros a numeric zero appends nothing, leaving the cell empty.
                    if (hideZeros && val.isNumeric() && val.toDouble() == 0)
                        return;
                    if (f.kind == DisplayFormat::Text)
                        val.appendTo(o);
                    else
                        o += ValueFormat::display(val, f.kind, f.format, f.decimalSeparator);
                };
            }
            if (!t->highlightCondition().isEmpty()) {
                QString err;
                if (co.highlight.compile(t->highlightCondition(), *this, &err)) {
                    co.hasHighlight = true;
                    co.styleHl = out->addStyle(styleOf(c, true));
                } else
                    errs.append(QStringLiteral("highlight %1: %2").arg(t->highlightCondition(), err));
            }
        } else if (c->kind() == ObjectKind::Picture) {
            auto *p = static_cast<PictureObject *>(c);
            QImage img = p->picture();
            // A picture with no embedded image falls back to loading its file link; if both fail,
            // the item carries noPicture.
            if (img.isNull() && !p->fileLink().isEmpty())
                img = QImage(p->fileLink());
            co.picture = img.isNull() ? PreparedPage::noPicture : out->addPicture(img);
            if (p->autoSize() && !img.isNull()) {
                // Converts pixels to 96-per-inch units using the image's resolution (0.0254 metres
                // per inch); max(1.0) keeps a missing resolution from dividing by zero. A 300 px
                // image at about 11811 dots per metre (about 300 dpi) becomes 96 units wide.
                co.w = img.width() * 96.0 / std::max(1.0, img.dotsPerMeterX() * 0.0254);
                co.h = img.height() * 96.0 / std::max(1.0, img.dotsPerMeterY() * 0.0254);
            }
        }
        for (const QString &e : errs)
            warnings.append(QStringLiteral("%1: %2").arg(c->name(), e));
    }

    void collectObjects(ReportComponent *parent, BandNode *bn)
    {
        // Only direct children of the band are taken; foreign components need geometry with
        // positive width and height.
        for (ReportComponent *c : parent->children()) {
            const ObjectKind k = c->kind();
            if (k == ObjectKind::Text || k == ObjectKind::Picture || k == ObjectKind::Line || k == ObjectKind::Shape
                || (k == ObjectKind::Foreign && c->hasGeometry() && c->width() > 0 && c->height() > 0)) {
                CObject co;
                co.obj = c;
                bn->objects.push_back(std::move(co));
            }
        }
    }

    // Band order is by Top; stable_sort keeps equal tops in their listed order.
    static bool isBandBefore(const Band *a, const Band *b) { return a->top() < b->top(); }

    bool buildPage(ReportPage *p)
    {
        // Rebuilds all nodes for one layout page. Bands are sorted by Top, then roles are assigned
        // in one pass over that order: headers and group headers wait for the next data band below
        // them, and detail levels attach to the nearest data band one level up. Group footers are
        // paired afterwards, then child links are set and each band's contents are compiled.
        rpage = p;
        nodes.clear();
        title = summary = pageHeader = pageFooter = columnHeader = columnFooter = nullptr;
        masters.clear();
        firstMaster = nullptr;
        const QRectF pr = p->printableRect();
        bandWidth = pr.width();
        QList<Band *> bands = p->bands();
        std::stable_sort(bands.begin(), bands.end(), isBandBefore);
        for (Band *b : bands) {
            auto n = std::make_unique<BandNode>();
            n->band = b;
            n->stretched = b->isStretched();
            if (isDataBand(b->bandKind())) {
                // The data set is looked up by name first, then by component name; a band naming
                // neither silently has no binding.
                DataSet *ds = report->findDataSet(!b->dataSetName().isEmpty() ? b->dataSetName() : b->dataSetComponent());
                if (!ds && !b->dataSetComponent().isEmpty())
                    ds = report->findDataSet(b->dataSetComponent());
                if (ds)
                    n->binding = bindingFor(ds);
                else if (!b->dataSetName().isEmpty() || !b->dataSetComponent().isEmpty())
                    warnings.append(QStringLiteral("%1: data set %2 not found").arg(b->name(),
                        b->dataSetName().isEmpty() ? b->dataSetComponent() : b->dataSetName()));
            }
            nodes.push_back(std::move(n));
        }
        // Structure: by Top order. Group footers with equal Top pair innermost first.
        std::vector<BandNode *> pendingGroups;
        BandNode *pendingHeader = nullptr;
        // Latest data band seen at each nesting level (master, detail, subdetail); a new band at a
        // level clears the deeper ones, so a later Detail cannot attach to an older master's
        // subdetail chain.
        BandNode *lastData[3] = {nullptr, nullptr, nullptr};
        BandNode *lastAny = nullptr;
        std::vector<BandNode *> footersByTop;
        for (auto &up : nodes) {
            BandNode *n = up.get();
            Band *b = n->band;
            // Child bands are reached through their parents.
            bool isChildTarget = false;
            // Bands named as some band's child are printed only through that parent, so they are
            // skipped here; this check scans all nodes for each node.
            for (auto &o : nodes)
                if (o.get() != n && !o->band->childName().isEmpty()
                    && o->band->childName().compare(b->name(), Qt::CaseInsensitive) == 0)
                    isChildTarget = true;
            if (isChildTarget || b->bandKind() == BandKind::Child)
                continue;
            switch (b->bandKind()) {
            case BandKind::ReportTitle: if (!title) title = n; break;
            case BandKind::ReportSummary: if (!summary) summary = n; break;
            case BandKind::PageHeader: if (!pageHeader) pageHeader = n; break;
            case BandKind::PageFooter: if (!pageFooter) pageFooter = n; break;
            case BandKind::ColumnHeader: if (!columnHeader) columnHeader = n; break;
            case BandKind::ColumnFooter: if (!columnFooter) columnFooter = n; break;
            case BandKind::Header: pendingHeader = n; break;
            case BandKind::GroupHeader: pendingGroups.push_back(n); break;
            case BandKind::MasterData:
            case BandKind::DetailData:
            case BandKind::SubdetailData: {
                const int level = b->bandKind() == BandKind::MasterData ? 0 : b->bandKind() == BandKind::DetailData ? 1 : 2;
                if (level == 0) {
                    masters.push_back(n);
                    if (!firstMaster) firstMaster = n;
                } else {
                    // A detail or subdetail with nothing one level above it is promoted to a
                    // master with a warning.
                    BandNode *parent = lastData[level - 1];
                    if (!parent) {
                        warnings.append(QStringLiteral("%1: no data band above it; printed as a master").arg(b->name()));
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
                // A footer belongs to the most recent data band, and only if that band has no
                // footer yet; later footers are ignored.
                if (lastAny && !lastAny->footer) {
                    lastAny->footer = n;
                    n->dataOf = lastAny;
                }
                break;
            case BandKind::GroupFooter: footersByTop.push_back(n); break;
            default: break;
            }
        }
        // Pair group footers: ties on Top taken in reverse creation order (inner first).
        std::vector<BandNode *> fb = footersByTop;
        // Footers are ordered by Top; on equal Top the one later in the page's child list comes
        // first, so it pairs with the innermost group.
        std::stable_sort(fb.begin(), fb.end(), [&](BandNode *a, BandNode *b) {
            if (std::fabs(a->band->top() - b->band->top()) > eps)
                return a->band->top() < b->band->top();
            return p->children().indexOf(a->band) > p->children().indexOf(b->band);
        });
        for (BandNode *f : fb) {
            // The data band above this footer with a group still lacking a footer.
            BandNode *target = nullptr;
            // Picks the last data band at or above the footer's top that still has a group without
            // a footer, falling back to the first such band anywhere.
            for (auto &up : nodes) {
                BandNode *d = up.get();
                if (!isDataBand(d->band->bandKind()) || d->band->top() > f->band->top() + eps)
                    continue;
                for (size_t i = 0; i < d->groups.size(); ++i)
                    if (!d->groupFooters[i])
                        target = d;
            }
            if (!target) {
                for (auto &up : nodes) {
                    BandNode *d = up.get();
                    for (size_t i = 0; i < d->groups.size(); ++i)
                        if (!d->groupFooters[i] && !target)
                            target = d;
                }
            }
            if (!target)
                continue;
            // Fills the innermost unpaired group first. With groups G1 (outer) and G2 (inner), a
            // footer at top 300 pairs with G2 and one at 320 with G1.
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
        // Compile band contents.
        for (auto &up : nodes) {
            BandNode *n = up.get();
            // Aggregates compiled inside this band register it as their owner and, for headers and
            // footers, count its data band.
            compilingBand = n;
            collectObjects(n->band, n);
            for (CObject &co : n->objects)
                compileObject(co, n);
            QStringList errs;
            // Group conditions are compiled only for group headers; a header without a condition
            // evaluates to null on every row, so it opens only once.
            if (n->band->bandKind() == BandKind::GroupHeader && !n->band->condition().isEmpty()) {
                QString err;
                if (n->condition.compile(n->band->condition(), *this, &err))
                    n->hasCondition = true;
                else
                    warnings.append(QStringLiteral("%1: condition %2: %3").arg(n->band->name(), n->band->condition(), err));
            }
            if (!n->band->outlineText().isEmpty()) {
                // The outline text is an expression; a bare text in [..] form works too.
                QString ot = n->band->outlineText();
                // Text without brackets is wrapped as one expression, so Name becomes [Name].
                if (!ot.contains(QLatin1Char('[')))
                    ot = QLatin1Char('[') + ot + QLatin1Char(']');
                n->outline.compile(ot, *this, QStringLiteral("[,]"), &errs);
                n->hasOutline = true;
            }
            for (const QString &e : errs)
                warnings.append(QStringLiteral("%1: %2").arg(n->band->name(), e));
        }
        compilingBand = nullptr;
        return true;
    }

    bool usesTotalPages()
    {
        for (auto &n : nodes)
            for (CObject &co : n->objects)
                if (co.text.uses(SysVar::TotalPages) || co.tag.uses(SysVar::TotalPages))
                    return true;
        return false;
    }

    // ---------------------------------------------------------------- pages
    void startPage()
    {
        // Opens a prepared page and prints the furniture in order: title (first page only, when it
        // goes before the header), page header, column header, then reprinted headers. The body
        // then starts where they end. bodyBottom leaves room for the page footer, which finishPage
        // places later.
        const QSizeF size(rpage->pageWidth(), rpage->pageHeight());
        page = out->addPage(size);
        // Pages of one report look alike: start with the previous page's sizes.
        page->reserve(lastObjects, lastPool);
        page->setMarginsMm(rpage->marginsMm());
        page->setPaperSize(rpage->paperSize());
        ++pageIndex;
        ++pageNo;
        const QRectF pr = rpage->printableRect();
        left = pr.left();
        curY = pr.top();
        bodyBottom = pr.bottom();
        if (pageFooter)
            bodyBottom -= bandHeight(pageFooter);
        pageHasBody = false;
        const bool first = firstOfLayoutPage;
        firstOfLayoutPage = false;
        if (first && title && rpage->titleBeforeHeader())
            emitBand(title, true);
        // The page header skips the first page of a layout page unless printOnFirstPage is set.
        if (pageHeader && (!first || pageHeader->band->printOnFirstPage()))
            emitBand(pageHeader, true);
        if (columnHeader)
            emitBand(columnHeader, true);
        for (BandNode *h : reprint)
            emitBand(h, true);
        bodyTop = curY;
    }

    void finishPage(bool last)
    {
        // The page footer is pinned to the bottom of the printable area whatever curY is, and on
        // the last page only if printOnLastPage is set. The progress callback may cancel, and
        // pageFinished runs only in the final pass.
        if (!page)
            return;
        if (columnFooter)
            emitBand(columnFooter, true);
        if (pageFooter && (!last || pageFooter->band->printOnLastPage())) {
            const QRectF pr = rpage->printableRect();
            curY = pr.bottom() - bandHeight(pageFooter);
            emitBand(pageFooter, true);
            resetOwned(pageFooter);
        }
        if (report->events() && !report->events()->progress(pageIndex + 1, rowsRead))
            cancelled = true;
        lastObjects = page->objectCount();
        lastPool = page->poolSize();
        if (finalPass && pageFinished)
            pageFinished(page, pageIndex);
        page = nullptr;
    }

    void newPage()
    {
        // The old page is finished as not the last, so its page footer prints normally.
        finishPage(false);
        startPage();
    }

    // An invisible band takes no space, which matters for bodyBottom.
    double bandHeight(BandNode *n) { return n->band->isVisible() ? n->band->height() : 0; }

    // ---------------------------------------------------------------- bands
    bool refreshObject(CObject &co, BandNode *bn)
    {
        // A changed revision rebuilds the compiled object from empty, so no compiled text, tag or
        // formatter of the old state survives. compilingBand is set so aggregates in the new text
        // register with this band.
        if (co.obj->revision() != co.revision) {
            co = [&] {
                CObject fresh;
                fresh.obj = co.obj;
                return fresh;
            }();
            compilingBand = bn;
            compileObject(co, bn);
            compilingBand = nullptr;
        }
        return co.obj->isVisible();
    }

    // Evaluates a text object's text into scratch.
    void evalText(CObject &co)
    {
        // Uses the shared scratch buffer, so the result must be consumed before the next
        // evaluation.
        scratch.clear();
        co.text.evaluate(*this, scratch, co.formatter ? &co.formatter : nullptr);
    }

    double stretchedHeight(BandNode *n)
    {
        // Grows the band to fit the tallest stretching text, measured at the object's width.
        // ActualHeight objects always count at their measured height, the others only when the
        // text exceeds their design height. A 20-high band with an object at t = 5, h = 10 whose
        // text measures 30 becomes 35 high.
        double h = n->band->height();
        for (CObject &co : n->objects) {
            if (!co.stretch || !co.obj->isVisible())
                continue;
            evalText(co);
            const PreparedStyle &st = out->styles()[co.style];
            const double th = TextMetrics::textHeight(st, scratch, co.w);
            if (static_cast<TextObject *>(co.obj)->stretchMode() == StretchMode::ActualHeight || th > co.h)
                h = std::max(h, co.t + std::max(th, static_cast<TextObject *>(co.obj)->stretchMode() == StretchMode::ActualHeight ? 0.0 : co.h));
        }
        return h;
    }

    // Places a band at curY (page furniture: no page break). Returns its height.
    double emitBand(BandNode *n, bool furniture)
    {
        // beforePrint runs for each object before any height is measured, so event code can change
        // texts or geometry; refreshObject then recompiles changed objects.
        if (!n->band->isVisible())
            return 0;
        ReportEvents *ev = report->events();
        if (ev)
            for (CObject &co : n->objects) {
                ev->beforePrint(co.obj);
                refreshObject(co, n);
            }
        double h = n->stretched ? stretchedHeight(n) : n->band->height();
        // A body band that does not fit moves to a new page, but only if the current page already
        // holds body content; otherwise it prints and is cut, avoiding an endless run of empty
        // pages.
        if (!furniture && curY + h > bodyBottom + eps && pageHasBody) {
            newPage();
            // Texts may depend on the page number.
        }
        // Furniture may extend to the page's full height, while body bands are limited to the body
        // area above the page footer.
        const double bottomLimit = furniture ? rpage->pageHeight() : bodyBottom;
        const double y0 = curY;
        const int first = page->objectCount();
        for (CObject &co : n->objects) {
            if (!co.obj->isVisible())
                continue;
            double oh = co.h;
            PreparedPage::Item it;
            it.x = float(left + n->band->left() + co.l);
            it.y = float(y0 + co.t);
            it.w = float(co.w);
            it.text = PreparedPage::noText;
            it.tag = PreparedPage::noText;
            it.style = co.style;
            it.source = co.source;
            it.picture = co.picture;
            if (co.kind == ObjectKind::Text) {
                evalText(co);
                if (co.stretch) {
                    const auto mode = static_cast<TextObject *>(co.obj)->stretchMode();
                    const double th = TextMetrics::textHeight(out->styles()[co.style], scratch, co.w);
                    // MaxHeight fills to the stretched band's bottom, the other modes never shrink
                    // below the design height, and ActualHeight then uses the measured text
                    // height, which can be smaller.
                    oh = mode == StretchMode::MaxHeight ? h - co.t : std::max(co.h, th);
                    if (mode == StretchMode::ActualHeight)
                        oh = std::max(th, 0.0);
                }
                it.text = page->addPoolText(scratch);
                // The highlight condition is evaluated per printed item; true selects the
                // highlight style.
                if (co.hasHighlight && co.highlight.evaluate(*this).toBool())
                    it.style = co.styleHl;
            }
            if (!co.tag.isEmpty()) {
                scratch.clear();
                co.tag.evaluate(*this, scratch);
                if (!scratch.isEmpty())
                    it.tag = page->addPoolText(scratch);
            }
            // A band taller than the page: cut what falls below the page body.
            if (y0 + co.t >= bottomLimit + eps && co.kind != ObjectKind::Line)
                continue;
            if (y0 + co.t + oh > bottomLimit + eps && co.kind != ObjectKind::Line)
                oh = bottomLimit - (y0 + co.t);
            it.h = float(oh);
            page->addItem(it);
        }
        Q_UNUSED(first);
        if (ev)
            for (CObject &co : n->objects)
                ev->afterPrint(co.obj);
        if (n->hasOutline)
            addOutline(n, y0);
        // curY advances by the full band height and, for body bands, is clamped to bodyBottom so
        // an oversize band does not push the page footer area.
        curY = y0 + h;
        if (!furniture && curY > bodyBottom)
            curY = bodyBottom;
        // The child band prints directly below with the same furniture flag, and may itself
        // trigger a page break if it is a body band.
        if (n->child)
            emitBand(n->child, furniture);
        return h;
    }

    void addOutline(BandNode *n, double y)
    {
        // The outline level is the group header's index among its data band's groups, or a data
        // band's group count plus one below master level. The level is clamped to the current
        // stack depth, so a missing parent collapses upward: at depth 1, level 2 becomes 1 and the
        // item goes under the stack's last entry.
        scratch.clear();
        n->outline.evaluate(*this, scratch);
        OutlineItem item;
        item.text = scratch;
        item.page = pageIndex;
        item.y = y;
        // Nesting: group headers by level, data bands under the innermost group.
        int level = 0;
        if (n->band->bandKind() == BandKind::GroupHeader && n->dataOf) {
            const auto &g = n->dataOf->groups;
            level = int(std::find(g.begin(), g.end(), n) - g.begin());
        } else if (isDataBand(n->band->bandKind())) {
            level = int(n->groups.size());
            for (const auto &m : masters)
                if (m == n)
                    break;
            if (n->band->bandKind() != BandKind::MasterData)
                level += 1;
        }
        level = std::min<int>(level, int(outlineStack.size()));
        outlineStack.resize(size_t(level));
        QList<OutlineItem> &list = level == 0 ? out->outline() : outlineStack.back()->children;
        list.append(item);
        outlineStack.push_back(&list.last());
    }

    // A body band: page break when it does not fit, start-new-page, never an empty page.
    void printBand(BandNode *n)
    {
        // startNewPage breaks only when the page already has body content, so no empty page is
        // produced.
        if (cancelled || !n->band->isVisible())
            return;
        if (n->band->startNewPage() && pageHasBody)
            newPage();
        emitBand(n, false);
        pageHasBody = true;
    }

    void captureSnapshot(BandNode *n)
    {
        // Only bands with groups keep a snapshot, copied after each row and before the cursor
        // moves. When the next row changes the group, the footers read this previous row.
        if (n->binding < 0 || n->groups.empty())
            return;
        Binding &b = bindings[size_t(n->binding)];
        const int fc = b.ds->fieldCount();
        b.snapshot.resize(fc);
        for (int i = 0; i < fc; ++i)
            b.snapshot[i] = b.ds->value(i);
    }

    void printGroupFooters(BandNode *n, size_t fromLevel)
    {
        // Closes groups from the innermost down to fromLevel with the binding frozen, so footer
        // fields show the previous row. Each footer's aggregates and the matching group header's
        // aggregates reset after it.
        Binding *b = n->binding >= 0 ? &bindings[size_t(n->binding)] : nullptr;
        if (b) b->frozen = true;
        for (size_t i = n->groups.size(); i-- > fromLevel;) {
            if (BandNode *f = n->groupFooters[i]) {
                printBand(f);
                resetOwned(f);
            }
            resetOwned(n->groups[i]);
        }
        if (b) b->frozen = false;
    }

    bool detailsEmpty(BandNode *n)
    {
        // A band with no details is never treated as empty. A detail without a data set counts as
        // non-empty, and the check moves each detail data set to its first row.
        if (n->details.empty())
            return false;
        for (BandNode *d : n->details) {
            if (d->binding < 0)
                return false;
            DataSet *ds = bindings[size_t(d->binding)].ds;
            ds->first();
            if (!ds->eof())
                return false;
        }
        return true;
    }

    void printData(BandNode *n)
    {
        // A band without a data set prints rowCount times; an empty data set prints nothing, not
        // even its header or footer.
        DataSet *ds = n->binding >= 0 ? bindings[size_t(n->binding)].ds : nullptr;
        if (!ds && n->band->rowCount() <= 0)
            return;
        if (ds) {
            ds->first();
            if (ds->eof())
                return;
        }
        if (n->header) {
            printBand(n->header);
            resetOwned(n->header);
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
        // One iteration per row. The group check closes and reopens groups, the band prints with
        // its details and aggregates, then the row is snapshotted and the cursor advances.
        for (;;) {
            if (cancelled)
                break;
            if (ds ? ds->eof() : rows >= n->band->rowCount())
                break;
            ++rows;
            ++rowsRead;
            // Progress is reported every 1024 rows read across the pass, and a false answer
            // cancels.
            if ((rowsRead & 1023) == 0 && report->events() && !report->events()->progress(pageIndex + 1, rowsRead))
                cancelled = true;
            // Groups: the outermost changed level closes the inner ones and opens them again.
            size_t changed = n->groups.size();
            std::vector<Value> values(n->groups.size());
            // Finds the outermost level whose value changed by text or type, or that has not
            // started. With groups [country, city] and rows (A,1), (A,2), (B,1): row 2 changes at
            // level 1 and reopens only city; row 3 changes at level 0, closing city then country
            // and reopening both.
            for (size_t i = 0; i < n->groups.size(); ++i) {
                BandNode *g = n->groups[i];
                values[i] = g->hasCondition ? g->condition.evaluate(*this) : Value();
                if (changed == n->groups.size()
                    && (!g->groupStarted || values[i].toString() != g->lastCondition.toString()
                        || values[i].type != g->lastCondition.type))
                    changed = i;
            }
            if (changed < n->groups.size()) {
                // No footers before the first row, since no group is open yet.
                if (any)
                    printGroupFooters(n, changed);
                for (size_t i = changed; i < n->groups.size(); ++i) {
                    BandNode *g = n->groups[i];
                    g->groupStarted = true;
                    g->lastCondition = values[i];
                    n->line = 0;
                    printBand(g);
                }
            }
            any = true;
            // Unless printIfDetailEmpty is set, a row whose details all have no rows is skipped
            // entirely, including its aggregates.
            if (n->band->printIfDetailEmpty() || !detailsEmpty(n)) {
                currentLine = ++n->line;
                // A data band that starts new pages breaks before each row unless the body is
                // still at its top.
                if (n->band->startNewPage() && pageHasBody && curY > bodyTop + eps)
                    newPage();
                emitBand(n, false);
                pageHasBody = true;
                accumulate(n);
                // Detail bands are printed in full for each master row, restarting their data sets
                // from the first row.
                for (BandNode *d : n->details)
                    printData(d);
                resetOwned(n);
            }
            captureSnapshot(n);
            if (ds)
                ds->next();
        }
        if (any)
            printGroupFooters(n, 0);
        // Reprinted headers stop reprinting once their data band's rows are done, before the
        // footer prints.
        for (BandNode *g : n->groups)
            reprint.erase(std::remove(reprint.begin(), reprint.end(), g), reprint.end());
        if (n->header)
            reprint.erase(std::remove(reprint.begin(), reprint.end(), n->header), reprint.end());
        if (n->footer) {
            printBand(n->footer);
            resetOwned(n->footer);
        }
    }

    bool runPass()
    {
        // Clears the output and pass counters, then handles each visible layout page with a fresh
        // build. Bindings, variables and aggregates are discarded per page because compiled
        // indices refer to them. Cancellation stops after the current page is finished.
        out->clear();
        for (Agg &a : aggs) a.reset();
        pageIndex = -1;
        pageNo = 0;
        rowsRead = 0;
        cancelled = false;
        outlineStack.clear();
        for (ReportPage *p : report->pages()) {
            if (!p->isVisible())
                continue;
            // Pages flagged to reset numbering restart PAGE# at 1 on their first page; pageIndex
            // keeps counting across all pages.
            if (p->resetPageNumbers())
                pageNo = 0;
            aggs.clear();
            vars.clear();
            bindings.clear();
            reprint.clear();
            buildPage(p);
            firstOfLayoutPage = true;
            startPage();
            // A title not printed before the header prints as an ordinary body band after the
            // furniture.
            if (title && !p->titleBeforeHeader()) {
                printBand(title);
            }
            for (BandNode *m : masters)
                printData(m);
            if (summary)
                printBand(summary);
            finishPage(true);
            if (cancelled)
                break;
        }
        return true;
    }

    // TOTALPAGES# anywhere in the layout's texts or tags needs a counting pass.
    static bool mentionsTotalPages(const ReportComponent *c)
    {
        // A case-insensitive text search through text and tag strings of the component tree, so
        // any mention, even outside an expression, causes two passes.
        if (c->kind() == ObjectKind::Text || c->kind() == ObjectKind::Picture || c->kind() == ObjectKind::Line
            || c->kind() == ObjectKind::Shape) {
            const auto *v = static_cast<const ReportView *>(c);
            if (v->tagText().contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive))
                return true;
            if (c->kind() == ObjectKind::Text
                && static_cast<const TextObject *>(c)->text().contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive))
                return true;
        }
        for (const ReportComponent *ch : c->children())
            if (mentionsTotalPages(ch))
                return true;
        return false;
    }
};

ReportPreparer::ReportPreparer(Report *report) : d(std::make_unique<Private>()) { d->report = report; }
ReportPreparer::~ReportPreparer() = default;

void ReportPreparer::setPageFinished(std::function<void(PreparedPage *, int)> callback)
{
    d->pageFinished = std::move(callback);
}

QString ReportPreparer::errorString() const { return d->error; }
QStringList ReportPreparer::warnings() const { return d->warnings; }
int ReportPreparer::passes() const { return d->passes; }

bool ReportPreparer::prepare(PreparedReport *out)
{
    d->out = out;
    d->error.clear();
    d->warnings.clear();
    const QDateTime now = QDateTime::currentDateTime();
    // The clock is read once, so all date and time values match across both passes.
    d->now = daysFromDateTime(now);
    d->today = daysFromDate(now.date());
    d->timeNow = daysFromTime(now.time());
    out->setTitle(d->report->reportName());
    out->setAuthor(d->report->author());
    out->setSubject(d->report->description());
    d->passes = Private::mentionsTotalPages(d->report) ? 2 : 1;
    // With two passes, the first is not final, so pageFinished is not called for its pages and
    // TOTALPAGES reads 0 during it.
    d->finalPass = d->passes == 1;
    d->totalPages = 0;
    if (d->passes == 1) {
        d->runPass();
    } else {
        // TOTALPAGES#: count the pages first, then prepare for real.
        d->runPass();
        // The first pass's page count feeds TOTALPAGES, and its warnings are discarded so each
        // warning is reported once, from the final pass.
        d->totalPages = out->pageCount();
        d->finalPass = true;
        d->warnings.clear();
        d->runPass();
    }
    // Compiled nodes and aggregates are released after preparation; warnings and the error stay
    // readable.
    d->nodes.clear();
    d->aggs.clear();
    // A cancelled preparation returns false with an error, leaving the pages already prepared in
    // out.
    if (d->cancelled) {
        d->error = QStringLiteral("Preparation cancelled");
        return false;
    }
    return true;
}

} // namespace Zemv
