#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/result.h"

namespace Zemv {

class DSN;
class Query;
class QueryParams;
class TblDesc;

// The condition-list hook of openQuery(orderBy, conditions, ...). The query
// layer (src/query) implements it for a ConditionList: copy the list through
// its text form, resolve it against the descriptor and translate it for the
// data source's type. data/ knows nothing about conditions.
class WhereSource
{
public:
    virtual ~WhereSource() = default;
    // True when the list has conditions; whereText() is asked only then.
    virtual bool hasConditions() const = 0;
    // The WHERE text (without "where"), or the reason ("User Abort", a date
    // conversion error...) to abandon the query.
    virtual Result<QString> whereText(TblDesc &descriptor) = 0;
};

// The same hook as a function, for callers that prefer a lambda.
class FunctionWhereSource : public WhereSource
{
public:
    using Function = std::function<Result<QString>(TblDesc &)>;
    FunctionWhereSource(bool hasConditions, Function f) : m_has(hasConditions), m_f(std::move(f)) {}
    bool hasConditions() const override { return m_has; }
    Result<QString> whereText(TblDesc &d) override { return m_f(d); }

private:
    bool m_has;
    Function m_f;
};

// The table access object on a DSN for one table number.
class TblDesc
{
public:
    TblDesc(DSN *dataSource, int tableNumber);
    ~TblDesc(); // deletes dataSet() when ownsDataSet

    DSN *dataSource() const { return m_dsn; }
    int tableNumber() const { return m_tableNumber; }
    QString tableName() const { return m_tableName; }
    void setTableName(const QString &name) { m_tableName = name; }
    // The table-list name of tableNumber (the alias and default select list).
    QString listName() const;
    QString errorString() const { return m_errorString; }

    // The query of the last openQuery(). Ownership: every query openQuery()
    // returns belongs to the caller, except the last one when ownsDataSet is
    // true (the descriptor deletes it with itself; an earlier one stays the
    // caller's). A second openQuery() leaves the first query open.
    Query *dataSet() const { return m_dataSet; }
    bool ownsDataSet() const { return m_ownsDataSet; }
    void setOwnsDataSet(bool owns) { m_ownsDataSet = owns; }

    bool activate() const { return m_activate; }
    void setActivate(bool on) { m_activate = on; }
    // With a count above 0 an activated query fetches only that many rows at
    // first (Query::openPartly); whoever shows it fetches the rest.
    int firstRows() const { return m_firstRows; }
    void setFirstRows(int rows) { m_firstRows = rows; }
    // Values for the statement's named parameters (not owned), or null.
    QueryParams *params() const { return m_params; }
    void setParams(QueryParams *params) { m_params = params; }
    bool requestLive() const { return m_requestLive; }
    void setRequestLive(bool live) { m_requestLive = live; }
    QString extraFrom() const { return m_extraFrom; }
    void setExtraFrom(const QString &text) { m_extraFrom = text; }

    // Whether tableName (in the type's letter case) names a table
    // or view of the database; errors logged "TblDesc:TableExists()".
    bool tableExists();

    // Builds and opens one SELECT of selectFields with the where and order texts.
    // Errors logged "TblDesc:OpenQuery()" with the statement as details.
    Query *openQuery(const QString &selectFields, const QString &where, const QString &orderBy);
    // The same with the WHERE text from a condition list (joined with
    // extraWhere) and the order from sort items. A WhereSource
    // that fails returns null with errorString() and no log entry (the error is
    // the caller's, like "User Abort").
    Query *openQuery(const QString &orderBy, WhereSource *conditions, const QString &selectFields,
                     const QString &extraWhere);

    // The statement the first openQuery() builds, character for character.
    QString selectStatement(const QString &selectFields, const QString &where,
                            const QString &orderBy) const;
    // The order part of the statement: "Order By " + qualified items, or
    // empty. Each item must be a plain identifier optionally followed by ASC
    // or DESC, so nothing from a file reaches the SQL text unchecked;
    // anything else is refused: false with *error.
    Result<QString> orderClause(const QString &orderBy) const;

    // Runs a statement that returns no rows, on `query` when given
    // (its statement is replaced) or on a query of its own.
    // Errors logged "TblDesc:ExecSQL()" with the statement as details; the
    // reason is also errorString().
    Status execSQL(const QString &statement, Query *query = nullptr);

    // Creates tableName with fields "Name=Type" in column order, indexes
    // "IndexName=Columns" ("@" marks unique) or null. Stops at the first
    // statement that fails, which execSQL() has logged.
    Status createTable(const QStringList &fields, const QStringList *indexes);
    // The statements createTable() runs, in order, for a database type.
    static QStringList createTableStatements(int dbType, const QString &tableName,
                                             const QStringList &fields, const QStringList *indexes);

private:
    bool fail(const char *location, const QString &error, const QString &details);

    DSN *m_dsn;
    int m_tableNumber;
    QString m_tableName;
    QString m_errorString;
    Query *m_dataSet = nullptr;
    QueryParams *m_params = nullptr;
    QString m_extraFrom;
    bool m_ownsDataSet = false;
    bool m_activate = true;
    int m_firstRows = 0;
    bool m_requestLive = false;
};

} // namespace Zemv
