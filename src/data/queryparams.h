#pragma once

#include "core/result.h"

#include <QList>
#include <QString>
#include <QVariant>

#include "fieldtype.h"

namespace Zemv {

// One named parameter value for a statement: name without the colon, the
// field type code it is bound as (1 text, 3 number, 9 date, 11 date-time, or
// any other code) and the value. A text value is converted to the type when
// bound (boundValue()); a QVariant of another type is bound as it is.
struct QueryParam {
    QString name;
    quint8 fieldType = FieldType::String;
    QVariant value;

    // The value as it is handed to the database: for a QString value of type
    // 2/3/4/14/25 a qlonglong, 6/7/8 a double, 5 a bool, 9 a QDate, 10 a QTime,
    // 11 a QDateTime (dates accept yyyy-MM-dd, MM/dd/yyyy, M/d/yyyy and the
    // locale's short format, with an optional time); an empty text of a
    // non-text type binds NULL. Fails when the text does not convert.
    Result<QVariant> boundValue() const;
};

// The parameter collection handed to a query (a descriptor's params, filled
// from a custom statement's parameters): ordered, names compared without
// regard to case.
class QueryParams
{
public:
    void clear() { m_params.clear(); }
    // Adds, or replaces the value and type of an entry with the same name.
    void set(const QString &name, const QVariant &value, quint8 fieldType = FieldType::String);
    void append(const QueryParam &p) { m_params.append(p); }
    int count() const { return int(m_params.size()); }
    bool isEmpty() const { return m_params.isEmpty(); }
    const QueryParam &at(int i) const { return m_params.at(i); }
    QueryParam &operator[](int i) { return m_params[i]; }
    int indexOf(const QString &name) const;
    const QueryParam *find(const QString &name) const;

private:
    QList<QueryParam> m_params;
};

} // namespace Zemv
