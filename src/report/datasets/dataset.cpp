/*
 * Implements the parts of the data sets that live outside their headers. MemoryDataSet walks its
 * row list with one position; first and next move it past rows the filter rejects, so eof is the
 * position reaching the row count. UserDataSet forwards each cursor move and value read to its
 * callbacks.
 */
#include "dataset.h"
#include "memorydataset.h"
#include "reportevents.h"
#include "userdataset.h"

namespace Zemv {

DataSet::~DataSet() = default;
ReportEvents::~ReportEvents() = default;
PreparationControl::~PreparationControl() = default;

int DataSet::fieldIndex(const QString &name) const
{
    const int n = fieldCount();
    // Linear scan; when two fields share a name, the lower index wins.
    for (int i = 0; i < n; ++i)
        if (field(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemoryDataSet::MemoryDataSet(const QString &name) { setName(name); }

void MemoryDataSet::addField(const QString &name, int type, int size) { m_fields.append({name, type, size}); }
void MemoryDataSet::setFields(const QList<DataField> &fields) { m_fields = fields; }
void MemoryDataSet::addRow(const QVariantList &values) { m_rows.append(values); }
void MemoryDataSet::clearRows() { m_rows.clear(); m_pos = 0; }
void MemoryDataSet::setFilter(std::function<bool(const QVariantList &)> filter) { m_filter = std::move(filter); }

void MemoryDataSet::skipFiltered()
{
    if (!m_filter)
        return;
    // Stops on the first accepted row, or at the row count, which eof reports as the end.
    while (m_pos < int(m_rows.size()) && !m_filter(m_rows.at(m_pos)))
        ++m_pos;
}

void MemoryDataSet::first()
{
    m_pos = 0;
    skipFiltered();
}

void MemoryDataSet::next()
{
    // Never moves beyond the row count, so next after eof stays at eof.
    if (m_pos < int(m_rows.size()))
        ++m_pos;
    skipFiltered();
}

QVariant MemoryDataSet::value(int field) const
{
    if (m_pos < 0 || m_pos >= int(m_rows.size()))
        return {};
    const QVariantList &r = m_rows.at(m_pos);
    // A row shorter than the field list reads as null for the fields it lacks.
    return field >= 0 && field < r.size() ? r.at(field) : QVariant();
}

UserDataSet::UserDataSet(const QString &name) { setName(name); }

void UserDataSet::first() { if (onFirst) onFirst(); }
void UserDataSet::next() { if (onNext) onNext(); }
void UserDataSet::prior() { if (onPrior) onPrior(); }
// Without an onEof callback the set is at its end at once, so a read loop visits no rows.
bool UserDataSet::eof() const { return onEof ? onEof() : true; }

QVariant UserDataSet::value(int field) const
{
    if (!onGetValue || field < 0 || field >= m_fields.size())
        return {};
    return onGetValue(m_fields.at(field).name);
}

} // namespace Zemv
