/*
 * Holds a report being designed together with its undo stack, the selection, the grid settings and
 * the built layout of the current page, and turns every edit into commands pushed on that stack.
 * Edit methods check their input, build change lists or component commands and push them, grouping
 * related steps in macros so that a single undo reverts them together; the commands in turn call
 * layoutChanged, which rebuilds the page layout and prunes the selection. A serialized copy of the
 * report, taken at open and at each save, is what revert reloads after clearing the stack. The
 * clipboard carries objects as a serialized report of one page holding one band.
 */
#include "designerdocument.h"

#include "report/model/band.h"
#include "report/datasets/dataset.h"
#include "report/model/lineobject.h"
#include "report/model/pictureobject.h"
#include "report/model/report.h"
#include "report/model/reportpage.h"
#include "report/model/textobject.h"

#include "core/layoutbackup.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QtMath>

#include <algorithm>

namespace Zemv {

namespace {

// Path of a component as child indexes from the report (clipboard copies
// find the same component in a reloaded copy of the layout).
QList<int> pathOf(const ReportComponent *c)
{
    // Walks up to the root, prepending each index, so the list runs from the outermost parent down
    // to the component.
    QList<int> path;
    while (c && c->parent()) {
        path.prepend(int(c->parent()->children().indexOf(const_cast<ReportComponent *>(c))));
        c = c->parent();
    }
    return path;
}

ReportComponent *atPath(ReportComponent *root, const QList<int> &path)
{
    ReportComponent *c = root;
    for (int i : path) {
        // An index out of range yields null, so a path that no longer fits the tree finds nothing
        // rather than a wrong component.
        if (!c || i < 0 || i >= c->children().size())
            return nullptr;
        c = c->children().at(i);
    }
    return c;
}

bool isObject(const ReportComponent *c)
{
    // Only components inside a band that have geometry count; the report, pages and bands never
    // do.
    return c && c->kind() != ObjectKind::Report && c->kind() != ObjectKind::Page && c->kind() != ObjectKind::Band
           && c->band() && c->hasGeometry();
}

// Width of a dropped data field by its type, as generated layouts size them.
double fieldWidth(const DataField &f)
{
    switch (f.type) {
    // Four units per character, clamped: 10 characters give 40, 2 give 30, 100 give 200.
    case FieldType::String: return std::clamp(4.0 * f.size, 30.0, 200.0);
    case FieldType::Integer: case FieldType::LargeInt: return 45;
    case FieldType::SmallInt: return 30;
    case FieldType::Float: case FieldType::Currency: case FieldType::BCD: return 60;
    case FieldType::Date: case FieldType::DateTime: return 80;
    case FieldType::Memo: return 200;
    default: return 60;
    }
}

// The room a text object needs to show its whole text on one line, in
// layout units (pixels at 96 dpi, which is what an image measures in).
QSizeF textRoom(const TextObject *t)
{
    // Built once and reused, so every call measures against the same device.
    static const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetricsF metrics(t->font(), &device);
    // The width is the text advance plus the horizontal gap on both sides plus 2, rounded up; the
    // height is the line height plus the vertical gap on both sides.
    return {std::ceil(metrics.horizontalAdvance(t->text()) + 2 * t->gapX() + 2),
            std::ceil(metrics.height() + 2 * t->gapY())};
}

// What the undo and redo items call a property: the panel's label for it
// ("Picture", not "Picture.PropData").
QString propertyLabel(const ReportComponent *c, const QString &name)
{
    for (const ComponentProperties::Property &p : ComponentProperties::properties(c))
        if (p.name == name)
            return p.label.isEmpty() ? name : p.label;
    // Without a panel entry, the part before the first dot is used: "Picture.PropData" gives
    // "Picture".
    return name.section(QLatin1Char('.'), 0, 0);
}

} // namespace

DesignerDocument::DesignerDocument(Report *report, QObject *parent)
    : QObject(parent), m_report(report), m_undo(new QUndoStack(this))
{
    Q_ASSERT(report);
    // A new layout gets its first page; that is part of what was opened.
    if (m_report->pageCount() == 0)
        m_report->addPage();
    // The state is taken after any first page was added, so a revert keeps that page.
    m_savedState = m_report->saveToData();
    m_layout.build(page());
    // The modified flag follows the stack's clean state, so undoing back to the last save clears
    // it.
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
}

DesignerDocument::~DesignerDocument()
{
    // Commands own components taken out of the layout; the layout owns the rest.
    m_undo->clear();
}

void DesignerDocument::layoutChanged()
{
    // Rebuilding first keeps band rectangles and hit tests in step with the model before views
    // react to changed().
    m_layout.build(page());
    // Components an undo took out of the layout cannot stay selected.
    const int before = int(m_selection.size());
    // A component an undo took out no longer passes the report() check and is dropped.
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                     [this](ReportComponent *c) { return c->report() != m_report; }),
                      m_selection.end());
    Q_EMIT changed();
    if (m_selection.size() != before)
        Q_EMIT selectionChanged();
}

// --- Pages -------------------------------------------------------------------

ReportPage *DesignerDocument::page() const
{
    return m_report->page(m_pageIndex);
}

void DesignerDocument::setPageIndex(int index)
{
    // Out-of-range or unchanged indexes do nothing; a page change clears the selection, since its
    // components belong to the old page.
    if (index < 0 || index >= m_report->pageCount() || index == m_pageIndex)
        return;
    m_pageIndex = index;
    clearSelection();
    m_layout.build(page());
    Q_EMIT pageChanged(index);
    Q_EMIT changed();
}

// --- File --------------------------------------------------------------------

QString DesignerDocument::fileName() const
{
    return m_report->fileName();
}

bool DesignerDocument::isModified() const
{
    return !m_undo->isClean();
}

bool DesignerDocument::save()
{
    m_error.clear();
    const QString path = fileName();
    // An empty path or a directory cannot be written to.
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        m_error = tr("The layout has no file name yet.");
        return false;
    }
    if (!m_report->save(path)) {
        m_error = m_report->errorString();
        // A generic message is used when the report gives no reason.
        if (m_error.isEmpty())
            m_error = tr("The layout could not be saved to \"%1\".").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Saving records a fresh state for revert and marks the current undo position clean, which
    // clears the modified flag.
    m_savedState = m_report->saveToData();
    m_undo->setClean();
    return true;
}

bool DesignerDocument::saveAs(const QString &path)
{
    const QString old = fileName();
    // Another layout about to be replaced keeps its bytes beside it.
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(old).absoluteFilePath() && QFileInfo::exists(path)) {
        if (const Status kept = LayoutBackup::keep(path); !kept) {
            m_error = kept.errorString();
            return false;
        }
    }
    m_report->setFileName(path);
    if (!save()) {
        // On failure the old name is restored, so the document still points at its previous file.
        m_report->setFileName(old);
        return false;
    }
    if (old != path)
        Q_EMIT fileNameChanged(path);
    return true;
}

void DesignerDocument::revert()
{
    const QString name = fileName();
    m_selection.clear();
    m_undo->clear(); // before the reload: the commands hold pointers into the old layout
    // The report reloads from the state kept at open or last save; the file name is set again
    // afterwards so the document keeps its path.
    m_report->loadFromData(m_savedState);
    m_report->setFileName(name);
    // The reloaded report may have fewer pages; the index then falls back to the first page.
    if (m_pageIndex >= m_report->pageCount())
        m_pageIndex = 0;
    m_layout.build(page());
    Q_EMIT selectionChanged();
    Q_EMIT changed();
}

// --- Selection ---------------------------------------------------------------

QList<ReportComponent *> DesignerDocument::selectedObjects() const
{
    QList<ReportComponent *> out;
    for (ReportComponent *c : m_selection)
        if (isObject(c))
            out.append(c);
    return out;
}

bool DesignerDocument::isSelected(const ReportComponent *c) const
{
    return m_selection.contains(const_cast<ReportComponent *>(c));
}

void DesignerDocument::setSelection(const QList<ReportComponent *> &components)
{
    QList<ReportComponent *> list;
    // Nulls, duplicates and components of another report are dropped, keeping the order of first
    // appearance.
    for (ReportComponent *c : components)
        if (c && c->report() == m_report && !list.contains(c))
            list.append(c);
    // No signal when nothing changed.
    if (list == m_selection)
        return;
    m_selection = list;
    Q_EMIT selectionChanged();
}

void DesignerDocument::select(ReportComponent *c, bool add)
{
    if (!add) {
        setSelection({c});
        return;
    }
    // A band or the page is never selected together with objects.
    QList<ReportComponent *> list = isObject(c) ? selectedObjects() : QList<ReportComponent *>{};
    // A band or page starts from an empty list and ends up alone; an object joins the objects
    // already selected, leaving out any band or page.
    list.append(c);
    setSelection(list);
}

void DesignerDocument::toggleSelected(ReportComponent *c)
{
    if (isSelected(c)) {
        QList<ReportComponent *> list = m_selection;
        list.removeAll(c);
        setSelection(list);
    } else {
        select(c, true);
    }
}

void DesignerDocument::clearSelection()
{
    setSelection({});
}

void DesignerDocument::selectAll()
{
    QList<ReportComponent *> list;
    // Only objects of bands in the current page's layout are taken; bands themselves stay
    // unselected.
    for (Band *b : m_layout.bands())
        for (ReportComponent *c : b->children())
            if (isObject(c))
                list.append(c);
    setSelection(list);
}

// --- Grid --------------------------------------------------------------------

void DesignerDocument::setGridSize(double units)
{
    // Zero or negative sizes are ignored, keeping the grid positive.
    if (units > 0)
        m_grid = units;
}

void DesignerDocument::setSnapToGrid(bool on)
{
    m_snap = on;
}

double DesignerDocument::snap(double v) const
{
    // Rounds to the nearest multiple of the grid: with a grid of 8, 13 becomes 16 and 11 becomes
    // 8.
    return m_snap && m_grid > 0 ? std::round(v / m_grid) * m_grid : v;
}

// --- Edits -------------------------------------------------------------------

void DesignerDocument::prepareNewComponent(ReportComponent *c)
{
    // A new component keeps its name unless the name is empty or already used in the report, as
    // with pasted copies.
    if (c->name().isEmpty() || m_report->findComponent(c->name()))
        m_report->assignUniqueName(c);
}

void DesignerDocument::ensureLayoutDataSet(const QString &name)
{
    if (name.isEmpty())
        return;
    QList<QPair<QString, QString>> list;
    for (const Report::DataSetRef &r : m_report->layoutDataSets()) {
        // The data set is already listed, by alias or by component name, compared without case:
        // nothing to push.
        if (r.alias.compare(name, Qt::CaseInsensitive) == 0 || r.component.compare(name, Qt::CaseInsensitive) == 0)
            return;
        list.append({r.component, r.alias});
    }
    // The new entry has an empty component and the data set name as alias.
    list.append({QString(), name});
    // Callers push this inside their own macro, so the list change undoes together with the edit
    // that needed it.
    m_undo->push(new LayoutDataSetsCommand(this, list));
}

ReportComponent *DesignerDocument::insertObject(ObjectKind kind, Band *band, const QRectF &rect)
{
    if (!band || band->report() != m_report)
        return nullptr;
    ReportView *obj = nullptr;
    QString text;
    switch (kind) {
    case ObjectKind::Text:
        obj = new TextObject;
        text = tr("Insert Text");
        break;
    case ObjectKind::Picture:
        obj = new PictureObject;
        text = tr("Insert Picture");
        break;
    case ObjectKind::Line:
        obj = new LineObject;
        text = tr("Insert Line");
        break;
    case ObjectKind::Shape: {
        obj = new ShapeObject;
        // A rectangle starts with all frame lines shown.
        Frame f = obj->frame();
        f.lines = FrameAll;
        obj->setFrame(f);
        text = tr("Insert Rectangle");
        break;
    }
    default:
        return nullptr;
    }
    QRectF r = rect;
    if (kind == ObjectKind::Line) {
        // A line without Diagonal is horizontal or vertical: keep its longer direction.
        if (std::abs(r.width()) >= std::abs(r.height()))
            r.setHeight(0);
        else
            r.setWidth(0);
    } else {
        // Other kinds are normalized, so a box dragged up or to the left still gets a positive
        // size.
        r = r.normalized();
    }
    obj->setBounds(r.x(), r.y(), r.width(), r.height());
    // The name is fixed before the push so the command inserts an already named component.
    prepareNewComponent(obj);
    auto *cmd = new InsertComponentCommand(this, band, obj);
    cmd->setText(text);
    m_undo->push(cmd);
    setSelection({obj});
    return obj;
}

TextObject *DesignerDocument::insertField(Band *band, const QPointF &pos, const QString &dataSet,
                                          const QString &field)
{
    if (!band || band->report() != m_report || dataSet.isEmpty() || field.isEmpty())
        return nullptr;
    DataField info;
    info.name = field;
    info.type = FieldType::Unknown;
    if (DataSet *ds = m_report->findDataSet(dataSet)) {
        const int i = ds->fieldIndex(field);
        // Type and size come from the data set when both it and the field are found; otherwise the
        // Unknown type gives the default width of 60.
        if (i >= 0)
            info = ds->field(i);
    }
    auto *t = new TextObject;
    t->setText(QStringLiteral("[%1.\"%2\"]").arg(dataSet, field));
    // Wide and tall enough for the field's expression: a new box never
    // starts with its text cut off.
    const QSizeF room = textRoom(t);
    // With a grid of 8, a 10-character string field gets width max(40, text width) and height
    // max(16, 18, text height), since 18 snaps to 16.
    const double h = std::max({snap(18), 18.0, room.height()});
    const double w = std::max(snap(fieldWidth(info)), room.width());
    // Only the position is snapped; the size may stay off the grid when the text needs more room.
    t->setBounds(snap(pos.x()), snap(pos.y()), w, h);
    prepareNewComponent(t);
    // The insert and any data set list change form one undo step.
    m_undo->beginMacro(tr("Insert Field %1.%2").arg(dataSet, field));
    m_undo->push(new InsertComponentCommand(this, band, t));
    ensureLayoutDataSet(dataSet);
    m_undo->endMacro();
    setSelection({t});
    return t;
}

Band *DesignerDocument::insertBand(BandKind kind)
{
    ReportPage *p = page();
    if (!p)
        return nullptr;
    auto *band = new Band(kind);
    // A master data band starts 24 high, every other kind 32.
    const double height = kind == BandKind::MasterData ? 24 : 32;

    // Bands print in the order of their Top within their place on the page.
    // In the data area the kind decides where a new band belongs: headers and
    // group headers above the data band they head, detail bands and group
    // footers right after the data bands, everything else at the end.
    const int rank = DesignPageLayout::kindRank(kind);
    // Bands of the same rank as the new band, in layout order.
    QList<Band *> area;
    for (Band *b : m_layout.bands())
        if (DesignPageLayout::kindRank(b->bandKind()) == rank)
            area.append(b);
    auto isData = [](const Band *b) {
        return b->bandKind() == BandKind::MasterData || b->bandKind() == BandKind::DetailData
               || b->bandKind() == BandKind::SubdetailData;
    };
    Band *successor = nullptr;
    // Placement by kind applies only in the area that holds the master data band.
    if (rank == DesignPageLayout::kindRank(BandKind::MasterData)) {
        // A header goes before the first master data or group header band; a group header before
        // the first master data band.
        if (kind == BandKind::GroupHeader || kind == BandKind::Header) {
            for (Band *b : area)
                if (b->bandKind() == BandKind::MasterData
                    || (kind == BandKind::Header && b->bandKind() == BandKind::GroupHeader)) {
                    successor = b;
                    break;
                }
        } else if (kind == BandKind::DetailData || kind == BandKind::SubdetailData || kind == BandKind::GroupFooter) {
            // Detail, subdetail and group footer bands go right after the last data band; when
            // that band ends the area there is no successor and the new band goes to the end.
            int last = -1;
            for (int i = 0; i < area.size(); ++i)
                if (isData(area[i]))
                    last = i;
            if (last >= 0 && last + 1 < area.size())
                successor = area[last + 1];
        }
    }
    double top = 0;
    QList<GeometryCommand::Change> shifts;
    // Every band at or below the successor's top moves down by the new band's height plus one
    // caption, and the new band takes the successor's old top.
    if (successor) {
        top = successor->top();
        const double room = height + DesignPageLayout::captionHeight;
        for (Band *b : p->bands())
            if (b->top() >= top)
                shifts.append({b, b->rect(), b->rect().translated(0, room)});
    } else {
        // Without a successor the band goes below the bottom of every band of its rank or an
        // earlier rank, caption included.
        for (Band *b : p->bands())
            if (DesignPageLayout::kindRank(b->bandKind()) <= rank)
                top = std::max(top, b->top() + b->height() + DesignPageLayout::captionHeight);
    }
    // A new band starts at the left edge and spans the full content width.
    band->setBounds(0, top, m_layout.contentWidth(), height);
    prepareNewComponent(band);
    m_undo->beginMacro(tr("Insert %1").arg(Band::classNameOf(kind).mid(4)));
    // An empty shift list pushes nothing, so the macro may hold only the insert.
    pushGeometry(shifts, tr("Move"), false);
    m_undo->push(new InsertComponentCommand(this, p, band));
    m_undo->endMacro();
    setSelection({band});
    return band;
}

bool DesignerDocument::pushGeometry(const QList<GeometryCommand::Change> &changes, const QString &text, bool nudge)
{
    // Changes whose rect stays the same are dropped; false means nothing was pushed.
    QList<GeometryCommand::Change> real;
    for (const auto &c : changes)
        if (c.before != c.after)
            real.append(c);
    if (real.isEmpty())
        return false;
    m_undo->push(new GeometryCommand(this, real, text, nudge));
    return true;
}

bool DesignerDocument::moveSelection(double dx, double dy, bool nudge)
{
    QList<GeometryCommand::Change> changes;
    // Only objects move; a band or page in the selection is ignored.
    for (ReportComponent *c : selectedObjects())
        changes.append({c, c->rect(), c->rect().translated(dx, dy)});
    return pushGeometry(changes, tr("Move"), nudge);
}

bool DesignerDocument::resizeSelection(double dw, double dh, bool nudge)
{
    QList<GeometryCommand::Change> changes;
    for (ReportComponent *c : selectedObjects()) {
        QRectF r = c->rect();
        // Lines may have zero extent in one direction; everything else keeps a size.
        const double minSize = c->kind() == ObjectKind::Line ? 0 : 1;
        r.setWidth(std::max(minSize, r.width() + dw));
        r.setHeight(std::max(minSize, r.height() + dh));
        // A resize that would give a non-diagonal line both a width and a height is skipped,
        // keeping it horizontal or vertical.
        if (c->kind() == ObjectKind::Line && r.height() != 0 && r.width() != 0) {
            if (!static_cast<LineObject *>(c)->isDiagonal())
                continue;
        }
        changes.append({c, c->rect(), r});
    }
    return pushGeometry(changes, tr("Resize"), nudge);
}

bool DesignerDocument::moveObjects(const QList<ReportComponent *> &objects, const QPointF &delta)
{
    QList<GeometryCommand::Change> stay;
    QList<QPair<ReportComponent *, QPair<Band *, QRectF>>> moves;
    for (ReportComponent *c : objects) {
        if (!isObject(c))
            continue;
        Band *from = c->band();
        // The rect is moved into paper coordinates by adding its band's top-left, then offset by
        // delta.
        const QRectF paper = c->rect().translated(m_layout.bandRect(from).topLeft()).translated(delta);
        bool onCaption = false;
        // The band under the moved rect's center takes the object; landing on a caption or outside
        // every band keeps the old band.
        Band *to = m_layout.bandAt(paper.center(), &onCaption);
        if (!to || onCaption)
            to = from;
        // The paper rect is converted back into the receiving band's coordinates.
        const QRectF r = m_layout.toBandRect(to, paper);
        if (to == from)
            stay.append({c, c->rect(), r});
        else
            moves.append({c, {to, r}});
    }
    // Without band changes a plain geometry command is enough.
    if (moves.isEmpty())
        return pushGeometry(stay, tr("Move"), false);
    // Moves within bands and reparenting undo as one step.
    m_undo->beginMacro(tr("Move"));
    pushGeometry(stay, tr("Move"), false);
    for (const auto &m : moves)
        m_undo->push(new ReparentCommand(this, m.first, m.second.first, m.second.second));
    m_undo->endMacro();
    return true;
}

bool DesignerDocument::setBounds(ReportComponent *c, const QRectF &rect)
{
    if (!c || c->report() != m_report)
        return false;
    // Bands only change height here; the rest of the rect is ignored.
    if (c->kind() == ObjectKind::Band)
        return resizeBand(static_cast<Band *>(c), rect.height());
    QRectF r = rect;
    // Lines are not normalized, so their direction survives.
    if (c->kind() != ObjectKind::Line)
        r = r.normalized();
    return pushGeometry({{c, c->rect(), r}}, tr("Resize"), false);
}

bool DesignerDocument::resizeBand(Band *band, double height)
{
    if (!band || band->report() != m_report)
        return false;
    // Heights below zero become zero; a change too small to matter pushes nothing.
    height = std::max(0.0, height);
    const double delta = height - band->height();
    if (qFuzzyIsNull(delta))
        return false;
    QList<GeometryCommand::Change> changes;
    const QRectF r = band->rect();
    changes.append({band, r, QRectF(r.x(), r.y(), r.width(), height)});
    // Bands stored below this one keep their distance (and so their order).
    const double bottom = r.y() + r.height();
    if (ReportPage *p = band->page()) {
        for (Band *b : p->bands()) {
            // A band at top 100 and 40 high grown to 60 moves every other band with top at or
            // below 140 down by 20.
            if (b != band && b->top() >= bottom)
                changes.append({b, b->rect(), b->rect().translated(0, delta)});
        }
    }
    return pushGeometry(changes, tr("Resize %1").arg(band->name()), false);
}

bool DesignerDocument::deleteSelection()
{
    // Objects inside a selected band go with it.
    QList<ReportComponent *> doomed;
    for (ReportComponent *c : m_selection) {
        if (c->kind() == ObjectKind::Page || c->kind() == ObjectKind::Report)
            continue;
        bool inside = false;
        // A component with a selected ancestor is skipped, because removing the ancestor takes it
        // along.
        for (ReportComponent *o : m_selection)
            for (ReportComponent *p = c->parent(); p && !inside; p = p->parent())
                inside = p == o;
        if (!inside)
            doomed.append(c);
    }
    if (doomed.isEmpty())
        return false;
    m_undo->beginMacro(tr("Delete"));
    // All removals share one macro, so one undo brings every component back.
    for (ReportComponent *c : doomed)
        m_undo->push(new RemoveComponentCommand(this, c));
    m_undo->endMacro();
    return true;
}

bool DesignerDocument::setProperty(const QString &name, const QVariant &value)
{
    return setProperty(m_selection, name, value);
}

bool DesignerDocument::setProperty(const QList<ReportComponent *> &components, const QString &name,
                                   const QVariant &value)
{
    QList<ReportComponent *> targets;
    for (ReportComponent *c : components) {
        // Only components of this report that have the property and hold a different value are
        // changed; if none remain, no command is pushed and false is returned.
        if (!c || c->report() != m_report || !ComponentProperties::hasProperty(c, name))
            continue;
        const QVariant current = ComponentProperties::value(c, name);
        if (current != value)
            targets.append(c);
    }
    if (targets.isEmpty())
        return false;
    if (name == QLatin1String("Name")) {
        // Names identify objects for the report window (CompanyLogo, Img) and the engine.
        const QString n = value.toString().trimmed();
        // An empty name, or one name for several objects, is refused with m_error set.
        if (n.isEmpty() || targets.size() > 1) {
            m_error = tr("A name must be given, and only to one object.");
            return false;
        }
        ReportComponent *other = m_report->findComponent(n);
        // The name may already belong to the target itself.
        if (other && other != targets.first()) {
            m_error = tr("The name \"%1\" is already used.").arg(n);
            return false;
        }
    }
    auto *cmd = new PropertyCommand(this, targets, name, value);
    // The undo text uses the label of the first target.
    cmd->setText(tr("Change %1").arg(propertyLabel(targets.first(), name)));
    // Setting a data set name also adds the data set to the layout's list, in the same undo step.
    if (name == QLatin1String("DataSetName")) {
        m_undo->beginMacro(cmd->text());
        m_undo->push(cmd);
        ensureLayoutDataSet(value.toString().trimmed());
        m_undo->endMacro();
    } else {
        m_undo->push(cmd);
    }
    return true;
}

bool DesignerDocument::loadPicture(const QString &path)
{
    QList<ReportComponent *> pictures;
    for (ReportComponent *c : m_selection)
        if (c->kind() == ObjectKind::Picture)
            pictures.append(c);
    if (pictures.isEmpty())
        return false;
    PictureObject probe;
    // A scratch picture loads the file first, so a failed load changes no object; its data then
    // goes to every selected picture as one property change.
    if (const Status loaded = probe.loadFromFile(path); !loaded) {
        m_error = loaded.errorString();
        return false;
    }
    return setProperty(pictures, QStringLiteral("Picture.PropData"), probe.propData());
}

bool DesignerDocument::arrange(Arrangement how)
{
    const QList<ReportComponent *> objs = selectedObjects();
    if (objs.size() < 2)
        return false;
    // Work in paper coordinates so objects of different bands line up.
    auto paperRect = [this](ReportComponent *c) { return c->rect().translated(m_layout.bandRect(c->band()).topLeft()); };
    // The first selected object is the reference the others align to; it does not move itself.
    const QRectF ref = paperRect(objs.first());
    QList<GeometryCommand::Change> changes;
    auto change = [&](ReportComponent *c, const QRectF &paper) {
        changes.append({c, c->rect(), m_layout.toBandRect(c->band(), paper)});
    };
    switch (how) {
    case SpaceHorizontally:
    case SpaceVertically: {
        // Spacing needs at least three objects, since the outer two stay fixed.
        if (objs.size() < 3)
            return false;
        const bool h = how == SpaceHorizontally;
        QList<ReportComponent *> sorted = objs;
        std::sort(sorted.begin(), sorted.end(), [&](ReportComponent *a, ReportComponent *b) {
            return h ? paperRect(a).left() < paperRect(b).left() : paperRect(a).top() < paperRect(b).top();
        });
        const QRectF first = paperRect(sorted.first()), last = paperRect(sorted.last());
        double total = 0;
        for (ReportComponent *c : sorted)
            total += h ? paperRect(c).width() : paperRect(c).height();
        const double span = h ? last.right() - first.left() : last.bottom() - first.top();
        // Boxes at 0 to 10, 30 to 50 and 90 to 100 give span 100, total 40 and gap 30, so the
        // middle box moves to 40 to 60.
        const double gap = (span - total) / (sorted.size() - 1);
        double pos = h ? first.left() : first.top();
        for (ReportComponent *c : sorted) {
            QRectF r = paperRect(c);
            if (h)
                r.moveLeft(pos);
            else
                r.moveTop(pos);
            pos += (h ? r.width() : r.height()) + gap;
            change(c, r);
        }
        break;
    }
    default:
        // The reference is skipped.
        for (ReportComponent *c : objs.mid(1)) {
            QRectF r = paperRect(c);
            switch (how) {
            case AlignLefts: r.moveLeft(ref.left()); break;
            case AlignRights: r.moveRight(ref.right()); break;
            case AlignTops: r.moveTop(ref.top()); break;
            case AlignBottoms: r.moveBottom(ref.bottom()); break;
            // A box 20 wide centred on a reference centred at 50 gets its left at 40.
            case AlignHorizontalCenters: r.moveLeft(ref.center().x() - r.width() / 2); break;
            case AlignVerticalCenters: r.moveTop(ref.center().y() - r.height() / 2); break;
            case SameWidth: r.setWidth(ref.width()); break;
            case SameHeight: r.setHeight(ref.height()); break;
            default: break;
            }
            change(c, r);
        }
        break;
    }
    // Objects already in place are dropped by pushGeometry.
    return pushGeometry(changes, tr("Align"), false);
}

// --- Clipboard ---------------------------------------------------------------

QString DesignerDocument::mimeType()
{
    return QStringLiteral("application/x-zemvora-layout-objects");
}

QByteArray DesignerDocument::copySelection() const
{
    const QList<ReportComponent *> objs = selectedObjects();
    if (objs.isEmpty())
        return {};
    // Copies come from a reloaded copy of the layout: the engine's own writer
    // and reader clone every property, foreign ones included.
    Report copy;
    // Copying from a reloaded copy leaves the live layout untouched.
    if (!copy.loadFromData(m_report->saveToData()))
        return {};
    QList<ReportComponent *> copies;
    // The copy has the same tree, so each original's path finds its counterpart; components whose
    // path fails are left out.
    for (ReportComponent *c : objs)
        if (ReportComponent *found = atPath(&copy, pathOf(c)))
            copies.append(found);
    // The copies move into one master data band named Clipboard on a fresh one-page report, which
    // paste reads back from its first band.
    Report out;
    ReportPage *page = out.addPage();
    auto *band = new Band(BandKind::MasterData);
    band->setName(QStringLiteral("Clipboard"));
    page->insertChild(band);
    for (ReportComponent *c : copies) {
        // Each copy leaves its band in the reloaded layout before joining the clipboard band.
        c->parent()->takeChild(c);
        band->insertChild(c);
    }
    return out.saveToData();
}

bool DesignerDocument::cutSelection()
{
    if (selectedObjects().isEmpty())
        return false;
    // Narrowing the selection to objects keeps bands and the page out of the delete.
    setSelection(selectedObjects());
    // The Delete macro nests inside Cut, so the undo item reads Cut.
    m_undo->beginMacro(tr("Cut"));
    const bool ok = deleteSelection();
    m_undo->endMacro();
    return ok;
}

Band *DesignerDocument::defaultBand() const
{
    // The first selected band, or the band of the first selected object that has one, wins.
    for (ReportComponent *c : m_selection) {
        if (c->kind() == ObjectKind::Band)
            return static_cast<Band *>(c);
        if (Band *b = c->band())
            return b;
    }
    for (Band *b : m_layout.bands())
        if (isDataBand(b->bandKind()))
            return b;
    // Without a data band the first band is used, or null when the page has no bands.
    return m_layout.bands().value(0);
}

QList<ReportComponent *> DesignerDocument::paste(const QByteArray &data, Band *target)
{
    if (!target)
        target = defaultBand();
    if (!target || target->report() != m_report || data.isEmpty())
        return {};
    Report clip;
    if (!clip.loadFromData(data) || clip.pageCount() == 0 || clip.page(0)->bands().isEmpty()) {
        m_error = tr("The clipboard holds no layout objects.");
        return {};
    }
    // Only the first band of the first page is read.
    Band *source = clip.page(0)->bands().first();
    const QList<ReportComponent *> items = source->children();
    // Pasting over the originals would hide the copies: shift them a little.
    bool overlap = false;
    // The copies are shifted if any of them has exactly the rect of an object already in the
    // target; the shift is at least 8, or two grid steps: a grid of 8 gives 16.
    for (ReportComponent *c : items)
        for (ReportComponent *o : target->children())
            overlap = overlap || o->rect() == c->rect();
    const double shift = overlap ? std::max(8.0, 2 * m_grid) : 0;

    QList<ReportComponent *> pasted;
    m_undo->beginMacro(tr("Paste"));
    for (ReportComponent *c : items) {
        // The item leaves the clipboard report before it goes into the target.
        source->takeChild(c);
        if (c->hasGeometry())
            c->setBounds(c->left() + shift, c->top() + shift, c->width(), c->height());
        // Names that clash with existing components are replaced with unique ones.
        prepareNewComponent(c);
        m_undo->push(new InsertComponentCommand(this, target, c));
        pasted.append(c);
    }
    m_undo->endMacro();
    setSelection(pasted);
    return pasted;
}

} // namespace Zemv
