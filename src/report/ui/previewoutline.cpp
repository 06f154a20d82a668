/*
 * Shows a prepared report's outline as a tree and turns a click or activation on an entry into
 * entryActivated, with the page and y stored in the item's data roles. rebuild clears and
 * recreates the whole tree. sync walks the existing items level by level and only appends entries
 * beyond those already present, so expanded items and the scroll position survive while
 * preparation keeps adding entries.
 */
#include "previewoutline.h"

#include "report/preparation/preparedreport.h"

#include <QHeaderView>

namespace Zemv {

namespace {
// Custom roles above Qt::UserRole hold each entry's 0-based page and its y in layout units.
enum Roles { PageRole = Qt::UserRole + 1, YRole };
}

PreviewOutline::PreviewOutline(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("OutlineTree"));
    setHeaderLabel(tr("Outline"));
    header()->hide();
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        Q_EMIT entryActivated(item->data(0, PageRole).toInt(), item->data(0, YRole).toDouble());
    });
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        Q_EMIT entryActivated(item->data(0, PageRole).toInt(), item->data(0, YRole).toDouble());
    });
}

void PreviewOutline::setReport(const PreparedReport *report)
{
    m_report = report;
    rebuild();
}

void PreviewOutline::rebuild()
{
    clear();
    if (!m_report)
        return;
    // A flat outline needs no room for branch marks.
    setRootIsDecorated(false);
    // addItems recurses, so every nesting level is built by this one call.
    addItems(nullptr, m_report->outline());
    // Top-level entries open so the user sees the structure at once.
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(topLevelItemCount() < 50);
}

void PreviewOutline::sync()
{
    if (!m_report)
        return;
    syncLevel(nullptr, m_report->outline());
}

void PreviewOutline::syncLevel(QTreeWidgetItem *parent, const QList<OutlineItem> &items)
{
    const int have = parent ? parent->childCount() : topLevelItemCount();
    // Matches by position: outline entry i is taken to be tree item i, and existing children are
    // synced before new siblings are added.
    for (int i = 0; i < qMin(have, int(items.size())); ++i)
        syncLevel(parent ? parent->child(i) : topLevelItem(i), items[i].children);
    // Only entries beyond the existing count are created, starting at index have.
    if (items.size() > have)
        addItems(parent, items, have);
}

void PreviewOutline::addItems(QTreeWidgetItem *parent, const QList<OutlineItem> &items, int from)
{
    for (int i = from; i < items.size(); ++i) {
        const OutlineItem &o = items[i];
        if (!parent && !o.children.isEmpty())
            setRootIsDecorated(true);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, o.text);
        // The tooltip shows the 1-based page number.
        item->setToolTip(0, tr("Page %1").arg(o.page + 1));
        item->setData(0, PageRole, o.page);
        item->setData(0, YRole, o.y);
        addItems(item, o.children);
    }
}

} // namespace Zemv
