#pragma once

#include "reportdefinition.h"
#include "reportrender.h"
#include "reportsearch.h"
#include "core/result.h"
#include "core/session.h"

#include <QString>
#include <QStringList>

namespace Zemv {

class DSN;
class PreparedReport;

// The widget-free core of a report window: its definition, its search with
// the slots, and its report engine side, with the rules that need no widget
// (loading and saving with the link field lists, the source-table list and
// its change, the run-mode sequence, preparing the view for print, export
// or an unattended run). The window maps its controls onto this class.
class ReportClient
{
public:
    // reportFileName: relative to the session's reports folder, name + ".rpt".
    // The session's data source must be set.
    ReportClient(const Session &session, const QString &reportFileName);
    ~ReportClient();
    ReportClient(const ReportClient &) = delete;
    ReportClient &operator=(const ReportClient &) = delete;

    const Session &session() const { return m_session; }
    DSN *dataSource() const { return m_session.dataSource(); }
    QString baseFolder() const { return m_session.baseFolder(); }
    QString reportsFolder() const { return m_session.reportsFolder(); }
    QString reportFileName() const { return m_reportFileName; }
    // "Report: " + the report file name.
    QString caption() const;
    // The definition file's path, or why the name is refused.
    Result<QString> definitionPath() const;
    bool definitionExists() const;

    ReportDefinition &definition() { return m_definition; }
    const ReportDefinition &definition() const { return m_definition; }
    ReportSearch &search() { return m_search; }
    ReportRender &render() { return m_render; }

    // --- source tables -------------------------------------------------------
    QStringList sourceTables() const;
    int customQueryPosition() const;
    // A source-table entry is selected: Save, the view panel and Conditions
    // are enabled only then.
    bool hasSelection() const;
    bool isCustomQuerySelected() const;
    // Another entry chosen: conditions, sort order and view name emptied, the
    // layout cleared, the grid's data set closed, the modified flag set.
    void selectSourceTable(int position);

    // --- file ----------------------------------------------------------------
    // Reads the definition (a missing file is an empty one); a TableNumber
    // outside the list selects nothing; the linked tables' slots get the
    // links' select lists as field lists. Clears the modified flag.
    Status load();
    // Writes the definition; afterwards every link's select list is the field
    // list of its linked table's slot (in memory only).
    Status save();
    // After the table links were edited: the linked tables' slots take the
    // links' select lists as field lists.
    void linksChanged();

    // --- running -------------------------------------------------------------
    void setHostParams(const QString &text) { m_search.setHostParams(text); }
    QString hostParams() const { return m_search.hostParams(); }
    // The search with the definition.
    ReportSearch::SearchOutcome runSearch();
    // Searches when the grid has no open data set (View, Print, Export).
    ReportSearch::SearchOutcome ensureSearched();

    enum RunModeResult {
        ShowGrid,     // no view: the search ran (see lastSearchResult())
        ShowView,     // the view loads: show it, then clear the modified flag
        ViewMissing   // "Unable to load report: " + path (runModeMessage())
    };
    // Run mode's decision once the definition is loaded.
    RunModeResult runMode();
    QString runModeMessage() const { return m_runModeMessage; }
    ReportSearch::SearchOutcome lastSearchResult() const { return m_lastSearch; }

    // Search when needed, load the view, hand it the data sets (the search's,
    // CompanyInfo and Misc) and prepare it. A view that does not load is
    // prepared empty unless strict is set (unattended runs), which fails.
    Status prepareView(PreparedReport *out, bool strict);

    // Clear: no view name, no layout, no data sets; modified.
    void clearView();

private:
    Session m_session;
    QString m_reportFileName;
    ReportDefinition m_definition;
    ReportSearch m_search;
    ReportRender m_render;
    ReportSearch::SearchOutcome m_lastSearch = ReportSearch::NoTable;
    QString m_runModeMessage;
};

} // namespace Zemv
