#pragma once

#include "conditionlist.h"

#include <QString>
#include <QStringList>

namespace Zemv {

class DSN;

// What the condition wizard does, without the window: the condition list
// being edited, the condition the controls edit ("current"), the selected
// grid row, and the state of every control (field choice, Does / Does Not,
// operator, value text, Case Sensitive, Prompt for Value, the value label and
// its help text). The window draws this state and forwards each control's
// event to the method of the same meaning; tests drive it directly.
//
// Selections are indexes, -1 for none. The grid always has at least one row,
// so the selected row may be 0 while there is no current condition (an empty
// list).
class ConditionEditor
{
public:
    static constexpr int MaxLevel = 10;
    // The indent buttons stop one level short of the deepest allowed level.
    static constexpr int MaxButtonLevel = 9;

    ConditionEditor() = default;
    ConditionEditor(const ConditionEditor &) = delete;
    ConditionEditor &operator=(const ConditionEditor &) = delete;

    // Set up: keeps the data source and table, fills the field list and
    // resets the controls. With fieldListText empty the fields are the
    // table's qualified fields (tableNumber 50: the fields of tableName),
    // otherwise the items of that comma text. False (errorString()) when the
    // table's fields could not be listed; the field list is then empty and
    // the editor is still usable.
    bool setUp(DSN *dataSource, int tableNumber, const QString &fieldListText, const QString &tableName);
    // The same with a field list already at hand (and no data source).
    void setUp(const QStringList &fields);
    // The data source of the last setUp(), or null.
    DSN *dataSource() const { return m_dataSource; }

    // Parses a stored condition text into the list, selects row 0 and shows
    // the first condition. False (errorString()) when the text does not parse:
    // the list is then left as it was.
    bool load(const QString &text);
    // The stored text of the list.
    QString text() const { return m_list.toText(); }
    // False (errorString()) when a condition has no field: the list cannot
    // be searched with it, so Save asks for the field first.
    bool checkFields();
    // When the dialog closes with Save: every condition takes the type of its
    // field from the database, 1 (text) when the field is not found.
    void storeFieldTypes();

    const ConditionList &list() const { return m_list; }
    Condition *current() const { return m_current; }
    int rowCount() const { return m_list.count() > 0 ? m_list.count() : 1; }
    int selectedRow() const { return m_row; }
    QStringList fields() const { return m_fields; }
    int tableNumber() const { return m_tableNumber; }
    QString tableName() const { return m_tableName; }

    // --- control state ---------------------------------------------------
    int fieldIndex() const { return m_fieldIndex; }
    int doesIndex() const { return m_doesIndex; }           // 0 Does, 1 Does Not
    int conditionIndex() const { return m_conditionIndex; } // operator code 0..4
    QString valueText() const { return m_valueText; }
    bool caseSensitive() const { return m_caseSensitive; }
    bool usePrompt() const { return m_usePrompt; }
    QString valueLabel() const { return m_usePrompt ? QStringLiteral("Prompt") : QStringLiteral("Value"); }
    QString valueHelp() const { return m_valueHelp; }

    // --- events ------------------------------------------------------------
    void chooseField(int index);
    void setValueText(const QString &text);
    void setDoes(int index);
    void setCondition(int index);
    void setCaseSensitive(bool on);
    void setUsePrompt(bool on);
    void add();
    void remove();
    void clear();
    void decreaseIndent();
    void increaseIndent();
    void setConnector(int connector); // 0 AND, 1 OR
    void moveUp();
    void moveDown();
    void selectRow(int row);

    // --- button enabling ----------------------------------------------------
    bool canSetConnector() const { return m_row > 0; }
    bool canMoveUp() const { return m_row > 0; }
    bool canMoveDown() const { return m_row >= 0 && m_row < m_list.count() - 1; }
    bool canDecrease() const { return m_current && m_current->level() != 0; }
    bool canIncrease() const { return m_current && m_current->level() < MaxButtonLevel; }

    // --- filter files ------------------------------------------------------------
    // Writes the list into a filter file (".flt" appended by the name rule).
    bool saveToFile(const QString &fileName);
    // Replaces the list with a filter file's conditions; on failure the list
    // keeps what it held. Either way row 0 is then selected and shown.
    bool loadFromFile(const QString &path);
    // What a cancelled load does: row 0 selected and shown, the list kept.
    void reselectFirst();

    QString errorString() const { return m_error; }

    // ValHelpLbl's text for a field type code while no prompt is asked.
    static QString helpText(int fieldType);

private:
    void ensureCurrent();
    void showCurrent();
    void clearControls();
    void lookUpField(const QString &name);
    int fieldTypeOnSave(const QString &fieldName);
    QString qualified(const QString &fieldName) const;

    ConditionList m_list;
    Condition *m_current = nullptr;
    int m_row = 0;
    DSN *m_dataSource = nullptr;
    int m_tableNumber = 50;
    QString m_tableName;
    QStringList m_fields;

    int m_fieldIndex = -1;
    int m_doesIndex = -1;
    int m_conditionIndex = -1;
    QString m_valueText;
    bool m_caseSensitive = false;
    bool m_usePrompt = false;
    QString m_valueHelp;
    QString m_error;
};

} // namespace Zemv
