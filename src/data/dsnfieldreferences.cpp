/*
 * Resolves field references of the form "Table.Field" or "Field" to table names, column names and
 * cached FieldInfo descriptions. Table parts are mapped to their stored spelling through the table
 * list. Descriptions come from tableInfo, so a lookup may load and cache a table's fields on first
 * use.
 */
#include "dsn.h"

#include "dsn_p.h"
#include "query.h"
#include "query_p.h"

// Field references ("Table.Field", "Field") resolved against the table list
// and the cached descriptions.

namespace Zemv {

// Splits at the last dot, so "Sch.Tab.Fld" gives the listed spelling of "Sch.Tab"; a reference
// without a dot comes back whole.
QString DSN::tablePart(const QString &reference) const
{
    const int dot = int(reference.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return reference;
    return m_tables.spelling(reference.left(dot));
}

QString DSN::fieldPart(const QString &reference)
{
    const int dot = int(reference.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? reference : reference.mid(dot + 1);
}

// Unlike fieldPart, this splits at the first dot and ignores the number: "Sch.Tab.Fld" gives
// "Tab.Fld".
QString DSN::columnName(int, const QString &reference)
{
    const int dot = int(reference.indexOf(QLatin1Char('.')));
    return dot < 0 ? reference : reference.mid(dot + 1);
}

// Only qualified references are resolved; a bare "Field" gives null.
const FieldInfo *DSN::findFieldInfo(const QString &reference)
{
    if (!reference.contains(QLatin1Char('.')))
        return nullptr;
    TableInfo *info = tableInfo(tablePart(reference));
    return info ? info->findField(fieldPart(reference)) : nullptr;
}

Result<QStringList> DSN::fieldNames(int tableNumber)
{
    const QString table = tableName(tableNumber);
    TableInfo *info = tableInfo(table);
    if (!info)
        return Failure(m_errorString.isEmpty() ? QStringLiteral("No table has the number %1").arg(tableNumber)
                                               : m_errorString);
    QStringList list;
    // Each name is qualified with the table name and uses the upper-case fieldName, e.g.
    // "Orders.CUSTNO".
    for (int i = 0; i < info->fieldCount(); ++i)
        list.append(table + QLatin1Char('.') + info->field(i)->fieldName);
    return list;
}

const FieldInfo *DSN::findTableField(int tableNumber, const QString &reference)
{
    const int dot = int(reference.indexOf(QLatin1Char('.')));
    QString table, field;
    if (dot < 0) {
        table = tableName(tableNumber);
        field = reference;
    } else {
        const QString prefix = reference.left(dot);
        // The prefix "tb", in any letter case, stands for the table with the given number; any
        // other prefix goes through the table list's spelling.
        table = prefix.compare(QLatin1String("tb"), Qt::CaseInsensitive) == 0 ? tableName(tableNumber)
                                                                               : m_tables.spelling(prefix);
        field = reference.mid(dot + 1);
    }
    TableInfo *info = tableInfo(table);
    return info ? info->findField(field) : nullptr;
}

} // namespace Zemv
