#pragma once

#include "dataset.h"

#include <QList>
#include <QVariantList>

#include <functional>

namespace Zemv {

// A data set held in memory (tests, small tables, the command line's rows).
class MemoryDataSet : public DataSet
{
public:
    explicit MemoryDataSet(const QString &name = {});

    void addField(const QString &name, int type = FieldType::String, int size = 0);
    void setFields(const QList<DataField> &fields);
    // One row: values in field order (missing values are null).
    void addRow(const QVariantList &values);
    void clearRows();
    int rowCount() const { return int(m_rows.size()); }
    const QVariantList &row(int i) const { return m_rows.at(i); }

    // Only rows for which the filter returns true are visited (a detail table
    // following its master); an empty function visits every row.
    void setFilter(std::function<bool(const QVariantList &row)> filter);

    int fieldCount() const override { return int(m_fields.size()); }
    DataField field(int index) const override { return m_fields.at(index); }
    void first() override;
    void next() override;
    bool eof() const override { return m_pos >= int(m_rows.size()); }
    QVariant value(int field) const override;
    int recordNo() const override { return m_pos; }

private:
    void skipFiltered();
    QList<DataField> m_fields;
    QList<QVariantList> m_rows;
    std::function<bool(const QVariantList &)> m_filter;
    int m_pos = 0;
};

} // namespace Zemv
