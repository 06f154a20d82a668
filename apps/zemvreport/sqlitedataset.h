#pragma once

#include <report/datasets/dataset.h>

#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

#include "core/result.h"

namespace ZemvReportApp {

// An SQLite database opened read-only for zemvreport.
class SqliteDatabase
{
public:
    SqliteDatabase();
    ~SqliteDatabase();
    Zemv::Status open(const QString &path);
    Zemv::Result<QStringList> tables() const;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// A data set over one SELECT, fetched forward-only (first() runs it again).
// Field types come from the declared column types; DATE and DATETIME columns
// read back as dates.
class SqliteDataSet : public Zemv::DataSet
{
public:
    SqliteDataSet(SqliteDatabase *db, const QString &name);
    ~SqliteDataSet() override;
    // Prepares the statement, or says why SQLite refuses it.
    Zemv::Status setQuery(const QString &sql);

    int fieldCount() const override { return int(m_fields.size()); }
    Zemv::DataField field(int index) const override { return m_fields.at(index); }
    void first() override;
    void next() override;
    bool eof() const override { return m_eof; }
    QVariant value(int field) const override;
    int recordNo() const override { return m_row; }
    QString errorString() const { return m_error; }

private:
    void step();
    SqliteDatabase *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QList<Zemv::DataField> m_fields;
    QVariantList m_values; // current row, converted once
    bool m_eof = true;
    int m_row = -1;
    QString m_error;
};

} // namespace ZemvReportApp
