#pragma once

#include <QString>
#include <QVariant>

#include "core/fieldtypecodes.h"

namespace Zemv {

struct DataField {
    QString name;
    int type = FieldType::String;
    int size = 0; // declared size (string length); 0 when none
};

// A data set as the report engine sees it: a name, fields, and a forward cursor
// over rows. The engine never knows where rows come from (the data layer, a
// query of the command line tool, the DC report's callbacks, a test's table).
//
// Contract: first() positions on the first row (eof() when there is none);
// next() moves on (eof() after the last row); value(i) is the current row's
// value of field i (a null QVariant for NULL); only called while !eof().
// Dates are QDate/QDateTime values; numbers int/qlonglong/double; texts QString.
// A detail data set is expected to follow its master (filtered by the owner)
// each time the engine calls first() on it.
class DataSet
{
public:
    virtual ~DataSet();

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    virtual int fieldCount() const = 0;
    virtual DataField field(int index) const = 0;
    // Index of the field with that name (without regard to case), or -1.
    virtual int fieldIndex(const QString &name) const;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(int field) const = 0;

    // 0-based number of the current row (LINE# counts separately); -1 when unknown.
    virtual int recordNo() const { return -1; }

private:
    QString m_name;
};

} // namespace Zemv
