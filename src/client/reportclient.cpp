/*
 * Ties one report window's definition, search and render together without widgets. The constructor
 * wires the render to the session folders and the definition's SQL info, and registers the
 * session's source files as protected outputs. load reads the definition and copies the link
 * select lists into the search slots; save writes it and copies the slot field lists back into the
 * links. runMode picks grid, view or missing view, and prepareView searches if needed, completes
 * the fetch, loads the view and hands the render every data set.
 */
#include "reportclient.h"

#include "exportpath.h"
#include "sourcetables.h"

#include "core/commatext.h"
#include "core/reportpaths.h"
#include "data/dsn.h"
#include "data/joinedtables.h"
#include "report/model/report.h"

#include <QFileInfo>

namespace Zemv {

ReportClient::ReportClient(const Session &session, const QString &reportFileName)
    : m_session(session),
      m_reportFileName(reportFileName),
      m_definition(session.dataSource()->tableList()),
      m_search(session.dataSource())
{
    m_render.setReportsFolder(m_session.reportsFolder());
    m_render.setBaseFolder(m_session.baseFolder());
    // The render keeps a pointer into m_definition, which is declared before m_render and so is
    // destroyed after it.
    m_render.setSqlInfo(&m_definition.sqlInfo());
    // Dates and numbers of every output of this client (window, file, mail).
    m_render.report().setFormatLocale(m_session.locale());
    // Every way a report leaves the process (a run into a file, the window's
    // export, a mail attachment, any format) starts from a client: none of
    // them may replace the files the session itself works from.
    ExportPath::protectSources(m_session.dataSource(), m_session.baseFolder(), m_session.reportsFolder());
}

ReportClient::~ReportClient()
{
    // The render drops its data-set pointers before any member is destroyed.
    m_render.clearDataSets();
}

QString ReportClient::caption() const
{
    return QStringLiteral("Report: ") + m_reportFileName;
}

Result<QString> ReportClient::definitionPath() const
{
    return ReportPaths(reportsFolder()).resolve(m_reportFileName);
}

bool ReportClient::definitionExists() const
{
    const Result<QString> path = definitionPath();
    // A refused name counts as not existing, and so does a folder at that path.
    return path && QFileInfo(path.value()).isFile();
}

QStringList ReportClient::sourceTables() const
{
    return SourceTables::entries(dataSource()->tableList());
}

int ReportClient::customQueryPosition() const
{
    return SourceTables::customQueryPosition(dataSource()->tableList());
}

bool ReportClient::hasSelection() const
{
    return SourceTables::isValidPosition(dataSource()->tableList(), m_definition.tableNumber());
}

bool ReportClient::isCustomQuerySelected() const
{
    return m_definition.tableNumber() == customQueryPosition();
}

void ReportClient::selectSourceTable(int position)
{
    m_definition.setModified(true);
    // An out-of-range position becomes NoTable rather than being kept, so hasSelection() then
    // reports false.
    m_definition.setTableNumber(SourceTables::isValidPosition(dataSource()->tableList(), position)
                                    ? position
                                    : ReportDefinition::NoTable);
    m_definition.setConditions(QString());
    m_definition.setOrder(QString());
    m_definition.setViewName(QString());
    m_render.clearLayout();
    // Closing the main data set makes the next ensureSearched() search again with the new table.
    m_search.closeMainDataSet();
}

Status ReportClient::load()
{
    const Result<QString> path = definitionPath();
    if (!path)
        return Failure(path.errorString());
    if (Status read = m_definition.load(path.value()); !read)
        return read;
    // A stored position that the current table list no longer has falls back to NoTable.
    if (!hasSelection())
        m_definition.setTableNumber(ReportDefinition::NoTable);
    linksChanged();
    // Cleared after the fix-ups above, so a freshly loaded report counts as unchanged.
    m_definition.setModified(false);
    return {};
}

void ReportClient::linksChanged()
{
    const JoinedTables &links = m_definition.links();
    for (int i = 0; i < links.count(); ++i) {
        const JoinedTable *link = links.at(i);
        const int position = link->tableNumber();
        // Links whose table number is outside 0..MaxTables-1 are skipped, since slot() is indexed
        // by that position.
        if (position >= 0 && position < TableList::MaxTables)
            m_search.slot(position).setFieldList(CommaText::split(link->selectText()));
    }
}

Status ReportClient::save()
{
    const Result<QString> path = definitionPath();
    if (!path)
        return Failure(path.errorString());
    if (Status written = m_definition.save(path.value()); !written)
        return written;
    JoinedTables &links = m_definition.links();
    for (int i = 0; i < links.count(); ++i) {
        JoinedTable *link = links.at(i);
        const int position = link->tableNumber();
        // Only the in-memory links change here; the definition's save above does not write links.
        if (position >= 0 && position < TableList::MaxTables)
            link->setSelectFields(CommaText::join(m_search.slot(position).fieldList()));
    }
    return {};
}

ReportSearch::SearchOutcome ReportClient::runSearch()
{
    m_lastSearch = m_search.search(m_definition);
    return m_lastSearch;
}

ReportSearch::SearchOutcome ReportClient::ensureSearched()
{
    if (m_search.mainDataSetOpen())
        return ReportSearch::Done;
    return runSearch();
}

ReportClient::RunModeResult ReportClient::runMode()
{
    m_runModeMessage.clear();
    if (m_definition.viewName().isEmpty()) {
        // With no view, the grid shows this search; its outcome stays in m_lastSearch for
        // lastSearchResult().
        runSearch();
        return ShowGrid;
    }
    if (!m_render.canLoadView(m_definition.viewName())) {
        QString path = m_render.viewPath(m_definition.viewName()).valueOr({});
        if (path.isEmpty())
            path = reportsFolder() + QLatin1Char('\\') + m_definition.viewName();
        m_runModeMessage = QStringLiteral("Unable to load report: ") + path;
        return ViewMissing;
    }
    return ShowView;
}

Status ReportClient::prepareView(PreparedReport *out, bool strict)
{
    const ReportSearch::SearchOutcome searched = ensureSearched();
    if (searched != ReportSearch::Done)
        return Failure(searched == ReportSearch::NoTable ? QStringLiteral("No source table is selected.")
                                                         : m_search.errorString());
    // A grid may still be reading its rows: the report covers all of them.
    if (Status complete = m_search.completeMainFetch(); !complete)
        return complete;
    if (Status loaded = m_render.loadView(m_definition.viewName()); !loaded && strict)
        return loaded;
    // The fixed data sets must exist before allDataSets() is taken, or the render would not
    // receive them.
    m_search.ensureFixedDataSets();
    m_render.setDataSets(m_search.allDataSets());
    return m_render.prepare(out);
}

void ReportClient::clearView()
{
    m_definition.setViewName(QString());
    m_render.clearLayout();
    m_render.clearDataSets();
    m_definition.setModified(true);
}

} // namespace Zemv
