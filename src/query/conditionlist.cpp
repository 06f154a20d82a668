/*
 * Holds heap-allocated Conditions in order and owns them: clear and the destructor delete them,
 * copying makes deep copies, and remove only unlinks one so its caller must delete it. The stored
 * text puts each condition's text followed by "~"; fromText parses every piece before touching the
 * list, so a bad piece leaves the list as it was. toDisplayText builds the report window's
 * one-line summary.
 */
#include "conditionlist.h"

#include "conditiontext.h"
#include "core/commatext.h"

namespace Zemv {

ConditionList::~ConditionList()
{
    clear();
}

// m_items starts empty, so the assignment's clear deletes nothing here.
ConditionList::ConditionList(const ConditionList &other)
{
    *this = other;
}

ConditionList &ConditionList::operator=(const ConditionList &other)
{
    // Without this check clear would delete the very conditions about to be copied.
    if (this == &other)
        return *this;
    clear();
    for (const Condition *c : other.m_items)
        m_items.append(new Condition(*c));
    return *this;
}

Condition *ConditionList::getAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int ConditionList::indexOf(const Condition *condition) const
{
    // -1 when the condition is not in the list.
    return int(m_items.indexOf(const_cast<Condition *>(condition)));
}

int ConditionList::append(Condition *condition)
{
    m_items.append(condition);
    return int(m_items.size()) - 1;
}

bool ConditionList::remove(Condition *condition)
{
    // False when the condition is not in the list; the condition is not deleted here.
    return m_items.removeOne(condition);
}

void ConditionList::clear()
{
    qDeleteAll(m_items);
    m_items.clear();
}

bool ConditionList::moveUp(int index)
{
    if (index < 1 || index >= m_items.size())
        return false;
    m_items.swapItemsAt(index, index - 1);
    return true;
}

bool ConditionList::moveDown(int index)
{
    if (index < 0 || index >= m_items.size() - 1)
        return false;
    m_items.swapItemsAt(index, index + 1);
    return true;
}

QString ConditionList::toText() const
{
    QString text;
    for (const Condition *c : m_items) {
        text += c->toText();
        text += u'~';
    }
    return text;
}

Status ConditionList::fromText(const QString &text)
{
    const QStringList pieces = ConditionText::splitEscaped(text, u'~');
    QList<Condition *> parsed;
    for (int i = 0; i < pieces.size(); ++i) {
        auto *c = new Condition;
        if (const Status read = c->fromText(pieces.at(i)); !read) {
            delete c;
            qDeleteAll(parsed);
            // Every piece already read is deleted, and the message numbers the bad piece from 1.
            return Failure(QStringLiteral("Cannot read condition %1 of the stored conditions: %2")
                               .arg(i + 1)
                               .arg(read.errorString()));
        }
        parsed.append(c);
    }
    clear();
    m_items = parsed;
    return {};
}

void ConditionList::fromHostParameters(const QString &commaText)
{
    clear();
    for (const QString &item : CommaText::split(commaText)) {
        // Each comma item becomes a non-negated, case-insensitive Equal text condition on the
        // item's name and value.
        m_items.append(new Condition(CommaText::nameOf(item), false, Condition::Equal,
                                     CommaText::valueOf(item), false, Condition::TextType));
    }
}

QString ConditionList::toDisplayText() const
{
    QString result;
    for (const Condition *c : m_items) {
        // Conditions are joined with AND whatever their connector, levels and case sensitivity are
        // not shown, and an empty value reads "[BLANK]".
        if (!result.isEmpty())
            result += QStringLiteral(" AND ");
        result += c->fieldName() + u' ';
        if (Condition::isBoundOperator(c->operatorCode()))
            result += c->negated() ? QStringLiteral(" IS NOT ") : QStringLiteral(" IS ");
        else
            result += c->negated() ? QStringLiteral(" DOES NOT ") : QStringLiteral(" DOES ");
        result += Condition::displayWord(c->operatorCode());
        result += u' ';
        result += c->value().isEmpty() ? QStringLiteral("[BLANK]") : c->value();
    }
    return result;
}

} // namespace Zemv
