#include "conditionwheresource.h"

#include "conditionresolver.h"
#include "conditionsql.h"
#include "data/dsn.h"

namespace Zemv {

ConditionWhereSource::ConditionWhereSource(const ConditionList &list, ConditionPrompter *prompter)
    : m_list(list), m_prompter(prompter)
{
}

bool ConditionWhereSource::whereText(TblDesc &descriptor, QString *where, QString *error)
{
    m_userAborted = false;
    DSN *dsn = descriptor.dataSource();
    if (!dsn) {
        *error = QStringLiteral("The table has no data source.");
        return false;
    }
    ConditionList copy;
    if (!copy.fromText(m_list.toText(), error))
        return false;
    ConditionResolver::resolveAll(&copy, descriptor);

    ConditionSql sql(dsn->dbType());
    sql.setBackslashEscapes(dsn->backslashEscapes());
    sql.setPrompter(m_prompter);
    if (!sql.toSql(copy, descriptor.tableName(), where)) {
        *error = sql.errorString();
        m_userAborted = sql.userAborted();
        return false;
    }
    return true;
}

} // namespace Zemv
