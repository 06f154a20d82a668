/*
 * Builds a tree of everything a report layout can refer to: a "Data sets" heading with each
 * supplied data set and its fields, greyed entries for data sets the layout names but nothing
 * supplies, the system variables and the report's own variables. Each insertable leaf stores its
 * expression in a custom item role, and field leaves also store their data set and field names,
 * which fieldOf reads back. The static fill builds these items into any QTreeWidget, so the
 * panel's rebuild and other trees produce the same items. A double click emits expressionActivated
 * with the item's expression, and dragging a field produces mime data naming the data set and
 * field.
 */
#include "datatreepanel.h"

#include "designercanvas.h"

#include "report/datasets/dataset.h"
#include "report/model/report.h"

#include <QHeaderView>
#include <QMimeData>

namespace Zemv {

namespace {
// Roles start above Qt::UserRole so they cannot clash with Qt's own roles; ExpressionRole is set
// on every insertable leaf, while DataSetRole and FieldRole are set only on field items.
enum Roles { ExpressionRole = Qt::UserRole + 1, DataSetRole, FieldRole };

// Integer-like kinds share "whole number", floating and fixed-point kinds share "number", and any
// type without its own case falls to "other"; the word only appears in a field's tooltip.
QString typeName(int type)
{
    switch (type) {
    case FieldType::String: return DataTreePanel::tr("text");
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::Word: case FieldType::LargeInt:
    case FieldType::AutoInc: return DataTreePanel::tr("whole number");
    case FieldType::Float: case FieldType::Currency: case FieldType::BCD: return DataTreePanel::tr("number");
    case FieldType::Boolean: return DataTreePanel::tr("yes/no");
    case FieldType::Date: return DataTreePanel::tr("date");
    case FieldType::Time: return DataTreePanel::tr("time");
    case FieldType::DateTime: return DataTreePanel::tr("date and time");
    case FieldType::Memo: return DataTreePanel::tr("long text");
    default: return DataTreePanel::tr("other");
    }
}
} // namespace

// Drag-only with single selection: the tree is a source of fields and never accepts drops, and
// only the first selected item is ever turned into mime data.
DataTreePanel::DataTreePanel(Report *report, QWidget *parent) : QTreeWidget(parent), m_report(report)
{
    setObjectName(QStringLiteral("DataTree"));
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Headings and data set nodes carry no ExpressionRole, so expressionOf returns an empty string
    // for them and the double click emits nothing.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString e = expressionOf(item);
        if (!e.isEmpty())
            Q_EMIT expressionActivated(e);
    });
    // The tree is filled once at construction; later changes to the report show only after another
    // rebuild.
    rebuild();
}

void DataTreePanel::rebuild()
{
    fill(this, m_report);
}

// Clearing first means a repeated call replaces the items instead of appending to them. Headings
// and data set nodes are enabled but not selectable, so only leaves can be selected.
void DataTreePanel::fill(QTreeWidget *tree, const Report *report)
{
    tree->clear();
    auto *data = new QTreeWidgetItem(tree, {tr("Data sets")});
    data->setFlags(Qt::ItemIsEnabled);
    // Lower-cased names, so a layout reference differing only in case from a supplied data set is
    // not listed twice: with "Cust" supplied, a layout name "CUST" is skipped.
    QStringList shown;
    for (DataSet *ds : report->dataSets()) {
        auto *dsItem = new QTreeWidgetItem(data, {ds->name()});
        dsItem->setFlags(Qt::ItemIsEnabled);
        shown << ds->name().toLower();
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const DataField f = ds->field(i);
            auto *fi = new QTreeWidgetItem(dsItem, {f.name});
            fi->setToolTip(0, tr("%1.%2 (%3)").arg(ds->name(), f.name, typeName(f.type)));
            // For data set Cust and field Name this stores [Cust."Name"]; the field name is quoted
            // and the data set name is not.
            fi->setData(0, ExpressionRole, QStringLiteral("[%1.\"%2\"]").arg(ds->name(), f.name));
            fi->setData(0, DataSetRole, ds->name());
            fi->setData(0, FieldRole, f.name);
            // Only field items are drag-enabled; system and report variables can be selected and
            // double-clicked but not dragged.
            fi->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        // With three or fewer data sets every one opens expanded; with four or more they all start
        // collapsed.
        dsItem->setExpanded(report->dataSets().size() <= 3);
    }
    // Data sets the layout names but nobody supplies now: listed, without fields.
    for (const Report::DataSetRef &r : report->layoutDataSets()) {
        // The alias wins over the component name; a reference with both empty is skipped.
        const QString name = r.alias.isEmpty() ? r.component : r.alias;
        if (name.isEmpty() || shown.contains(name.toLower()))
            continue;
        shown << name.toLower();
        auto *dsItem = new QTreeWidgetItem(data, {name});
        dsItem->setFlags(Qt::ItemIsEnabled);
        // The disabled text brush greys the entry, and it gets no children, so it offers nothing
        // to drag or insert.
        dsItem->setForeground(0, tree->palette().brush(QPalette::Disabled, QPalette::Text));
        dsItem->setToolTip(0, tr("No data is supplied for %1 while designing.").arg(name));
    }
    data->setExpanded(true);

    auto *sys = new QTreeWidgetItem(tree, {tr("System variables")});
    sys->setFlags(Qt::ItemIsEnabled);
    // QT_TR_NOOP only marks the tips for translation; tr(v.tip) translates them when each item is
    // created.
    const struct { const char *name; const char *tip; } sysVars[] = {
        {"DATE", QT_TR_NOOP("The print date")},          {"TIME", QT_TR_NOOP("The print time")},
        {"PAGE#", QT_TR_NOOP("The page number")},        {"TOTALPAGES#", QT_TR_NOOP("The number of pages")},
        {"LINE#", QT_TR_NOOP("The row number in its band")}};
    for (const auto &v : sysVars) {
        auto *item = new QTreeWidgetItem(sys, {QString::fromLatin1(v.name)});
        item->setToolTip(0, tr(v.tip));
        // System variables take the bare bracket form, so PAGE# becomes [PAGE#].
        item->setData(0, ExpressionRole, QStringLiteral("[%1]").arg(QString::fromLatin1(v.name)));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // The heading appears whenever the list is non-empty, even if every entry turns out to be a
    // category and is skipped.
    if (!report->variables().isEmpty()) {
        auto *vars = new QTreeWidgetItem(tree, {tr("Variables")});
        vars->setFlags(Qt::ItemIsEnabled);
        for (const Report::Variable &v : report->variables()) {
            if (v.name.startsWith(QLatin1Char(' '))) // a category
                continue;
            auto *item = new QTreeWidgetItem(vars, {v.name});
            item->setData(0, ExpressionRole, QStringLiteral("[%1]").arg(v.name));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
}

QString DataTreePanel::expressionOf(const QTreeWidgetItem *item)
{
    // A null item or one without ExpressionRole yields an empty string, which callers treat as
    // "nothing to insert".
    return item ? item->data(0, ExpressionRole).toString() : QString();
}

bool DataTreePanel::fieldOf(const QTreeWidgetItem *item, QString *dataSet, QString *field)
{
    // The test is a non-empty FieldRole, which only field items have; on false the output strings
    // are left untouched, and on true both pointers are written, so they must be valid.
    if (!item || item->data(0, FieldRole).toString().isEmpty())
        return false;
    *dataSet = item->data(0, DataSetRole).toString();
    *field = item->data(0, FieldRole).toString();
    return true;
}

QStringList DataTreePanel::mimeTypes() const
{
    // The designer's own field format comes first; plain text lets other editors take the
    // expression.
    return {DesignerCanvas::fieldMimeType(), QStringLiteral("text/plain")};
}

QMimeData *DataTreePanel::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    QString ds, field;
    // Only the first item counts; returning nullptr for a non-field item means no drag starts.
    if (items.isEmpty() || !fieldOf(items.first(), &ds, &field))
        return nullptr;
    auto *mime = new QMimeData;
    // The payload is "dataset\nfield" in UTF-8, e.g. "Cust\nName", alongside the expression
    // [Cust."Name"] as text.
    mime->setData(DesignerCanvas::fieldMimeType(), (ds + QLatin1Char('\n') + field).toUtf8());
    mime->setText(expressionOf(items.first()));
    return mime;
}

} // namespace Zemv
