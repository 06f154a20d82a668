#pragma once

#include "query/conditioneditor.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace Zemv {

class DSN;

// "Condition Wizard": builds a report's filter one condition at a time. The
// grid shows the list, one condition per row; the controls above it edit the
// selected condition. The logic lives in ConditionEditor; the window mirrors
// it. One window serves every call; each call resets it.
class ConditionWizard : public QDialog
{
    Q_OBJECT

public:
    explicit ConditionWizard(QWidget *parent = nullptr);

    // EditConditions: sets the window up for the table (or the given field
    // list, comma text), loads conditionText and shows the window modally.
    // After Save, true with conditionText holding the edited list; otherwise
    // false and conditionText unchanged. Without a data source, or with a
    // condition text that does not parse, a message is shown and the window
    // is not.
    bool editConditions(DSN *dataSource, int tableNumber, QString &conditionText, const QString &fieldList,
                        const QString &tableName);

    // The steps of editConditions before the window is shown, for callers
    // (and tests) that show it themselves. False when it must not be shown
    // (a message has been shown).
    bool prepare(DSN *dataSource, int tableNumber, const QString &conditionText, const QString &fieldList,
                 const QString &tableName);
    // What Save hands back: the list's text with every field's type taken
    // from the database.
    QString savedText();

    ConditionEditor &editor() { return m_editor; }

    static constexpr int helpTopic = 116;

signals:
    void helpRequested(int topic);

private slots:
    void saveToFile();
    void loadFromFile();
    void finish();

private:
    // Shows the editor's state in every control; the value box keeps its
    // text (and cursor) while the user types into it.
    void showEditor(bool includeValue = true);
    void showButtons();
    void selectRadio(QButtonGroup *group, int id);
    QString reportsFolder() const;

    ConditionEditor m_editor;
    bool m_updating = false;

    QComboBox *m_fieldBox;
    QLabel *m_valueLbl;
    QComboBox *m_valueBox;
    QLabel *m_valHelpLbl;
    QGroupBox *m_doesBox;
    QButtonGroup *m_does;
    QGroupBox *m_condBox;
    QButtonGroup *m_cond;
    QCheckBox *m_caseBox;
    QCheckBox *m_usePromptBox;
    QPushButton *m_addBtn;
    QPushButton *m_removeBtn;
    QPushButton *m_clearBtn;
    QPushButton *m_decBtn;
    QPushButton *m_incBtn;
    QPushButton *m_andBtn;
    QPushButton *m_orBtn;
    QPushButton *m_mvUpBtn;
    QPushButton *m_mvDnBtn;
    QTableWidget *m_grid;
    QPushButton *m_save2FileBtn;
    QPushButton *m_loadBtn;
};

} // namespace Zemv
