#pragma once

#include "condition.h"

#include <QList>
#include <QString>

namespace Zemv {

// An ordered list of conditions that owns them. Indexes are 0-based.
//
// Stored form: the text of every condition followed by "~"; an empty list is
// the empty text.
class ConditionList
{
public:
    ConditionList() = default;
    ~ConditionList();
    // Copies are deep: every condition is duplicated.
    ConditionList(const ConditionList &other);
    ConditionList &operator=(const ConditionList &other);

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    Condition *head() const { return m_items.isEmpty() ? nullptr : m_items.first(); }
    // Null when the index is outside the list.
    Condition *getAt(int index) const;
    int indexOf(const Condition *condition) const;

    // Takes ownership and returns the new condition's index.
    int append(Condition *condition);
    // Unlinks without destroying: the caller owns the condition afterwards.
    // False when the list does not hold it.
    bool remove(Condition *condition);
    // Destroys every condition.
    void clear();
    // Swap with the neighbour above (1 <= index < count) or below
    // (0 <= index < count - 1); false for any other index.
    bool moveUp(int index);
    bool moveDown(int index);

    QString toText() const;
    // Replaces the list with the conditions of a stored text. The text is
    // read whole before the list is touched: on failure the list keeps what it
    // held, so nothing half-read can be saved back, and the result names the
    // faulty piece.
    Status fromText(const QString &text);

    // The host's Name=Value parameters (comma text): one condition per item,
    // Equal, not negated, not case-sensitive, text type. Replaces the list.
    void fromHostParameters(const QString &commaText);

    // One line for the report window: conditions joined by " AND ".
    QString toDisplayText() const;

private:
    QList<Condition *> m_items;
};

} // namespace Zemv
