#pragma once

#include <QString>

#include <algorithm>

#include "core/result.h"

namespace Zemv {

// One filter condition: a field does (or does not) equal, contain, start with,
// lie at or below, or lie at or above a value. Conditions live in a
// ConditionList, which gives them their order.
class Condition
{
public:
    // Codes 3 and 4 include equality everywhere (display, grid and SQL).
    // Codes 5 and 6 are connector items found only in stored lists; any other
    // code survives the text form but contributes nothing to the SQL.
    enum OperatorCode {
        Equal = 0,
        Contain = 1,
        StartWith = 2,
        LessThan = 3,
        GreaterThan = 4,
        OrItem = 5,
        AndItem = 6,
    };
    // How a condition joins the one before it: 1 is OR, every other value AND.
    enum ConnectorCode { AndConnector = 0, OrConnector = 1 };

    static constexpr quint8 TextType = 1;

    Condition() = default;
    Condition(const QString &fieldName, bool negated, int operatorCode, const QString &value,
              bool caseSensitive, quint8 fieldType = TextType);

    bool skip() const { return m_skip; }
    void setSkip(bool skip) { m_skip = skip; }
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name) { m_fieldName = name; }
    quint8 fieldType() const { return m_fieldType; }
    void setFieldType(quint8 type) { m_fieldType = type; }
    bool negated() const { return m_negated; }
    void setNegated(bool negated) { m_negated = negated; }
    int operatorCode() const { return m_operatorCode; }
    void setOperatorCode(int code) { m_operatorCode = code; }
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool on) { m_caseSensitive = on; }
    int connector() const { return m_connector; }
    void setConnector(int connector) { m_connector = connector; }
    int level() const { return m_level; }
    void setLevel(int level) { m_level = std::min(level, MaxLevel); }
    // The deepest nesting a condition list may have.
    static constexpr int MaxLevel = 100;

    // A value starting with "?" asks the user when the report runs; the rest
    // of the value is the question.
    bool isPrompt() const { return m_value.startsWith(u'?'); }
    QString promptText() const { return isPrompt() ? m_value.mid(1) : QString(); }

    // fieldName,negated,operator,escaped value,caseSensitive,fieldType,level,connector
    QString toText() const;
    // Reads the form toText() writes, and the older five- to seven-field forms.
    // On failure (fewer than five fields, a backslash that escapes nothing)
    // the condition is left unchanged and the result says why.
    Status fromText(const QString &text);

    // The operator words of the report window's one-line display ("EQUAL",
    // " OR ", ...) and of the condition wizard's grid (" Equal ", ...).
    static QString displayWord(int operatorCode);
    static QString gridWord(int operatorCode);
    // Codes 3 and 4 read "IS"/"Is" rather than "DOES"/"Does".
    static bool isBoundOperator(int operatorCode)
    {
        return operatorCode == LessThan || operatorCode == GreaterThan;
    }

    bool operator==(const Condition &other) const = default;

private:
    bool m_skip = false;
    QString m_fieldName;
    quint8 m_fieldType = TextType;
    bool m_negated = false;
    int m_operatorCode = Equal;
    QString m_value;
    bool m_caseSensitive = false;
    int m_connector = AndConnector;
    int m_level = 0;
};

} // namespace Zemv
