#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "fieldtype.h"

namespace Zemv {

// One field of a cached table description.
struct FieldInfo {
    QString tableName;     // the table's name as the description was asked for
    QString fieldName;     // the column name in upper case
    QString columnName;    // the column name as the database spells it
    quint8 dataType = FieldType::Unknown; // from the declared column type
    int size = 0;          // characters for text types, scale for BCD, else 0
    QString declaredType;  // the declaration the code was derived from
};

// A cached table description, owned by the DSN's cache.
class TableInfo
{
public:
    TableInfo(const QString &tableName, const QString &keyFields)
        : m_tableName(tableName), m_keyFields(keyFields) {}

    QString tableName() const { return m_tableName; }
    QString keyFields() const { return m_keyFields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Fields in the order the database returns the columns.
    const FieldInfo *field(int i) const { return m_fields.at(i).get(); }
    // The first field whose name equals `name` in upper case; null.
    const FieldInfo *findField(const QString &name) const;

    void appendField(const FieldInfo &f) { m_fields.push_back(std::make_shared<FieldInfo>(f)); }

private:
    QString m_tableName;
    QString m_keyFields;
    QList<std::shared_ptr<FieldInfo>> m_fields; // shared_ptr: stable addresses for callers
};

} // namespace Zemv
