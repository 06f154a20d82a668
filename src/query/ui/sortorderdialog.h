#pragma once

#include "query/sortordereditor.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace Zemv {

class DSN;

// "Sorting Order": picks sort fields from the available fields, orders them
// and marks them ascending or descending. The logic lives in SortOrderEditor;
// the window mirrors it. One window serves every call.
class SortOrderDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SortOrderDialog(QWidget *parent = nullptr);

    // ShowSortOrder: fills the window (the table's qualified fields when
    // availableFieldText is empty, else the items of that comma text), shows
    // it modally and returns the edited sort-order text after Save, or
    // currentText unchanged otherwise.
    QString showSortOrder(DSN *dataSource, int tableNumber, const QString &currentText,
                          const QString &availableFieldText);

    // The filling step of showSortOrder, for callers that show the window
    // themselves. False when the table's fields could not be listed (a
    // message has been shown; the available list is empty).
    bool fill(DSN *dataSource, int tableNumber, const QString &currentText,
              const QString &availableFieldText);
    void fill(const QString &currentText, const QStringList &availableFields);

    // The sort items as the window shows them, as a sort-order text.
    QString sortText() const { return m_editor.text(); }

    static constexpr int helpTopic = 151;

signals:
    void helpRequested(int topic);

private slots:
    void selectAvailableField();
    void selectSortItem();
    void addField();
    void removeItem();
    void makeAscending();
    void makeDescending();
    void moveUp();
    void moveDown();

private:
    void showEditor();
    template<typename Action>
    void apply(Action action);

    SortOrderEditor m_editor;
    QListWidget *m_availList;
    QListWidget *m_orderList;
    bool m_updating = false;
};

} // namespace Zemv
