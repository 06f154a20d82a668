/*
 * Keeps the condition wizard's state in step with a ConditionList: setUp or load fills the field
 * choices and the list, selectRow and reselectFirst copy a stored condition into the control
 * fields through showCurrent, and each control event writes back into the current condition,
 * creating a blank one at the end of the list through ensureCurrent when none is selected.
 * m_current always points into m_list, which owns and deletes the conditions, so every path that
 * clears the list or removes from it also drops m_current. storeFieldTypes and saveToFile finish
 * an edit by stamping field types and writing a filter file.
 */
#include "conditioneditor.h"

#include "filterfile.h"

#include "core/commatext.h"
#include "core/fieldtypecodes.h"
#include "data/dsn.h"
#include "data/tablelist.h"

namespace Zemv {

namespace {
const QString promptHelp = QStringLiteral("Enter Prompt Text");
} // namespace

// The comma text wins over every other source, even with no data source; otherwise a table number
// lists that table's fields, and with no table number the named table's fields are built as
// "table.field". Whatever the outcome, the list, the current condition and the controls are reset,
// and a failure leaves the field list empty.
bool ConditionEditor::setUp(DSN *dataSource, int tableNumber, const QString &fieldListText,
                            const QString &tableName)
{
    m_dataSource = dataSource;
    m_tableNumber = tableNumber;
    m_tableName = tableName;
    m_error.clear();
    QStringList fields;
    bool ok = true;
    if (!fieldListText.isEmpty()) {
        fields = CommaText::split(fieldListText);
    } else if (!dataSource) {
        m_error = QStringLiteral("Invalid DataSource");
        ok = false;
    } else if (tableNumber != TableList::NoTable) {
        const Result<QStringList> listed = dataSource->fieldNames(tableNumber);
        ok = listed.ok();
        if (ok)
            fields = listed.value();
        else
            m_error = listed.errorString();
    } else {
        const TableInfo *info = tableName.isEmpty() ? nullptr : dataSource->tableInfo(tableName);
        if (!info) {
            m_error = tableName.isEmpty() ? QStringLiteral("No table to list the fields of.") : dataSource->errorString();
            ok = false;
        } else {
            for (int i = 0; i < info->fieldCount(); ++i)
                fields.append(tableName + QLatin1Char('.') + info->field(i)->fieldName);
        }
    }
    m_fields = ok ? fields : QStringList();
    m_list.clear();
    m_current = nullptr;
    m_row = 0;
    clearControls();
    return ok;
}

void ConditionEditor::setUp(const QStringList &fields)
{
    m_dataSource = nullptr;
    m_tableNumber = TableList::NoTable;
    m_tableName.clear();
    m_error.clear();
    m_fields = fields;
    m_list.clear();
    m_current = nullptr;
    m_row = 0;
    clearControls();
}

bool ConditionEditor::load(const QString &text)
{
    m_error.clear();
    // The list parses into a separate list before replacing its items, so a failure here leaves
    // the loaded conditions and the selection as they were.
    if (const Status read = m_list.fromText(text); !read) {
        m_error = read.errorString();
        return false;
    }
    reselectFirst();
    return true;
}

void ConditionEditor::reselectFirst()
{
    m_current = nullptr;
    m_row = 0;
    if (m_list.isEmpty())
        clearControls();
    else
        selectRow(0);
}

bool ConditionEditor::checkFields()
{
    for (int i = 0; i < m_list.count(); ++i) {
        // Names of only white space count as empty; the message numbers conditions from 1.
        if (m_list.getAt(i)->fieldName().trimmed().isEmpty()) {
            m_error = QStringLiteral("Condition %1 has no field. Choose its field or remove it.").arg(i + 1);
            return false;
        }
    }
    return true;
}

void ConditionEditor::storeFieldTypes()
{
    if (!m_dataSource)
        return;
    for (int i = 0; i < m_list.count(); ++i) {
        Condition *c = m_list.getAt(i);
        c->setFieldType(quint8(fieldTypeOnSave(c->fieldName())));
    }
}

// Needs m_dataSource set, which storeFieldTypes checks. With a table number that table is
// searched; otherwise only the field part of the name is looked up in the table named at setUp. A
// field not found falls back to the string type.
int ConditionEditor::fieldTypeOnSave(const QString &fieldName)
{
    const FieldInfo *field = nullptr;
    if (m_tableNumber != TableList::NoTable) {
        field = m_dataSource->findTableField(m_tableNumber, fieldName);
    } else if (const TableInfo *info = m_dataSource->tableInfo(m_tableName)) {
        field = info->findField(DSN::fieldPart(fieldName));
    }
    return field ? int(field->dataType) : int(FieldType::String);
}

// The new condition goes to the end of the list, which owns it, and the selected row moves to it.
// The Does and operator choices are set to their first item only when nothing was chosen, so a
// choice made before the condition existed is kept.
void ConditionEditor::ensureCurrent()
{
    if (m_current)
        return;
    auto *c = new Condition(QString(), false, Condition::Equal, QString(), false, Condition::TextType);
    m_row = m_list.append(c);
    m_current = c;
    if (m_conditionIndex < 0)
        m_conditionIndex = 0;
    if (m_doesIndex < 0)
        m_doesIndex = 0;
}

// Resets only the controls; the list, the current condition and the row are left alone.
void ConditionEditor::clearControls()
{
    m_fieldIndex = -1;
    m_doesIndex = -1;
    m_conditionIndex = -1;
    m_valueText.clear();
    m_caseSensitive = false;
    m_usePrompt = false;
    m_valueHelp.clear();
}

// Needs m_current to be set. A name missing from the field list leaves no field chosen, and an
// operator outside 0..4, such as the stored OR item 5, leaves no operator chosen. The prompt's
// help wins over the field type's, and a condition with no field gets no help.
void ConditionEditor::showCurrent()
{
    const Condition *c = m_current;
    m_fieldIndex = -1;
    for (int i = 0; i < m_fields.size(); ++i) {
        // Stored names may differ in letter case from the database's listing.
        if (m_fields.at(i).compare(c->fieldName(), Qt::CaseInsensitive) == 0) {
            m_fieldIndex = i;
            break;
        }
    }
    m_usePrompt = c->isPrompt();
    m_valueText = m_usePrompt ? c->promptText() : c->value();
    m_doesIndex = c->negated() ? 1 : 0;
    m_conditionIndex = c->operatorCode() >= Condition::Equal && c->operatorCode() <= Condition::GreaterThan
                           ? c->operatorCode()
                           : -1;
    m_caseSensitive = c->caseSensitive();
    if (m_usePrompt)
        m_valueHelp = promptHelp;
    else
        m_valueHelp = c->fieldName().isEmpty() ? QString() : helpText(c->fieldType());
}

// Needs m_current to be set. A field the data source finds sets the condition's type; one it does
// not find leaves the type unchanged and gives no help. With a prompt the help is the prompt's
// whatever the field.
void ConditionEditor::lookUpField(const QString &name)
{
    m_valueHelp.clear();
    if (m_dataSource) {
        if (const FieldInfo *field = m_dataSource->findFieldInfo(name)) {
            m_current->setFieldType(field->dataType);
            if (!m_usePrompt)
                m_valueHelp = helpText(field->dataType);
        }
    }
    if (m_usePrompt)
        m_valueHelp = promptHelp;
}

QString ConditionEditor::qualified(const QString &fieldName) const
{
    // A name without a table would not match the query, which names the
    // searched table by its table-list name; give it that name.
    if (fieldName.isEmpty() || fieldName.contains(QLatin1Char('.')) || !m_dataSource
        || m_tableNumber == TableList::NoTable)
        return fieldName;
    // With a table-list name "T1", "Name" becomes "T1.Name"; an empty table name leaves the name
    // as it was.
    const QString table = m_dataSource->tableName(m_tableNumber);
    return table.isEmpty() ? fieldName : table + QLatin1Char('.') + fieldName;
}

void ConditionEditor::chooseField(int index)
{
    // An index outside the field list changes nothing and creates no condition.
    if (index < 0 || index >= m_fields.size())
        return;
    m_fieldIndex = index;
    ensureCurrent();
    m_current->setFieldName(m_fields.at(index));
    lookUpField(m_fields.at(index));
}

void ConditionEditor::setValueText(const QString &text)
{
    m_valueText = text;
    ensureCurrent();
    // With the prompt box on, typing "Which city" stores "?Which city", which Condition then reads
    // as a prompt.
    m_current->setValue(m_usePrompt ? QLatin1Char('?') + text : text);
}

void ConditionEditor::setDoes(int index)
{
    m_doesIndex = index;
    ensureCurrent();
    // Any index other than 0 means Does Not.
    m_current->setNegated(index != 0);
}

void ConditionEditor::setCondition(int index)
{
    m_conditionIndex = index;
    ensureCurrent();
    // The index is taken as the operator code as it stands, with no range check.
    m_current->setOperatorCode(index);
}

void ConditionEditor::setCaseSensitive(bool on)
{
    m_caseSensitive = on;
    ensureCurrent();
    m_current->setCaseSensitive(on);
}

// With no current condition this creates one, because the value is stored again through
// setValueText.
void ConditionEditor::setUsePrompt(bool on)
{
    m_usePrompt = on;
    if (on)
        m_valueHelp = promptHelp;
    else
        m_valueHelp = m_current && !m_current->fieldName().isEmpty() ? helpText(m_current->fieldType()) : QString();
    // The value's "?" follows the box.
    setValueText(m_valueText);
}

void ConditionEditor::add()
{
    // The current condition is dropped before ensureCurrent so that a fresh blank condition is
    // always appended, even while another is being edited.
    m_current = nullptr;
    clearControls();
    ensureCurrent();
}

void ConditionEditor::remove()
{
    // The list's remove only unlinks the condition, so it is deleted here.
    Condition *c = m_list.getAt(m_row);
    if (!c)
        return;
    m_list.remove(c);
    delete c;
    m_current = nullptr;
    if (m_list.isEmpty()) {
        m_row = 0;
        clearControls();
        return;
    }
    // The same index now holds the next condition; after removing the last one the row steps back,
    // e.g. removing row 2 of 3 selects row 1 of the remaining 2.
    if (m_row >= m_list.count())
        m_row = m_list.count() - 1;
    m_current = m_list.getAt(m_row);
    showCurrent();
}

void ConditionEditor::clear()
{
    // The list deletes its conditions, so m_current must not outlive this call.
    m_list.clear();
    m_current = nullptr;
    m_row = 0;
    clearControls();
}

void ConditionEditor::decreaseIndent()
{
    // Stops at level 0.
    if (m_current && m_current->level() > 0)
        m_current->setLevel(m_current->level() - 1);
}

void ConditionEditor::increaseIndent()
{
    // Stops at the editor's MaxLevel; Condition::setLevel also caps at its own MaxLevel.
    if (m_current && m_current->level() < MaxLevel)
        m_current->setLevel(m_current->level() + 1);
}

void ConditionEditor::setConnector(int connector)
{
    // With no current condition nothing happens; the grid shows any value other than 0 as OR.
    if (m_current)
        m_current->setConnector(connector);
}

void ConditionEditor::moveUp()
{
    // m_current still points at the moved condition, so the selected row follows it up.
    if (m_row >= 1 && m_list.moveUp(m_row))
        --m_row;
}

void ConditionEditor::moveDown()
{
    // The list refuses the last row, so the row only moves when the swap happened.
    if (m_list.moveDown(m_row))
        ++m_row;
}

void ConditionEditor::selectRow(int row)
{
    // rowCount is at least 1, so the row is clamped into 0..count-1 and is 0 for an empty list,
    // where no condition becomes current and the controls are left alone.
    m_row = qBound(0, row, rowCount() - 1);
    m_current = m_list.getAt(m_row);
    if (!m_current)
        return;
    // Selecting a row qualifies its stored field name in place, so the list's text can change just
    // by viewing a row.
    m_current->setFieldName(qualified(m_current->fieldName()));
    showCurrent();
}

bool ConditionEditor::saveToFile(const QString &fileName)
{
    m_error.clear();
    const Status saved = FilterFile::save(FilterFile::withExtension(fileName), m_list);
    // The error text is copied whether or not the save worked; the result comes from ok().
    m_error = saved.errorString();
    return saved.ok();
}

bool ConditionEditor::loadFromFile(const QString &path)
{
    m_error.clear();
    m_valueHelp.clear();
    const Status loaded = FilterFile::load(path, &m_list);
    m_error = loaded.errorString();
    // Runs on failure too, so the controls show whatever the list holds after the attempt.
    reselectFirst();
    return loaded.ok();
}

QString ConditionEditor::helpText(int fieldType)
{
    switch (fieldType) {
    case FieldType::String:
    case FieldType::Memo:
        return QStringLiteral("Enter letters or numbers");
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral("Enter a date");
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return QStringLiteral("Enter a number");
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return QStringLiteral("Enter a whole number");
    default:
        // An unknown type code is shown as its number in braces, e.g. type 99 gives "{99}".
        return QStringLiteral("{%1}").arg(fieldType);
    }
}

} // namespace Zemv
