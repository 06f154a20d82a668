#pragma once

#include "core/result.h"
#include "data/sqlitereader.h"
#include "report/datasets/dataset.h"

#include <QString>

namespace ZemvReportApp {

// A data set over one SELECT of an SQLite file, read forward only (first()
// runs it again). The reading, the field types and the values are the data
// layer's, so render --sqlite prints a column as a saved report over the
// same database does.
class SqliteDataSet : public Zemv::DataSet
{
public:
    SqliteDataSet(Zemv::SqliteFile *file, const QString &name);
    // Prepares the statement, or says why SQLite refuses it.
    Zemv::Status setQuery(const QString &sql);

    int fieldCount() const override { return int(m_reader.columns().size()); }
    Zemv::DataField field(int index) const override;
    void first() override;
    void next() override;
    bool eof() const override { return m_eof; }
    QVariant value(int field) const override { return m_reader.value(field); }
    int recordNo() const override { return m_row; }
    QString errorString() const { return m_reader.errorString(); }

private:
    void step();
    Zemv::SqliteReader m_reader;
    bool m_eof = true;
    int m_row = -1;
};

} // namespace ZemvReportApp
