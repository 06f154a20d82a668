/*
 * Holds one source-table slot's descriptor and its report data set. It detaches the data set from
 * the descriptor's query before that query is destroyed, whether the descriptor is replaced or the
 * slot itself goes away.
 */
#include "frxtableinfo.h"

#include "rowsetdataset.h"

#include "data/query.h"
#include "data/tbldesc.h"

namespace Zemv {

FrxTableInfo::FrxTableInfo() = default;

FrxTableInfo::~FrxTableInfo()
{
    // The data set must not point at a query that is being destroyed.
    if (m_reportDataSet)
        m_reportDataSet->setQuery(nullptr);
}

void FrxTableInfo::setDescriptor(std::unique_ptr<TblDesc> descriptor)
{
    // Detach first: the move below destroys the old descriptor, and with it the query the data set
    // still publishes.
    if (m_reportDataSet)
        m_reportDataSet->setQuery(nullptr);
    m_descriptor = std::move(descriptor);
    if (m_descriptor)
        m_descriptor->setOwnsDataSet(true);
}

void FrxTableInfo::clearDescriptor()
{
    setDescriptor(nullptr);
}

Query *FrxTableInfo::dataSet() const
{
    return m_descriptor ? m_descriptor->dataSet() : nullptr;
}

RowSetDataSet *FrxTableInfo::ensureReportDataSet()
{
    // Created once, on first request; later searches reuse this object.
    if (!m_reportDataSet)
        m_reportDataSet = std::make_unique<RowSetDataSet>();
    return m_reportDataSet.get();
}

} // namespace Zemv
