#include "conditionsql.h"

#include "condition.h"
#include "conditionlist.h"
#include "conditionprompter.h"
#include "datevalue.h"
#include "data/dialect.h"
#include "data/fieldtype.h"

#include <QRegularExpression>

#include <algorithm>

namespace Zemv {

namespace {

bool isPlainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]*)?$"));
    return number.match(text).hasMatch();
}

bool isLikeOperator(int code)
{
    return code == Condition::Contain || code == Condition::StartWith;
}

bool contributes(const Condition &c)
{
    const int op = c.operatorCode();
    if (op < Condition::Equal || op > Condition::GreaterThan)
        return false;
    return op == Condition::Equal || !c.value().isEmpty();
}

// GLOB is SQLite's case-sensitive LIKE. "%" and "_" keep their wildcard
// meaning as "*" and "?"; GLOB's own special characters are bracketed so
// they match themselves.
QString likeToGlob(const QString &pattern)
{
    QString out;
    for (QChar c : pattern) {
        if (c == u'%')
            out += u'*';
        else if (c == u'_')
            out += u'?';
        else if (c == u'*' || c == u'?' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
}

} // namespace

ConditionSql::ConditionSql(int dbType)
    : m_dbType(dbType), m_backslashEscapes(Dialect::backslashEscapes(dbType))
{
}

bool ConditionSql::fail(const QString &error)
{
    m_errorString = error;
    return false;
}

QString ConditionSql::qualifiedField(const Condition &c, const QString &tableName) const
{
    // A custom query has no table name of its own; its fields come qualified.
    if (c.fieldName().contains(u'.') || tableName.isEmpty())
        return c.fieldName();
    return tableName + u'.' + c.fieldName();
}

bool ConditionSql::checkFieldNames(const ConditionList &list, const QString &tableName)
{
    // Checked before anything is asked, so the user is not prompted for a
    // statement that cannot be built.
    for (int i = 0; i < list.count(); ++i) {
        const Condition &c = *list.getAt(i);
        const int op = c.operatorCode();
        if (op < Condition::Equal || op > Condition::GreaterThan)
            continue;
        const QString field = qualifiedField(c, tableName);
        if (!Dialect::isPlainIdentifier(m_dbType, field))
            return fail(QStringLiteral("The condition field \"%1\" is not a plain field name.").arg(field));
    }
    return true;
}

QString ConditionSql::quotedText(const QString &value) const
{
    return Dialect::escapeString(value, m_backslashEscapes);
}

bool ConditionSql::dateLiteral(const Condition &c, const QString &value, Literal *out)
{
    const Dialect::DateForm form = Dialect::dateForm(m_dbType, c.fieldType());
    switch (form) {
    case Dialect::DateForm::AsTypedQuoted:
        *out = {QStringLiteral("'"), quotedText(value), QStringLiteral("'")};
        return true;
    case Dialect::DateForm::AsTypedHash:
        // Nothing inside a #...# literal can be escaped: a "#" would end it
        // and let the rest of the value into the statement.
        if (value.contains(u'#') || value.contains(u'\n') || value.contains(u'\r'))
            return fail(DateValue::errorText(value));
        *out = {Dialect::dateOpen(form), value, Dialect::dateClose(form)};
        return true;
    case Dialect::DateForm::IsoQuoted:
    case Dialect::DateForm::OdbcTimestamp: {
        QDateTime parsed;
        if (!DateValue::parse(value, &parsed))
            return fail(DateValue::errorText(value));
        const int type = form == Dialect::DateForm::OdbcTimestamp ? int(FieldType::DateTime) : int(c.fieldType());
        *out = {Dialect::dateOpen(form), Dialect::isoDateText(parsed, type), Dialect::dateClose(form)};
        return true;
    }
    case Dialect::DateForm::Unquoted:
        break;
    }
    // An unknown database type has no date form; a value that is not a
    // number is still never written bare.
    if (isPlainNumber(value))
        *out = {QString(), value, QString()};
    else
        *out = {QStringLiteral("'"), quotedText(value), QStringLiteral("'")};
    return true;
}

bool ConditionSql::literalFor(const Condition &c, Literal *out)
{
    const QString v = c.value();
    *out = {};
    if (!isLikeOperator(c.operatorCode())) {
        // The keyword replaces the whole value: "@TODAY+1" is "@TODAY".
        QString expression;
        if (v.startsWith(QStringLiteral("@TODAY")))
            expression = Dialect::todayExpression(m_dbType);
        if (v.startsWith(QStringLiteral("@TOMORROW")))
            expression = Dialect::tomorrowExpression(m_dbType);
        if (!expression.isNull()) {
            // SQLite keeps date-times as text: a bare date would sort before
            // every time of its own day, so compare against its midnight.
            if (m_dbType == DbType::SQLite && FieldType::isDateTime(c.fieldType()))
                expression = QStringLiteral("datetime(%1)").arg(expression);
            *out = {QString(), expression, QString(), true};
            return true;
        }
    }

    const int type = c.fieldType();
    if (FieldType::isText(type)) {
        const QString value = c.caseSensitive() ? v : v.toLower();
        *out = {QStringLiteral("'"), quotedText(value), QStringLiteral("'")};
        return true;
    }
    if (v.isEmpty())
        return true;
    if ((FieldType::isDate(type) || FieldType::isDateTime(type)) && !isLikeOperator(c.operatorCode()))
        return dateLiteral(c, v, out);
    if (!isLikeOperator(c.operatorCode()) && isPlainNumber(v))
        *out = {QString(), v, QString()};
    else
        *out = {QStringLiteral("'"), quotedText(v), QStringLiteral("'")};
    return true;
}

QString ConditionSql::likeComparison(const Condition &c, const QString &fld) const
{
    QString pattern = FieldType::isText(c.fieldType()) && !c.caseSensitive() ? c.value().toLower() : c.value();
    // Where LIKE itself treats "\" as its escape character, a backslash of
    // the value must be doubled to match itself.
    if (m_backslashEscapes || m_dbType == DbType::PostgreSQL)
        pattern.replace(u'\\', QStringLiteral("\\\\"));
    pattern = c.operatorCode() == Condition::Contain ? u'%' + pattern + u'%' : pattern + u'%';

    // SQLite's LIKE ignores letter case; a case-sensitive test needs GLOB.
    if (m_dbType == DbType::SQLite && FieldType::isText(c.fieldType()) && c.caseSensitive()) {
        const QString op = c.negated() ? QStringLiteral(" NOT GLOB ") : QStringLiteral(" GLOB ");
        return fld + op + u'\'' + quotedText(likeToGlob(pattern)) + u'\'';
    }
    const QString op = c.negated() ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ");
    return fld + op + u'\'' + quotedText(pattern) + u'\'';
}

QString ConditionSql::comparison(const Condition &c, const QString &field, const Literal &literal) const
{
    const bool text = FieldType::isText(c.fieldType());
    const QString fld = text && !c.caseSensitive()
                            ? Dialect::lowerFunction(m_dbType) + u'(' + field + u')'
                            : field;

    if (c.operatorCode() == Condition::Equal && literal.value.isEmpty() && !literal.isExpression) {
        if (!text)
            return field + (c.negated() ? QStringLiteral(" is not NULL ") : QStringLiteral(" is NULL "));
        // "Does not equal blank" must leave out both blank and NULL rows, so
        // its two tests are joined with AND.
        if (c.negated())
            return u'(' + fld + QStringLiteral(" <> '' AND ") + field + QStringLiteral(" is not NULL ") + u')';
        return u'(' + fld + QStringLiteral(" = '' OR ") + field + QStringLiteral(" is NULL ") + u')';
    }
    if (isLikeOperator(c.operatorCode()))
        return likeComparison(c, fld);

    QString op;
    switch (c.operatorCode()) {
    case Condition::Equal:
        op = c.negated() ? QStringLiteral(" <> ") : QStringLiteral(" = ");
        break;
    // A negated bound is the strict opposite bound.
    case Condition::LessThan:
        op = c.negated() ? QStringLiteral(" > ") : QStringLiteral(" <= ");
        break;
    case Condition::GreaterThan:
        op = c.negated() ? QStringLiteral(" < ") : QStringLiteral(" >= ");
        break;
    }
    const QString close = literal.close.isEmpty() ? literal.open : literal.close;
    return fld + op + literal.open + literal.value + close;
}

bool ConditionSql::toSql(const ConditionList &list, const QString &tableName, QString *sql)
{
    m_errorString.clear();
    m_userAborted = false;
    if (!checkFieldNames(list, tableName))
        return false;

    QString out;
    bool needConnector = false;
    int depth = 0;
    for (int i = 0; i < list.count(); ++i) {
        Condition c = *list.getAt(i); // answers go to the copy, never the list
        if (c.isPrompt()) {
            if (!m_prompter)
                return fail(QStringLiteral("The condition on %1 asks for a value, but no prompt is available.")
                                .arg(c.fieldName()));
            if (!m_prompter->promptCondition(&c)) {
                m_userAborted = true;
                return fail(userAbortText());
            }
        }
        if (c.skip())
            continue;
        if (c.operatorCode() == Condition::OrItem || c.operatorCode() == Condition::AndItem) {
            out += c.operatorCode() == Condition::OrItem ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
            needConnector = false;
            continue;
        }
        // A code no editor writes (a damaged or hand-edited definition): left
        // out, the report would run on more rows than asked for.
        if (c.operatorCode() < Condition::Equal || c.operatorCode() > Condition::AndItem)
            return fail(QStringLiteral("The condition on %1 has an unknown operator (%2).")
                            .arg(c.fieldName()).arg(c.operatorCode()));
        if (!contributes(c))
            continue;
        // The client libraries end a statement at a NUL, and no database
        // keeps one in text: such a value could only cut the statement short.
        if (c.value().contains(QChar(0)))
            return fail(QStringLiteral("The condition value for %1 contains a NUL character.").arg(c.fieldName()));

        Literal literal;
        if (!literalFor(c, &literal))
            return false;
        const QString expression = comparison(c, qualifiedField(c, tableName), literal);

        // Levels read from text are checked; one set in code is held to the same range.
        const int level = std::clamp(c.level(), 0, int(Condition::MaxLevel));
        while (level < depth) {
            out += QStringLiteral(")\n");
            --depth;
        }
        if (needConnector)
            out += c.connector() == Condition::OrConnector ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        while (depth < level) {
            out += QStringLiteral(" (");
            ++depth;
        }
        out += u' ' + expression;
        needConnector = true;
    }
    out += QString(depth, u')');
    *sql = out;
    return true;
}

} // namespace Zemv
