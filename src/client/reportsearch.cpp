/*
 * Turns a report definition into open data sets. search picks the main slot, builds its conditions
 * from host parameters or the saved text, fills custom SQL parameters through the prompter, opens
 * the slot through openSlot and then opens each linked table as a detail of the main data set.
 * Slots and their RowSetDataSets live as long as the object, while m_published, m_statements,
 * m_messages and m_linkProblems describe only the last search. CompanyInfo and Misc are opened
 * separately and appended by allDataSets. m_cancelled and m_errorString carry the reason for a
 * stop from the helpers to search and stopReason.
 */
#include "reportsearch.h"

#include "linkfilter.h"
#include "reportdefinition.h"
#include "reportprompter.h"
#include "rowsetdataset.h"
#include "sourcetables.h"

#include "core/commatext.h"
#include "data/dsn.h"
#include "data/joinedtables.h"
#include "data/query.h"
#include "data/tbldesc.h"
#include "query/conditionlist.h"
#include "query/conditionwheresource.h"

namespace Zemv {

namespace {
// After a custom query opens, its descriptor takes this name, and openSlot publishes the data set
// under it.
const QString customSqlName = QStringLiteral("CustomSQL");
} // namespace

ReportSearch::ReportSearch(DSN *dataSource) : m_dsn(dataSource)
{
    // Every slot has its report data set from the start, so that a layout
    // finds the same object before and after any number of searches.
    for (auto &slot : m_slots) {
        // Every slot is filled here, so slot() never dereferences a null pointer.
        slot = std::make_unique<FrxTableInfo>();
        slot->ensureReportDataSet();
    }
}

ReportSearch::~ReportSearch()
{
    // The fixed data sets are detached from their queries before the members that hold them are
    // torn down.
    if (m_companyInfo)
        m_companyInfo->setQuery(nullptr);
    if (m_misc)
        m_misc->setQuery(nullptr);
    // Detail data sets point at their master: drop the links before the slots go.
    for (auto &slot : m_slots)
        if (slot && slot->reportDataSet())
            slot->reportDataSet()->clearMaster();
}

ReportSearch::SearchOutcome ReportSearch::search(ReportDefinition &definition)
{
    const TableList &tables = m_dsn->tableList();
    const int position = definition.tableNumber();
    // The check comes before any state is cleared, so on NoTable the results of the previous
    // search stay in place.
    if (!SourceTables::isValidPosition(tables, position))
        return NoTable;
    const int customPosition = SourceTables::customQueryPosition(tables);
    // The custom query is one more position in the table list; a definition whose table number
    // equals customQueryPosition runs its SQL text.
    const bool custom = position == customPosition;
    const SQLInfo &sql = definition.sqlInfo();
    m_errorString.clear();
    m_messages.clear();
    m_cancelled = false;

    // The sort-order text quotes descending items; the order text has no quotes at all.
    QString orderText = definition.order();
    // For example, Name,"Date" becomes Name,Date.
    orderText.remove(QLatin1Char('"'));

    ConditionList conditions;
    // Host parameters replace the conditions only in a table report. A custom query, or a
    // definition with SQL parameters, reads the saved conditions instead, and for a custom query
    // without parameters the host text is not used at all.
    if (!m_hostParams.isEmpty() && !custom && !sql.hasParams()) {
        // The host's parameters replace the saved conditions; they are not added.
        conditions.fromHostParameters(m_hostParams);
    } else if (const Status read = conditions.fromText(definition.conditions()); !read) {
        // A damaged condition text must not quietly become "every row".
        m_errorString = QStringLiteral("Invalid conditions: ") + read.errorString();
        m_messages.append(QStringLiteral("Unable to open table: ") + m_errorString);
        m_published.clear();
        m_mainPosition = -1;
        return Failed;
    }

    // Earlier results are cleared only once the conditions have parsed.
    m_published.clear();
    m_statements.clear();
    m_linkProblems.clear();
    m_mainPosition = -1;

    FrxTableInfo &main = slot(position);
    if (custom) {
        QString text;
        for (const QString &line : sql.statement())
            text += line + QStringLiteral("\r\n");
        main.setStatementText(text);
        // A cancel returns before anything opens; m_published is already empty and m_mainPosition
        // is -1.
        if (!fillParameters(definition, main))
            return Cancelled;
    } else {
        // A slot used earlier for a custom query must not carry its text or parameters into
        // openSlot, where non-empty params are passed to the descriptor.
        main.setStatementText(QString());
        main.params().clear();
    }

    // Only the main slot receives firstRows; linked tables open with the default of 0 and are read
    // whole.
    Query *query = openSlot(position, orderText, &conditions, m_firstRows);
    if (!query)
        return m_cancelled ? Cancelled : Failed;
    RowSetDataSet *mainSet = main.reportDataSet();
    // This slot may have been a linked detail in an earlier search; as the main set it must have
    // no master.
    mainSet->clearMaster();
    m_published.append(mainSet);
    m_mainPosition = position;

    // A custom query never opens linked tables.
    if (!custom)
        openLinkedTables(definition);
    return Done;
}

bool ReportSearch::fillParameters(ReportDefinition &definition, FrxTableInfo &slot)
{
    SQLInfo &sql = definition.sqlInfo();
    if (!sql.hasParams()) {
        slot.params().clear();
        return true;
    }
    const QStringList host = CommaText::split(m_hostParams);
    for (int i = 0; i < sql.count(); ++i) {
        SQLParam &param = sql.param(i);
        // The host item is found by parameter name within the comma text.
        const int item = CommaText::indexOfName(host, param.name);
        if (item >= 0) {
            // A host value wins, and the prompt for that parameter is not asked; the value is
            // stored in the definition.
            param.value = CommaText::valueOf(host.at(item));
            continue;
        }
        // The prompt starts from the value saved in the definition.
        QString value = param.value;
        // A missing prompter counts as a cancel.
        if (!m_prompter || !m_prompter->promptParameter(param, &value)) {
            // Values given to earlier parameters stay; nothing is published.
            m_cancelled = true;
            m_errorString = QStringLiteral("User Abort");
            return false;
        }
        param.value = value;
    }
    // The slot's parameter collection is filled only after every parameter has a value.
    sql.fillParamCollection(&slot.params());
    return true;
}

void ReportSearch::openLinkedTables(const ReportDefinition &definition)
{
    const JoinedTables &links = definition.links();
    Query *mainQuery = this->mainQuery();
    QList<int> opened;
    // findForParent is asked for the n-th link of the main table until it returns null.
    for (int n = 0;; ++n) {
        JoinedTable *link = links.findForParent(m_mainPosition, n);
        if (!link)
            break;
        const int position = link->tableNumber();
        if (position == m_mainPosition) {
            m_linkProblems.append(QStringLiteral("Link %1=>%2 links the searched table to itself; it is skipped.")
                                      .arg(link->parentTable(), link->linkedTable()));
            continue;
        }
        // A link to an unlisted table has no slot of its own to open.
        if (position < 0 || position >= TableList::MaxTables) {
            m_messages.append(QStringLiteral("Unable to open table: ") + link->linkedTable());
            continue;
        }
        // A table reached by several links opens once; the inner loop gathers the pairs of all
        // those links.
        if (opened.contains(position))
            continue;
        Query *linked = openSlot(position, QString(), nullptr);
        if (!linked)
            continue; // the message has been shown; the link is skipped
        opened.append(position);
        RowSetDataSet *set = slot(position).reportDataSet();
        // Every link from the main table to this table filters it, pair by
        // pair; one that cannot be followed leaves the table without rows.
        QList<RowSetDataSet::ColumnPair> pairs;
        bool blocked = false;
        // Without activation or a main query, no pairs are gathered and the set is not blocked.
        if (m_activate && mainQuery) {
            for (int k = 0;; ++k) {
                JoinedTable *other = links.findForParent(m_mainPosition, k);
                if (!other)
                    break;
                if (other->tableNumber() != position)
                    continue;
                const LinkFilter::MatchedPairs r = LinkFilter::columnPairs(*other, *mainQuery, *linked);
                pairs += r.pairs;
                m_linkProblems += r.problems;
                // One unusable link blocks the table even when other links give pairs: two links
                // to table 3, one usable and one not, leave it without rows.
                blocked = blocked || !r.usable;
            }
        }
        // The detail set follows the main report data set through the gathered pairs.
        set->setMaster(slot(m_mainPosition).reportDataSet(), pairs, blocked);
        m_published.append(set);
    }
    // Said once per search, all links together (see linkProblems()), so a
    // broken link is never silently shown as "every row" or as "no rows".
}

Query *ReportSearch::openSlot(int position, const QString &orderText, const ConditionList *conditions,
                              int firstRows)
{
    FrxTableInfo &info = slot(position);
    // The previous descriptor of the position is released before a new one is built.
    info.clearDescriptor();
    const bool custom = position == SourceTables::customQueryPosition(m_dsn->tableList());

    auto descriptor = std::make_unique<TblDesc>(m_dsn, position);
    descriptor->setOwnsDataSet(true);
    descriptor->setActivate(m_activate);
    descriptor->setFirstRows(firstRows);
    if (!info.params().isEmpty())
        descriptor->setParams(&info.params());

    // A null condition list becomes an empty one; the prompter is passed on for conditions that
    // ask at run time.
    ConditionWhereSource where(conditions ? *conditions : ConditionList(), m_prompter);
    Query *query = nullptr;
    if (custom) {
        descriptor->setTableName(QString());
        query = descriptor->openQuery(orderText, &where, info.statementText(), QString());
        descriptor->setTableName(customSqlName);
    } else {
        descriptor->setTableName(m_dsn->tableName(position));
        query = descriptor->openQuery(orderText, &where, QString(), QString());
    }
    if (!query) {
        m_errorString = descriptor->errorString();
        if (where.userAborted())
            m_cancelled = true; // the user chose to stop: no message
        else
            m_messages.append(QStringLiteral("Unable to open table: ") + m_errorString);
    } else {
        // Statements are recorded only for slots that opened, main first because search opens it
        // first.
        m_statements.append(query->statement());
    }

    RowSetDataSet *set = info.ensureReportDataSet();
    set->setName(descriptor->tableName());
    info.setDescriptor(std::move(descriptor));
    // A failed open still sets the query, to null, so the slot's data set keeps no query from an
    // earlier search.
    set->setQuery(query);
    return query;
}

RowSetDataSet *ReportSearch::mainDataSet() const
{
    // Before a search, or after a failed or cancelled one, m_mainPosition is -1 and the result is
    // null.
    return m_mainPosition >= 0 ? slot(m_mainPosition).reportDataSet() : nullptr;
}

Query *ReportSearch::mainQuery() const
{
    return m_mainPosition >= 0 ? slot(m_mainPosition).dataSet() : nullptr;
}

void ReportSearch::closeMainDataSet()
{
    if (Query *query = mainQuery())
        query->close();
}

bool ReportSearch::mainFetchPending() const
{
    const Query *query = mainQuery();
    return query && query->canFetchMore();
}

Status ReportSearch::completeMainFetch()
{
    Query *query = mainQuery();
    // No query, or nothing left to read, counts as success.
    if (!query || !query->canFetchMore())
        return {};
    // -1 asks for every remaining row; a negative result means the read failed.
    if (query->fetchMore(-1) < 0)
        return Failure(query->errorString());
    return {};
}

bool ReportSearch::mainDataSetOpen() const
{
    const Query *query = mainQuery();
    return query && query->isActive();
}

std::unique_ptr<TblDesc> ReportSearch::openFixed(const QString &tableName, RowSetDataSet *dataSet)
{
    auto descriptor = std::make_unique<TblDesc>(m_dsn, TableList::NoTable);
    descriptor->setTableName(tableName);
    descriptor->setOwnsDataSet(true);
    // Failures are in Errors.log; a layout that names the table prints it empty.
    dataSet->setName(tableName);
    dataSet->setQuery(descriptor->openQuery(QString(), QString(), QString()));
    return descriptor;
}

void ReportSearch::openFixedDataSets()
{
    // The two data sets are created once and kept, so a layout holding them keeps valid pointers
    // when they are reopened.
    if (!m_companyInfo) {
        m_companyInfo = std::make_unique<RowSetDataSet>();
        m_misc = std::make_unique<RowSetDataSet>();
    }
    // Detached first, because the assignments below destroy the old descriptors.
    m_companyInfo->setQuery(nullptr);
    m_misc->setQuery(nullptr);
    m_companyInfoDesc = openFixed(QStringLiteral("CompanyInfo"), m_companyInfo.get());
    m_miscDesc = openFixed(QStringLiteral("Misc"), m_misc.get());
}

void ReportSearch::ensureFixedDataSets()
{
    // Keyed on the descriptor, so an earlier openFixedDataSets call is enough.
    if (!m_companyInfoDesc)
        openFixedDataSets();
}

RowSetDataSet *ReportSearch::companyInfo() const
{
    return m_companyInfo.get();
}

RowSetDataSet *ReportSearch::misc() const
{
    return m_misc.get();
}

QList<DataSet *> ReportSearch::allDataSets() const
{
    QList<DataSet *> list;
    // Order: the main set, the linked sets in link order, then CompanyInfo and Misc, the last two
    // only once they have been created.
    for (RowSetDataSet *set : m_published)
        list.append(set);
    if (m_companyInfo)
        list.append(m_companyInfo.get());
    if (m_misc)
        list.append(m_misc.get());
    return list;
}

QString ReportSearch::stopReason(SearchOutcome result, const QString &failurePrefix) const
{
    switch (result) {
    case Done:
        break;
    case NoTable:
        return QStringLiteral("The report selects no source table.");
    case Cancelled:
        return QStringLiteral("The search was cancelled.");
    case Failed:
        return failurePrefix + m_errorString;
    }
    // Done falls through to an empty reason.
    return {};
}

} // namespace Zemv
