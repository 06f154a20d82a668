/*
 * Builds the WHERE text for each query from a private copy of the stored list. The copy is rebuilt
 * from the list's text, its field names are resolved against the descriptor, and then it is
 * translated with the data source's database type, backslash rule and the prompter.
 */
#include "conditionwheresource.h"

#include "conditionresolver.h"
#include "conditionsql.h"
#include "data/dsn.h"

namespace Zemv {

ConditionWhereSource::ConditionWhereSource(const ConditionList &list, ConditionPrompter *prompter)
    : m_list(list), m_prompter(prompter)
{
}

Result<QString> ConditionWhereSource::whereText(TblDesc &descriptor)
{
    m_userAborted = false;
    DSN *dsn = descriptor.dataSource();
    if (!dsn)
        return Failure(QStringLiteral("The table has no data source."));
    ConditionList copy;
    if (const Status read = copy.fromText(m_list.toText()); !read)
        return Failure(read.errorString());
    ConditionResolver::resolveAll(&copy, descriptor);

    ConditionSql sql(dsn->dbType());
    sql.setBackslashEscapes(dsn->backslashEscapes());
    sql.setPrompter(m_prompter);
    QString where;
    if (!sql.toSql(copy, descriptor.tableName(), &where)) {
        // Only a translation failure can set the flag; a source or read failure leaves it false.
        m_userAborted = sql.userAborted();
        return Failure(sql.errorString());
    }
    return where;
}

} // namespace Zemv
