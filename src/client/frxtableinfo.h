#pragma once

#include "data/queryparams.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace Zemv {

class Query;
class RowSetDataSet;
class TblDesc;

// The report window's slot for one source-table position: the statement text
// (custom query only), the parameter values handed to the descriptor, the
// descriptor of the last search with the query it opened, the report data set
// that publishes that query under a name, and the field list chosen for a
// linked table's detail band.
//
// The report data set is created once and stays the same object across
// searches; only the query it publishes changes.
class FrxTableInfo
{
public:
    FrxTableInfo();
    ~FrxTableInfo();
    FrxTableInfo(const FrxTableInfo &) = delete;
    FrxTableInfo &operator=(const FrxTableInfo &) = delete;

    QString statementText() const { return m_statementText; }
    void setStatementText(const QString &text) { m_statementText = text; }

    QueryParams &params() { return m_params; }
    const QueryParams &params() const { return m_params; }

    bool ownsDescriptor() const { return bool(m_descriptor); }
    TblDesc *descriptor() const { return m_descriptor.get(); }
    // Replaces (and destroys) the previous descriptor and its query. The
    // report data set stops publishing the old query first.
    void setDescriptor(std::unique_ptr<TblDesc> descriptor);
    void clearDescriptor();

    // The query opened by the descriptor; null before a search or after a failure.
    Query *dataSet() const;

    // Null only before ensureReportDataSet().
    RowSetDataSet *reportDataSet() const { return m_reportDataSet.get(); }
    RowSetDataSet *ensureReportDataSet();

    QStringList fieldList() const { return m_fieldList; }
    void setFieldList(const QStringList &fields) { m_fieldList = fields; }

private:
    QString m_statementText;
    QueryParams m_params;
    std::unique_ptr<TblDesc> m_descriptor;
    std::unique_ptr<RowSetDataSet> m_reportDataSet;
    QStringList m_fieldList;
};

} // namespace Zemv
