#pragma once

#include <QTreeWidget>

namespace Zemv {

class Report;

// The data the layout can show: the report's data sets with their fields,
// the layout's variables and the system variables. A field dragged onto a
// band becomes a text object showing it; a double click asks to insert the
// item's expression where the user is editing.
class DataTreePanel : public QTreeWidget
{
    Q_OBJECT
public:
    explicit DataTreePanel(Report *report, QWidget *parent = nullptr);
    void rebuild();

    // The expression an item stands for ([Cust."Name"], [DATE]); empty for headings.
    static QString expressionOf(const QTreeWidgetItem *item);
    // Data set and field of a field item.
    static bool fieldOf(const QTreeWidgetItem *item, QString *dataSet, QString *field);

    // Fills a tree with the same items (the expression editor shows them too).
    static void fill(QTreeWidget *tree, const Report *report);

Q_SIGNALS:
    void expressionActivated(const QString &expression);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;

private:
    Report *m_report;
};

} // namespace Zemv
