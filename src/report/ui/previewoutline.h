#pragma once

#include <QTreeWidget>

namespace Zemv {

class PreparedReport;
struct OutlineItem;

// The outline (bookmarks) of a prepared report as a tree; choosing an entry
// asks to show its page at its position.
class PreviewOutline : public QTreeWidget
{
    Q_OBJECT
public:
    explicit PreviewOutline(QWidget *parent = nullptr);
    void setReport(const PreparedReport *report);
    // Rebuilds the tree from the report's outline.
    void rebuild();
    // Adds the entries the outline gained since (preparation only appends),
    // keeping what the user opened or scrolled to.
    void sync();

Q_SIGNALS:
    // page 0-based, y in layout units from the top of the paper.
    void entryActivated(int page, double y);

private:
    void addItems(QTreeWidgetItem *parent, const QList<OutlineItem> &items, int from = 0);
    void syncLevel(QTreeWidgetItem *parent, const QList<OutlineItem> &items);
    const PreparedReport *m_report = nullptr;
};

} // namespace Zemv
