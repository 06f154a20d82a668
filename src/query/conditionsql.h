#pragma once

#include <QString>

namespace Zemv {

class Condition;
class ConditionList;
class ConditionPrompter;

// Turns a condition list into the text of a WHERE condition (without the word
// WHERE) for one database type: asks for prompted values, replaces @TODAY and
// @TOMORROW, writes each value as a safe literal for the field's type and
// joins the conditions with AND, OR and parentheses by their levels.
//
// Field names must be plain identifiers; a condition naming anything else
// fails the translation rather than reaching the SQL.
class ConditionSql
{
public:
    explicit ConditionSql(int dbType);

    int dbType() const { return m_dbType; }
    // Whether string literals need their backslashes doubled; the database
    // type's rule unless the connection knows better (a MySQL server under
    // another type code).
    void setBackslashEscapes(bool on) { m_backslashEscapes = on; }
    bool backslashEscapes() const { return m_backslashEscapes; }
    // Asked for prompted values; not owned. Without one, a prompted condition
    // fails the translation.
    void setPrompter(ConditionPrompter *prompter) { m_prompter = prompter; }

    // The WHERE text for `list`, whose field names without "." are qualified
    // with `tableName`. The list is not changed (answers go to copies). The
    // empty text when no condition contributes. False when the user cancelled
    // a prompt (errorString() is "User Abort"), a field name is not a plain
    // identifier, or a date value does not convert.
    bool toSql(const ConditionList &list, const QString &tableName, QString *sql);

    QString errorString() const { return m_errorString; }
    bool userAborted() const { return m_userAborted; }

    static QString userAbortText() { return QStringLiteral("User Abort"); }

private:
    struct Literal {
        QString open;
        QString value;
        QString close;
        bool isExpression = false;
    };

    bool fail(const QString &error);
    bool checkFieldNames(const ConditionList &list, const QString &tableName);
    QString qualifiedField(const Condition &c, const QString &tableName) const;
    bool literalFor(const Condition &c, Literal *out);
    bool dateLiteral(const Condition &c, const QString &value, Literal *out);
    QString comparison(const Condition &c, const QString &field, const Literal &literal) const;
    QString likeComparison(const Condition &c, const QString &fld) const;
    QString quotedText(const QString &value) const;

    int m_dbType;
    bool m_backslashEscapes;
    ConditionPrompter *m_prompter = nullptr;
    QString m_errorString;
    bool m_userAborted = false;
};

} // namespace Zemv
