/*
 * Implements the Sorting Order window as a view over a SortOrderEditor. fill loads the editor with
 * the current sort text and the field names, fills the available list once, then mirrors the
 * editor into the order list through showEditor. Selection changes in either list go to the
 * editor; each button runs one editor action through apply, which shows the editor again so the
 * lists follow its items and selections. m_updating is set while the window fills its own lists,
 * so the resulting currentRowChanged signals do not feed back into the editor. showSortOrder runs
 * fill, then exec, then reads sortText.
 */
#include "sortorderdialog.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include "dialogparts.h"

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

SortOrderDialog::SortOrderDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SortOrderDialog"));
    WindowPlacement::manage(this);
    // F1 does the same as the Help button: it signals the topic, then opens the help page itself.
    HelpViewer::installF1(this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });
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

    QPushButton *add = DialogParts::button(this, "BitBtn4", QStringLiteral("Add"));
    QPushButton *remove = DialogParts::button(this, "BitBtn5", QStringLiteral("Remove"));
    QPushButton *asc = DialogParts::button(this, "BitBtn6", QStringLiteral("Ascending"));
    QPushButton *desc = DialogParts::button(this, "BitBtn7", QStringLiteral("Decending"));
    QPushButton *up = DialogParts::button(this, "srtMvUp", QStringLiteral("Move Up"));
    QPushButton *down = DialogParts::button(this, "srtMvDown", QStringLiteral("Move Down"));
    QPushButton *help = DialogParts::button(this, "BitBtn1", QStringLiteral("Help"));
    QPushButton *cancel = DialogParts::button(this, "BitBtn2", QStringLiteral("Cancel"));
    QPushButton *save = DialogParts::button(this, "BitBtn3", QStringLiteral("Save"));
    // Save is the default button, so Enter saves the order.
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

    // Help goes on the left of the bottom row, Cancel and Save on the right.
    DialogParts::arrange(this, grid, help, cancel, save);

    connect(m_availList, &QListWidget::currentRowChanged, this, &SortOrderDialog::selectAvailableField);
    connect(m_orderList, &QListWidget::currentRowChanged, this, &SortOrderDialog::selectSortItem);
    // A double-click first makes the row current, which reaches the editor through
    // selectAvailableField, so add works on the clicked field.
    connect(m_availList, &QListWidget::itemDoubleClicked, this, &SortOrderDialog::addField);
    connect(add, &QPushButton::clicked, this, &SortOrderDialog::addField);
    connect(remove, &QPushButton::clicked, this, &SortOrderDialog::removeItem);
    connect(asc, &QPushButton::clicked, this, &SortOrderDialog::makeAscending);
    connect(desc, &QPushButton::clicked, this, &SortOrderDialog::makeDescending);
    connect(up, &QPushButton::clicked, this, &SortOrderDialog::moveUp);
    connect(down, &QPushButton::clicked, this, &SortOrderDialog::moveDown);
    connect(help, &QPushButton::clicked, this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
}

QString SortOrderDialog::showSortOrder(DSN *dataSource, int tableNumber, const QString &currentText,
                                      const QString &availableFieldText)
{
    fill(dataSource, tableNumber, currentText, availableFieldText);
    // Cancel or the close box returns currentText as given, dropping the edits made in the window.
    return exec() == QDialog::Accepted ? sortText() : currentText;
}

bool SortOrderDialog::fill(DSN *dataSource, int tableNumber, const QString &currentText,
                          const QString &availableFieldText)
{
    // A given field text wins: the data source is not asked and the result is always true. For
    // example "A,B" gives the fields A and B.
    if (!availableFieldText.isEmpty()) {
        fill(currentText, CommaText::split(availableFieldText));
        return true;
    }
    const Result<QStringList> fields =
        dataSource ? dataSource->fieldNames(tableNumber) : Result<QStringList>(Failure(QStringLiteral("Invalid DataSource")));
    // The window is filled even on failure, with no available fields, so it shows the current sort
    // items rather than a previous call's fields.
    fill(currentText, fields.valueOr({}));
    if (!fields)
        UserDialogs::instance()->message(QStringLiteral("Error getting field list: ") + fields.errorString(),
                                         UserDialogs::Error, this);
    return fields.ok();
}

void SortOrderDialog::fill(const QString &currentText, const QStringList &availableFields)
{
    // The editor is loaded first so its selections are valid when showEditor reads them. The
    // available list is filled only here, because editor actions do not change its items.
    m_editor.fill(currentText, availableFields);
    m_updating = true;
    // Clearing and adding items emits currentRowChanged; m_updating stops that from reaching the
    // editor.
    m_availList->clear();
    m_availList->addItems(availableFields);
    m_updating = false;
    showEditor();
}

void SortOrderDialog::showEditor()
{
    m_updating = true;
    // The order list is rebuilt in full on every change, then both current rows are set from the
    // editor; a selection of -1 leaves a list with no current row.
    m_orderList->clear();
    m_orderList->addItems(m_editor.items());
    m_availList->setCurrentRow(m_editor.availableSelection());
    m_orderList->setCurrentRow(m_editor.itemSelection());
    m_updating = false;
}

template<typename Action>
void SortOrderDialog::apply(Action action)
{
    (m_editor.*action)();
    showEditor();
}

void SortOrderDialog::selectAvailableField()
{
    // Only the user's selection changes reach the editor; those caused by filling the lists are
    // ignored.
    if (!m_updating)
        m_editor.setAvailableSelection(m_availList->currentRow());
}

void SortOrderDialog::selectSortItem()
{
    if (!m_updating)
        m_editor.setItemSelection(m_orderList->currentRow());
}

void SortOrderDialog::addField() { apply(&SortOrderEditor::add); }
void SortOrderDialog::removeItem() { apply(&SortOrderEditor::remove); }
void SortOrderDialog::makeAscending() { apply(&SortOrderEditor::makeAscending); }
void SortOrderDialog::makeDescending() { apply(&SortOrderEditor::makeDescending); }
void SortOrderDialog::moveUp() { apply(&SortOrderEditor::moveUp); }
void SortOrderDialog::moveDown() { apply(&SortOrderEditor::moveDown); }

} // namespace Zemv
