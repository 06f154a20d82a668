/*
 * Adapts an SqliteReader to the report's DataSet interface. setQuery prepares the statement and
 * leaves the set at eof with no row. first() restarts the reader and reads one row, and next()
 * steps only while rows remain. m_row counts the rows read from zero.
 */
#include "sqlitedataset.h"

namespace ZemvReportApp {

using namespace Zemv;

SqliteDataSet::SqliteDataSet(SqliteFile *file, const QString &name) : m_reader(file)
{
    setName(name);
}

Status SqliteDataSet::setQuery(const QString &sql)
{
    if (const Status prepared = m_reader.prepare(sql); !prepared)
        return Failure(QStringLiteral("data set %1: %2").arg(name(), prepared.errorString()));
    m_eof = true;
    m_row = -1;
    return {};
}

DataField SqliteDataSet::field(int index) const
{
    const SqliteReader::Column &c = m_reader.columns().at(index);
    DataField f;
    f.name = c.name;
    f.type = c.fieldType;
    f.size = c.size;
    return f;
}

void SqliteDataSet::first()
{
    m_reader.restart();
    m_row = -1;
    step();
}

void SqliteDataSet::next()
{
    if (!m_eof)
        step();
}

void SqliteDataSet::step()
{
    m_eof = !m_reader.next();
    if (!m_eof)
        ++m_row;
}

} // namespace ZemvReportApp
