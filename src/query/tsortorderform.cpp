/*
 * Dialog for editing a sort order: fields move from an available list into an ordered list and are
 * marked ascending or descending. A SortOrderEditor member holds all of the state. Every button
 * calls one of the editor's actions through apply(), after which showEditor() rebuilds the ordered
 * list and both selections from the editor. Selection changes made by the user flow the other way,
 * into the editor, except while m_updating is set during those rebuilds. showSortOrder() fills the
 * lists, runs the dialog and returns either the edited text or the text it was given.
 */
#include "tsortorderform.h"

#include "core/commatext.h"
#include "core/userdialogs.h"
#include "data/dsn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zemv {

namespace {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Auto-default is off for every button made here, so Enter reaches only Save, the one default
    // button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TSortOrderForm::TSortOrderForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TSortOrderForm"));
    setWindowTitle(QStringLiteral("Sorting Order"));
    resize(521, 343);

    auto *availLbl = new QLabel(QStringLiteral("Available Fields"), this);
    auto *orderLbl = new QLabel(QStringLiteral("Order to Sort Results"), this);
    m_availList = new QListWidget(this);
    m_availList->setObjectName(QStringLiteral("AvailList"));
    m_orderList = new QListWidget(this);
    m_orderList->setObjectName(QStringLiteral("OrderList"));
    availLbl->setBuddy(m_availList);
    orderLbl->setBuddy(m_orderList);

    QPushButton *add = makeButton(this, "BitBtn4", QStringLiteral("Add"));
    QPushButton *remove = makeButton(this, "BitBtn5", QStringLiteral("Remove"));
    QPushButton *asc = makeButton(this, "BitBtn6", QStringLiteral("Ascending"));
    QPushButton *desc = makeButton(this, "BitBtn7", QStringLiteral("Decending"));
    QPushButton *up = makeButton(this, "srtMvUp", QStringLiteral("Move Up"));
    QPushButton *down = makeButton(this, "srtMvDown", QStringLiteral("Move Down"));
    QPushButton *help = makeButton(this, "BitBtn1", QStringLiteral("Help"));
    QPushButton *cancel = makeButton(this, "BitBtn2", QStringLiteral("Cancel"));
    QPushButton *save = makeButton(this, "BitBtn3", QStringLiteral("Save"));
    save->setDefault(true);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);

    auto *right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(asc);
    right->addWidget(desc);
    right->addSpacing(12);
    right->addWidget(up);
    right->addWidget(down);
    right->addStretch(1);

    auto *grid = new QGridLayout;
    grid->addWidget(availLbl, 0, 0);
    grid->addWidget(orderLbl, 0, 2);
    grid->addWidget(m_availList, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_orderList, 1, 2);
    grid->addLayout(right, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch(1);
    bottom->addWidget(cancel);
    bottom->addWidget(save);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);

    connect(m_availList, &QListWidget::currentRowChanged, this, &TSortOrderForm::AvailListChange);
    connect(m_orderList, &QListWidget::currentRowChanged, this, &TSortOrderForm::OrderListChange);
    // A double-click on an available field does the same as Add.
    connect(m_availList, &QListWidget::itemDoubleClicked, this, &TSortOrderForm::BitBtn4Click);
    connect(add, &QPushButton::clicked, this, &TSortOrderForm::BitBtn4Click);
    connect(remove, &QPushButton::clicked, this, &TSortOrderForm::BitBtn5Click);
    connect(asc, &QPushButton::clicked, this, &TSortOrderForm::BitBtn6Click);
    connect(desc, &QPushButton::clicked, this, &TSortOrderForm::BitBtn7Click);
    connect(up, &QPushButton::clicked, this, &TSortOrderForm::srtMvUpClick);
    connect(down, &QPushButton::clicked, this, &TSortOrderForm::srtMvDownClick);
    connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(helpTopic); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
}

QString TSortOrderForm::showSortOrder(DSN *dataSource, int tableNumber, const QString &currentText,
                                      const QString &availableFieldText)
{
    fill(dataSource, tableNumber, currentText, availableFieldText);
    // Cancel returns currentText unchanged. The dialog opens even when the field list could not be
    // read.
    return exec() == QDialog::Accepted ? sortText() : currentText;
}

bool TSortOrderForm::fill(DSN *dataSource, int tableNumber, const QString &currentText,
                          const QString &availableFieldText)
{
    // Field names passed as comma text take priority, and no data source is needed in that case.
    if (!availableFieldText.isEmpty()) {
        fill(currentText, CommaText::split(availableFieldText));
        return true;
    }
    QStringList fields;
    QString error;
    // A null data source and a failed lookup both end with an empty available list and an error
    // message; the order list is still filled from currentText.
    const bool ok = dataSource && dataSource->fieldNames(tableNumber, &fields, true, &error);
    fill(currentText, ok ? fields : QStringList());
    if (!ok) {
        UserDialogs::instance()->message(
            QStringLiteral("Error getting field list: ")
                + (dataSource ? error : QStringLiteral("Invalid DataSource")),
            UserDialogs::Error, this);
    }
    return ok;
}

void TSortOrderForm::fill(const QString &currentText, const QStringList &availableFields)
{
    m_editor.fill(currentText, availableFields);
    // Clearing the list emits currentRowChanged(-1). The flag keeps that signal from reaching the
    // editor as a new selection.
    m_updating = true;
    m_availList->clear();
    m_availList->addItems(availableFields);
    m_updating = false;
    showEditor();
}

void TSortOrderForm::showEditor()
{
    // The order list is rebuilt from scratch each time. Without the flag, its clear() and the
    // setCurrentRow calls would write intermediate rows back into the editor.
    m_updating = true;
    m_orderList->clear();
    m_orderList->addItems(m_editor.items());
    m_availList->setCurrentRow(m_editor.availableSelection());
    m_orderList->setCurrentRow(m_editor.itemSelection());
    m_updating = false;
}

// Calls one SortOrderEditor member that takes no arguments, such as &SortOrderEditor::moveUp, then
// redraws so the lists match the editor.
template<typename Action>
void TSortOrderForm::apply(Action action)
{
    (m_editor.*action)();
    showEditor();
}

void TSortOrderForm::AvailListChange()
{
    // Ignored during rebuilds; otherwise the editor's selection follows the user's clicks.
    if (!m_updating)
        m_editor.setAvailableSelection(m_availList->currentRow());
}

void TSortOrderForm::OrderListChange()
{
    if (!m_updating)
        m_editor.setItemSelection(m_orderList->currentRow());
}

void TSortOrderForm::BitBtn4Click() { apply(&SortOrderEditor::add); }
void TSortOrderForm::BitBtn5Click() { apply(&SortOrderEditor::remove); }
void TSortOrderForm::BitBtn6Click() { apply(&SortOrderEditor::makeAscending); }
void TSortOrderForm::BitBtn7Click() { apply(&SortOrderEditor::makeDescending); }
void TSortOrderForm::srtMvUpClick() { apply(&SortOrderEditor::moveUp); }
void TSortOrderForm::srtMvDownClick() { apply(&SortOrderEditor::moveDown); }

} // namespace Zemv
