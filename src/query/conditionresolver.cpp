#include "conditionresolver.h"

#include "condition.h"
#include "conditionlist.h"
#include "data/dialect.h"
#include "data/dsn.h"
#include "data/tbldesc.h"

namespace Zemv::ConditionResolver {

bool resolve(Condition *condition, const TblDesc &descriptor)
{
    DSN *dsn = descriptor.dataSource();
    if (!dsn)
        return false;
    const QString name = condition->fieldName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString fieldPart = dot < 0 ? name : name.mid(dot + 1);
    QString tablePart = dot < 0 ? descriptor.tableName() : name.left(dot);

    // When a name is listed more than once, the last entry's spelling wins.
    const TableList &tables = dsn->tableList();
    const int listed = tables.lastTableNumber(tablePart);
    if (listed != TableList::NoTable)
        tablePart = tables.tableName(listed);

    // The description is loaded with the table name in a statement; a name
    // that is not plain must not get that far.
    if (tablePart.isEmpty() || fieldPart.isEmpty() || !Dialect::isPlainIdentifier(dsn->dbType(), tablePart))
        return false;

    const TableInfo *info = dsn->tableInfo(tablePart);
    if (!info)
        return false;
    const FieldInfo *field = info->findField(fieldPart);
    if (!field)
        return false;
    condition->setFieldType(field->dataType);
    condition->setFieldName(tablePart + u'.' + fieldPart);
    return true;
}

bool resolveAll(ConditionList *list, const TblDesc &descriptor)
{
    for (int i = 0; i < list->count(); ++i)
        resolve(list->getAt(i), descriptor);
    return true;
}

} // namespace Zemv::ConditionResolver
