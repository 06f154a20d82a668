#pragma once

#include "frxtableinfo.h"
#include "core/result.h"
#include "data/tablelist.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace Zemv {

class DSN;
class DataSet;
class Query;
class ReportDefinition;
class ReportPrompter;
class RowSetDataSet;
class TblDesc;

// The search of a report: turns a report definition into open data sets, one
// per table in use, that the grid shows and the report engine renders.
//
// - Host parameters (Name=Value comma text) replace the saved conditions of a
//   table report with one "equals" condition each; for a custom query with
//   parameters they fill the parameters of that name, and the rest are asked
//   through the prompter.
// - The main slot is opened through its descriptor with the condition list
//   and the order text (quotation marks removed); tables linked to the main
//   table are opened whole and follow the main row through the link filter.
// - Failures to open a slot become a message for the user ("Unable to open
//   table: ...", messages()) and the reason of a failed search is kept in
//   errorString(); a cancelled prompt abandons the search quietly. The
//   search shows nothing itself: its window shows the messages.
//
// One slot per source-table position, plus one, so that the custom query has
// a slot even when fifty tables are configured.
class ReportSearch
{
public:
    static constexpr int SlotCount = TableList::MaxTables + 1;
    enum SearchOutcome {
        Done,      // the main data set is open (or built, without activation)
        NoTable,   // no source-table entry is selected
        Cancelled, // a prompt was cancelled: nothing published
        Failed     // the main slot could not be opened (errorString())
    };

    explicit ReportSearch(DSN *dataSource);
    ~ReportSearch();
    ReportSearch(const ReportSearch &) = delete;
    ReportSearch &operator=(const ReportSearch &) = delete;

    DSN *dataSource() const { return m_dsn; }

    // Comma text of Name=Value items from the host; empty for none.
    QString hostParams() const { return m_hostParams; }
    void setHostParams(const QString &text) { m_hostParams = text; }

    // Asks condition and parameter prompts; null cancels every prompt.
    ReportPrompter *prompter() const { return m_prompter; }
    void setPrompter(ReportPrompter *prompter) { m_prompter = prompter; }

    // With activation off the statements are built (prompts answered) but
    // not run: statements() then lists what a search would open.
    bool activate() const { return m_activate; }
    void setActivate(bool on) { m_activate = on; }

    // With a count above 0 the main data set opens with only its first rows
    // fetched (the linked tables and the fixed ones are read whole): a window
    // shows them at once and reads the rest through the main query's
    // fetchMore(). 0, the default, reads every row before search() returns.
    int firstRows() const { return m_firstRows; }
    void setFirstRows(int rows) { m_firstRows = rows; }
    // Whether the main query still has rows to read.
    bool mainFetchPending() const;
    // Reads the main query's remaining rows now (the report and the exports
    // need every row); the reason when reading failed.
    Status completeMainFetch();

    // The search. Parameter values given or answered are stored in the
    // definition's custom SQL (they stay after a cancel, too).
    SearchOutcome search(ReportDefinition &definition);
    // Why a search without a window stopped, for a result other than Done:
    // the fixed texts of NoTable and Cancelled, or failurePrefix followed by
    // errorString() for Failed. Empty for Done.
    QString stopReason(SearchOutcome result, const QString &failurePrefix = {}) const;

    // The data sets of the last search for the report engine: the main one
    // first, then the linked ones in link order. Empty after a cancel.
    QList<RowSetDataSet *> dataSets() const { return m_published; }
    RowSetDataSet *mainDataSet() const;
    // The grid's data set (the main query); null before a search, after a
    // failure or after closeMainDataSet().
    Query *mainQuery() const;
    int mainPosition() const { return m_mainPosition; }
    // The statement of every slot the last search opened, main first.
    QStringList statements() const { return m_statements; }
    QString errorString() const { return m_errorString; }
    // What the last search has to tell the user, in order (tables that could
    // not be opened); cleared by the next search.
    QStringList messages() const { return m_messages; }
    // Why links of the last search show fewer rows than asked for: pairs
    // that fit neither way round, links that cannot be followed (shown once
    // per search as a warning).
    QStringList linkProblems() const { return m_linkProblems; }

    // Closes the grid's data set (another source table, changed conditions).
    void closeMainDataSet();
    bool mainDataSetOpen() const;

    FrxTableInfo &slot(int position) { return *m_slots.at(size_t(position)); }
    const FrxTableInfo &slot(int position) const { return *m_slots.at(size_t(position)); }

    // CompanyInfo and Misc: every row of the two host tables, opened once
    // (a missing table gives an empty data set and an Errors.log entry).
    void openFixedDataSets();
    // Opens them unless they were opened before.
    void ensureFixedDataSets();
    RowSetDataSet *companyInfo() const;
    RowSetDataSet *misc() const;
    // Every data set a layout may name: the search's, CompanyInfo and Misc.
    QList<DataSet *> allDataSets() const;

    // Slot open: a new descriptor for the position, opened with the order
    // text and condition list (null for none); the slot's report data set
    // publishes the result under the table name or "CustomSQL". Shows
    // "Unable to open table: " + the error on failure and returns null.
    Query *openSlot(int position, const QString &orderText, const class ConditionList *conditions,
                    int firstRows = 0);

private:
    bool fillParameters(ReportDefinition &definition, FrxTableInfo &slot);
    void openLinkedTables(const ReportDefinition &definition);
    std::unique_ptr<TblDesc> openFixed(const QString &tableName, RowSetDataSet *dataSet);

    DSN *m_dsn;
    QString m_hostParams;
    ReportPrompter *m_prompter = nullptr;
    bool m_activate = true;
    int m_firstRows = 0;
    bool m_cancelled = false;
    std::array<std::unique_ptr<FrxTableInfo>, SlotCount> m_slots;
    QList<RowSetDataSet *> m_published;
    QStringList m_statements;
    QString m_errorString;
    QStringList m_messages;
    QStringList m_linkProblems;
    int m_mainPosition = -1;
    std::unique_ptr<TblDesc> m_companyInfoDesc;
    std::unique_ptr<TblDesc> m_miscDesc;
    std::unique_ptr<RowSetDataSet> m_companyInfo;
    std::unique_ptr<RowSetDataSet> m_misc;
};

} // namespace Zemv
