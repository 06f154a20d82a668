/*
 * Finds the tables a custom query's text names and lists their qualified fields. tableNames takes
 * the word after the first " from " and after each later " join ", using firstWord for each.
 * fieldList checks every name and asks the data source to describe that table.
 */
#include "customqueryfields.h"

#include "data/dialect.h"
#include "data/dsn.h"

namespace Zemv::CustomQueryFields {

namespace {
const QString fromKeyword = QStringLiteral(" from ");
const QString joinKeyword = QStringLiteral(" join ");
} // namespace

QString firstWord(const QString &text)
{
    QString word;
    for (QChar c : text.trimmed()) {
        if (c == u'(' || c == u'\r' || c == u'\n')
            continue;
        // A closing parenthesis ends the word too: "from (Sched)" names Sched.
        if (c == u' ' || c == u')') {
            if (!word.isEmpty())
                break;
            continue;
        }
        word += c;
    }
    return word;
}

QStringList tableNames(const QString &statementText)
{
    if (statementText.isEmpty())
        return {};
    QString text = statementText;
    // Line breaks become blanks, so a keyword at the start or end of a line still has a blank on
    // both sides.
    text.replace(u'\r', u' ').replace(u'\n', u' ');

    const qsizetype from = text.indexOf(fromKeyword);
    QString rest = from < 0 ? text.mid(5) : text.mid(from + fromKeyword.size());
    QStringList names{firstWord(rest)};
    // Each pass drops everything up to the join it found, so the search moves forward: "a from T
    // join U join V" gives T, U, V.
    for (qsizetype join = rest.indexOf(joinKeyword); join >= 0; join = rest.indexOf(joinKeyword)) {
        rest = rest.mid(join + joinKeyword.size());
        names.append(firstWord(rest));
    }
    return names;
}

Status fieldList(DSN *dsn, const QString &statementText, QStringList *fields)
{
    const auto failed = [](const QString &why) {
        return Failure(QStringLiteral("Error getting field list: ") + why);
    };
    for (const QString &table : tableNames(statementText)) {
        // A keyword with nothing after it yields an empty word, which is skipped rather than
        // looked up.
        if (table.isEmpty())
            continue;
        if (!Dialect::isPlainIdentifier(dsn->dbType(), table))
            return failed(QStringLiteral("\"%1\" is not a plain table name").arg(table));
        const TableInfo *info = dsn->tableInfo(table);
        if (!info)
            return failed(dsn->errorString());
        for (int i = 0; i < info->fieldCount(); ++i)
            fields->append(table + u'.' + info->field(i)->fieldName);
    }
    return {};
}

} // namespace Zemv::CustomQueryFields
