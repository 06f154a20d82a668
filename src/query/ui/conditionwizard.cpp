/*
 * Dialog for building a list of filter conditions on one table's fields. Each row is a field test,
 * joined to the next by and/or and given an indent level. The editor member owns the list, the
 * current condition and the field names, and the widgets only mirror it. Each control handler,
 * built through `on` and DialogParts::editorEvent, runs one editor action; showEditor() then
 * copies the editor's state back into the controls while m_updating is set. The grid's delegate
 * reads the editor's list directly, so a change only needs a repaint. A run goes through
 * editConditions, prepare, exec, finish and savedText.
 */
#include "conditionwizard.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include "conditiongriddelegate.h"
#include "dialogparts.h"

#include "core/userdialogs.h"
#include "data/dsn.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Zemv {

namespace {

// The indent, connector and move buttons: narrow, side by side.
QPushButton *makeSmallButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    // Minimum width is the caption's text width plus 18. The fixed size policy keeps these buttons
    // from stretching with the row.
    QPushButton *b = DialogParts::button(parent, name, caption, hint);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 18);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

} // namespace

ConditionWizard::ConditionWizard(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TCondWizForm"));
    WindowPlacement::manage(this);
    // F1 does exactly what the Help button does: it emits helpRequested and opens the topic's
    // page.
    HelpViewer::installF1(this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });
    setWindowTitle(QStringLiteral("Condition Wizard"));
    resize(548, 398);
    setMinimumSize(500, 368);

    auto *fieldLbl = new QLabel(QStringLiteral("Field Name"), this);
    fieldLbl->setObjectName(QStringLiteral("Label1"));
    m_fieldBox = new QComboBox(this);
    m_fieldBox->setObjectName(QStringLiteral("FieldBox"));
    m_fieldBox->setEditable(false);
    m_fieldBox->setMaxVisibleItems(20);
    fieldLbl->setBuddy(m_fieldBox);

    m_valueLbl = new QLabel(QStringLiteral("Value"), this);
    m_valueLbl->setObjectName(QStringLiteral("ValueLbl"));
    m_valueBox = new QComboBox(this);
    m_valueBox->setObjectName(QStringLiteral("ValueBox"));
    m_valueBox->setEditable(true);
    // NoInsert keeps typed values out of the drop-down, which offers only the two preset entries.
    m_valueBox->setInsertPolicy(QComboBox::NoInsert);
    m_valueBox->addItems({QStringLiteral("@TODAY"), QStringLiteral("@TOMORROW")});
    m_valueLbl->setBuddy(m_valueBox);
    m_valHelpLbl = new QLabel(this);
    m_valHelpLbl->setObjectName(QStringLiteral("ValHelpLbl"));
    m_valHelpLbl->setStyleSheet(QStringLiteral("color: #505050;"));

    m_doesBox = new QGroupBox(QStringLiteral("Does/Not"), this);
    m_doesBox->setObjectName(QStringLiteral("DoesBox"));
    m_does = new QButtonGroup(this);
    auto *doesLayout = new QVBoxLayout(m_doesBox);
    const QStringList doesItems{QStringLiteral("Does"), QStringLiteral("Does Not")};
    for (int i = 0; i < doesItems.size(); ++i) {
        auto *r = new QRadioButton(doesItems.at(i), m_doesBox);
        // Button ids are list positions, so Does is 0 and Does Not is 1. These ids are what
        // setDoes receives and what doesIndex() is matched against in selectRadio.
        m_does->addButton(r, i);
        doesLayout->addWidget(r);
    }
    doesLayout->addStretch(1);

    m_condBox = new QGroupBox(QStringLiteral("Condition"), this);
    m_condBox->setObjectName(QStringLiteral("CondBox"));
    m_cond = new QButtonGroup(this);
    auto *condLayout = new QGridLayout(m_condBox);
    const QStringList condItems{QStringLiteral("Equal"), QStringLiteral("Contain"), QStringLiteral("Start With"),
                                QStringLiteral("Less Than"), QStringLiteral("Greater Than")};
    // Two columns, filled top to bottom.
    for (int i = 0; i < condItems.size(); ++i) {
        auto *r = new QRadioButton(condItems.at(i), m_condBox);
        m_cond->addButton(r, i);
        // i % 3 picks the row and i / 3 the column. Equal, Contain and Start With fill the first
        // column; Less Than sits at row 0 and Greater Than at row 1 of the second.
        condLayout->addWidget(r, i % 3, i / 3);
    }

    m_caseBox = new QCheckBox(QStringLiteral("Case Sensitive"), this);
    m_caseBox->setObjectName(QStringLiteral("CaseBox"));
    m_usePromptBox = new QCheckBox(QStringLiteral("Prompt for Value"), this);
    m_usePromptBox->setObjectName(QStringLiteral("UsePromptBox"));

    m_addBtn = DialogParts::button(this, "AddBtn", QStringLiteral("&Add"));
    m_removeBtn = DialogParts::button(this, "RemoveBtn", QStringLiteral("&Remove"));
    m_clearBtn = DialogParts::button(this, "BitBtn5", QStringLiteral("Clear"));
    m_decBtn = makeSmallButton(this, "DecBtn", QStringLiteral("<"), QStringLiteral("Decrease Indent"));
    m_incBtn = makeSmallButton(this, "IncBtn", QStringLiteral(">"), QStringLiteral("Increase Indent"));
    m_andBtn = makeSmallButton(this, "AndBtn", QStringLiteral("and"),
                               QStringLiteral("Previous Condition AND next condition"));
    m_orBtn = makeSmallButton(this, "OrBtn", QStringLiteral("or"), QStringLiteral("Previous Condition OR Next Condition"));
    m_mvUpBtn = makeSmallButton(this, "MvUpBtn", QStringLiteral("MvUp"), QStringLiteral("Move the condition up"));
    m_mvDnBtn = makeSmallButton(this, "MvDnBtn", QStringLiteral("MvDn"), QStringLiteral("Move the condition down"));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("CDGrid"));
    m_grid->setColumnCount(1);
    // The grid starts with one row; showEditor() resizes it to the editor's row count.
    m_grid->setRowCount(1);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are selected whole, one at a time, and never edited in place; all editing goes through
    // the controls above.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(false);
    m_grid->setWordWrap(false);
    // The delegate keeps a pointer to the editor's list, which lives as long as this dialog; the
    // grid owns the delegate.
    m_grid->setItemDelegate(new ConditionGridDelegate(&m_editor.list(), m_grid));
    // Each row is the font height plus 8 pixels tall.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);

    m_save2FileBtn = DialogParts::button(this, "Save2FileBtn", QStringLiteral("Save to File"),
                                QStringLiteral("Save these conditions for use in other Reports, Schedules or Calendars"));
    m_loadBtn = DialogParts::button(this, "BitBtn2", QStringLiteral("Load From File"), QStringLiteral("Load conditions previously saved"));
    QPushButton *finish = DialogParts::button(this, "FinishBtn", QStringLiteral("Save"));
    finish->setDefault(true);
    QPushButton *cancel = DialogParts::button(this, "BitBtn4", QStringLiteral("Cancel"));
    QPushButton *help = DialogParts::button(this, "BitBtn1", QStringLiteral("Help"));

    // Field and value side by side; below them the choices that shape the test.
    auto *entry = new QGridLayout;
    entry->addWidget(fieldLbl, 0, 0);
    entry->addWidget(m_fieldBox, 1, 0);
    entry->addWidget(m_valueLbl, 0, 1);
    entry->addWidget(m_valueBox, 1, 1);
    entry->addWidget(m_valHelpLbl, 2, 1);
    entry->setColumnStretch(0, 1);
    entry->setColumnStretch(1, 1);

    auto *checks = new QVBoxLayout;
    checks->addStretch(1);
    checks->addWidget(m_caseBox);
    checks->addWidget(m_usePromptBox);
    checks->addStretch(1);
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_doesBox);
    choices->addWidget(m_condBox);
    choices->addLayout(checks);
    choices->addStretch(1);

    auto *editing = new QHBoxLayout;
    editing->addWidget(m_addBtn);
    editing->addWidget(m_removeBtn);
    editing->addWidget(m_clearBtn);
    editing->addSpacing(10);
    editing->addWidget(m_decBtn);
    editing->addWidget(m_incBtn);
    editing->addSpacing(6);
    editing->addWidget(m_andBtn);
    editing->addWidget(m_orBtn);
    editing->addSpacing(6);
    editing->addWidget(m_mvUpBtn);
    editing->addWidget(m_mvDnBtn);
    editing->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_save2FileBtn);
    bottom->addWidget(m_loadBtn);
    bottom->addStretch(1);
    bottom->addWidget(help);
    bottom->addWidget(cancel);
    bottom->addWidget(finish);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(choices);
    layout->addLayout(editing);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // Each control's event is one editor action; the window then shows the
    // editor's state again. While typing, the value box keeps its own text.
    const auto on = [this](auto action, bool includeValue = false) {
        // includeValue is true only for actions that change which condition is current: row
        // choice, Add, Remove and Clear. After those, the value box shows that condition's value;
        // other actions leave the typed text and cursor alone.
        return DialogParts::editorEvent(m_updating, action, [this, includeValue] { showEditor(includeValue); });
    };
    connect(m_fieldBox, &QComboBox::currentIndexChanged, this, on([this](int i) { m_editor.chooseField(i); }));
    // Every keystroke in the value box updates the editor's current condition.
    connect(m_valueBox, &QComboBox::editTextChanged, this, on([this](const QString &t) { m_editor.setValueText(t); }));
    connect(m_does, &QButtonGroup::idClicked, this, on([this](int id) { m_editor.setDoes(id); }));
    connect(m_cond, &QButtonGroup::idClicked, this, on([this](int id) { m_editor.setCondition(id); }));
    connect(m_caseBox, &QCheckBox::clicked, this, on([this](bool c) { m_editor.setCaseSensitive(c); }));
    connect(m_usePromptBox, &QCheckBox::clicked, this, on([this](bool c) {
                m_editor.setUsePrompt(c);
                if (isVisible())
                    m_valueBox->setFocus();
            }));
    const auto selectRow = on([this](int row) { m_editor.selectRow(row); }, true);
    // Row -1 means there is no current cell, and it is not passed on as a selection.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [selectRow](int row) { if (row >= 0) selectRow(row); });
    // cellClicked also fires for the row that is already current, where currentCellChanged stays
    // silent, so clicking that row still reselects it in the editor.
    connect(m_grid, &QTableWidget::cellClicked, this, [selectRow](int row) { selectRow(row); });
    connect(m_addBtn, &QPushButton::clicked, this, on([this] {
                m_editor.add();
                // After Add, the field box has focus, ready for the next condition's field.
                m_fieldBox->setFocus();
            }, true));
    connect(m_removeBtn, &QPushButton::clicked, this, on([this] { m_editor.remove(); }, true));
    connect(m_clearBtn, &QPushButton::clicked, this, on([this] { m_editor.clear(); }, true));
    connect(m_decBtn, &QPushButton::clicked, this, on([this] { m_editor.decreaseIndent(); }));
    connect(m_incBtn, &QPushButton::clicked, this, on([this] { m_editor.increaseIndent(); }));
    connect(m_andBtn, &QPushButton::clicked, this, on([this] { m_editor.setConnector(Condition::AndConnector); }));
    connect(m_orBtn, &QPushButton::clicked, this, on([this] { m_editor.setConnector(Condition::OrConnector); }));
    connect(m_mvUpBtn, &QPushButton::clicked, this, on([this] { m_editor.moveUp(); }));
    connect(m_mvDnBtn, &QPushButton::clicked, this, on([this] { m_editor.moveDown(); }));
    connect(m_save2FileBtn, &QPushButton::clicked, this, &ConditionWizard::saveToFile);
    connect(m_loadBtn, &QPushButton::clicked, this, &ConditionWizard::loadFromFile);
    connect(finish, &QPushButton::clicked, this, &ConditionWizard::finish);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });

    // This first showEditor() runs before any data is loaded, so the controls start from the
    // editor's empty state.
    showEditor();
}

bool ConditionWizard::editConditions(DSN *dataSource, int tableNumber, QString &conditionText,
                                     const QString &fieldList, const QString &tableName)
{
    // conditionText is written only when prepare succeeds and the dialog is accepted. Every other
    // path returns false and leaves it untouched.
    if (!prepare(dataSource, tableNumber, conditionText, fieldList, tableName))
        return false;
    if (exec() != QDialog::Accepted)
        return false;
    conditionText = savedText();
    return true;
}

bool ConditionWizard::prepare(DSN *dataSource, int tableNumber, const QString &conditionText,
                              const QString &fieldList, const QString &tableName)
{
    if (!dataSource) {
        // Without a data source, nothing is loaded and the dialog never opens.
        UserDialogs::instance()->message(QStringLiteral("Invalid DataSource"), UserDialogs::Error, parentWidget());
        return false;
    }
    if (!m_editor.setUp(dataSource, tableNumber, fieldList, tableName)) {
        // The list can still be edited by hand; say why the field list is empty.
        UserDialogs::instance()->message(QStringLiteral("Error getting field list: ") + m_editor.errorString(),
                                         UserDialogs::Error, parentWidget());
    }
    // m_updating is held while the field box is refilled, so the index changes that filling causes
    // are not handled as field choices.
    m_updating = true;
    m_fieldBox->clear();
    m_fieldBox->addItems(m_editor.fields());
    m_updating = false;
    // Unreadable condition text stops the run here, before exec(), and the editor's reason is
    // shown.
    if (!m_editor.load(conditionText)) {
        UserDialogs::instance()->message(QStringLiteral("Error: ") + m_editor.errorString(), UserDialogs::Error,
                                         parentWidget());
        return false;
    }
    m_save2FileBtn->setVisible(true);
    showEditor();
    return true;
}

QString ConditionWizard::savedText()
{
    // Field types are stored into the editor before its text is taken, so whatever storeFieldTypes
    // writes is included in the returned text.
    m_editor.storeFieldTypes();
    return m_editor.text();
}

// Without a data source, the file dialogs are given an empty folder.
QString ConditionWizard::reportsFolder() const
{
    // Filter files are kept with the reports of the session being edited.
    return m_editor.dataSource() ? m_editor.dataSource()->reportsFolder() : QString();
}

void ConditionWizard::selectRadio(QButtonGroup *group, int id)
{
    // An id with no button, such as -1, means that no choice is selected.
    if (QAbstractButton *b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    // No choice: an exclusive group cannot uncheck its checked button.
    group->setExclusive(false);
    // Exclusivity is switched off only while every button is unchecked, then restored.
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

void ConditionWizard::showEditor(bool includeValue)
{
    // From here until the flag is cleared, every control is written from the editor. m_updating is
    // the flag handed to each handler built in the constructor.
    m_updating = true;
    m_fieldBox->setCurrentIndex(m_editor.fieldIndex());
    if (includeValue)
        m_valueBox->setEditText(m_editor.valueText());
    m_valueLbl->setText(m_editor.valueLabel());
    m_valHelpLbl->setText(m_editor.valueHelp());
    selectRadio(m_does, m_editor.doesIndex());
    selectRadio(m_cond, m_editor.conditionIndex());
    m_caseBox->setChecked(m_editor.caseSensitive());
    m_usePromptBox->setChecked(m_editor.usePrompt());
    // Row count and current cell are changed only when they differ, which avoids needless
    // currentCellChanged signals and resizes.
    if (m_grid->rowCount() != m_editor.rowCount())
        m_grid->setRowCount(m_editor.rowCount());
    if (m_grid->currentRow() != m_editor.selectedRow())
        m_grid->setCurrentCell(m_editor.selectedRow(), 0);
    // selectRow is called every time, so the highlight returns to the editor's row even when the
    // current cell did not move.
    m_grid->selectRow(m_editor.selectedRow());
    m_updating = false;
    showButtons();
    // The delegate paints from the editor's list, which emits no model signal, so the viewport is
    // repainted explicitly.
    m_grid->viewport()->update();
}

void ConditionWizard::showButtons()
{
    // And and Or are enabled by the same test; Remove needs a current condition.
    m_andBtn->setEnabled(m_editor.canSetConnector());
    m_orBtn->setEnabled(m_editor.canSetConnector());
    m_mvUpBtn->setEnabled(m_editor.canMoveUp());
    m_mvDnBtn->setEnabled(m_editor.canMoveDown());
    m_decBtn->setEnabled(m_editor.canDecrease());
    m_incBtn->setEnabled(m_editor.canIncrease());
    m_removeBtn->setEnabled(m_editor.current() != nullptr);
}

void ConditionWizard::saveToFile()
{
    const QString name = UserDialogs::instance()->getSaveFileName(
        QStringLiteral("Save Conditions"), reportsFolder(), QStringLiteral("Filter Conditions (*.FLT *.flt)"), this);
    // An empty name means the user cancelled, so nothing is saved and no message is shown.
    if (name.isEmpty())
        return;
    if (!m_editor.saveToFile(name))
        UserDialogs::instance()->message(QStringLiteral("Error: ") + m_editor.errorString(), UserDialogs::Error, this);
}

void ConditionWizard::loadFromFile()
{
    const QString name = UserDialogs::instance()->getOpenFileName(
        QStringLiteral("Load Conditions"), reportsFolder(), QStringLiteral("Filter Conditions (*.FLT *.flt)"), this);
    // Cancelling the load reselects the first row instead of keeping the current one. The controls
    // are refreshed in every case.
    if (name.isEmpty()) {
        m_editor.reselectFirst();
    } else if (!m_editor.loadFromFile(name)) {
        UserDialogs::instance()->message(QStringLiteral("Error: ") + m_editor.errorString(), UserDialogs::Error, this);
    }
    showEditor();
}

void ConditionWizard::finish()
{
    // A failed field check keeps the dialog open with the editor's warning; only a passing check
    // accepts.
    if (!m_editor.checkFields()) {
        UserDialogs::instance()->message(m_editor.errorString(), UserDialogs::Warning, this);
        return;
    }
    accept();
}

} // namespace Zemv
