#pragma once

#include "sqlparam.h"

#include <QString>
#include <QStringList>

#include <array>

#include "core/result.h"

namespace Zemv {

class QueryParams;

// A report's custom SQL statement and its parameters.
//
// Parameter text form (the report definition's Params): comma text with one
// item per parameter; each item is the comma text of fType=, ParamName=,
// PromptText= and Value=.
class SQLInfo
{
public:
    static constexpr int MaxParams = 20;

    QStringList statement() const { return m_statement; }
    void setStatement(const QStringList &lines) { m_statement = lines; }
    // The lines joined by line feeds.
    QString statementText() const { return m_statement.join(u'\n'); }
    void setStatementText(const QString &text);

    int count() const { return m_count; }
    bool hasParams() const { return m_count != 0; }
    // Entries 0..MaxParams-1; only the first count() are in use. Entries past
    // count() keep their values (Get Params reuses them).
    SQLParam &param(int index) { return m_params.at(index); }
    const SQLParam &param(int index) const { return m_params.at(index); }

    // Replaces every parameter. Entries are found by name without regard to
    // case; a missing or unreadable fType is 1. More than MaxParams items is
    // refused with the reason, nothing changed.
    Status readParamText(const QString &text);
    QString paramText() const;

    // Empties the collection, then adds every parameter in order with its
    // name, type and value text (converted to the type when bound).
    void fillParamCollection(QueryParams *collection) const;

    // Get Params: the statement's distinct parameter names in order of first
    // appearance become entries 0..n-1 (type 1, prompt "Enter " + name, value
    // left as the entry had it). More than MaxParams names is refused with
    // the reason and nothing changed.
    Status getParams(const QString &statementText, bool backslashEscapes);

private:
    QStringList m_statement;
    std::array<SQLParam, MaxParams> m_params{};
    int m_count = 0;
};

} // namespace Zemv
