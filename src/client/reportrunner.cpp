#include "reportrunner.h"

#include "exportformat.h"

#include "exportnaming.h"
#include "exportpath.h"
#include "rowsetdataset.h"
#include "reportclient.h"
#include "sourcetables.h"

#include "core/reportpaths.h"
#include "data/dsn.h"
#include "report/export/exportregistry.h"
#include "report/export/reportexporter.h"
#include "report/model/report.h"
#include "report/preparation/preparedreport.h"
#include "report/script/dialogpages.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv {

namespace {

// The one notion of a relative output name: anything that is not an
// absolute path of this system (a Windows name such as "C:\x.pdf" included)
// belongs under the exports folder.
bool isRelativeOutput(const QString &outputFile)
{
    return QFileInfo(outputFile).isRelative();
}

} // namespace

ReportRunner::ReportRunner(const Session &session) : m_session(session) {}

ReportRunner::RunOutcome ReportRunner::fail(RunOutcome outcome, const QString &error)
{
    m_error = error;
    return outcome;
}

void ReportRunner::progress(const QString &text) const
{
    if (m_progress)
        m_progress(text);
}

ReportRunner::OpenedReport ReportRunner::openReport(const QString &reportName, const QString &hostParams)
{
    if (reportName.trimmed().isEmpty())
        return {fail(InvalidName, QStringLiteral("No report name given.")), nullptr};
    auto client = std::make_unique<ReportClient>(m_session, reportName + QStringLiteral(".rpt"));
    const Result<QString> path = client->definitionPath();
    if (!path)
        return {fail(InvalidName, QStringLiteral("Invalid report name \"%1\": %2").arg(reportName, path.errorString())),
                nullptr};
    // A window opens a missing report as a new, empty one; a run without a
    // window would then search the first table of the list, which nobody asked for.
    if (!QFileInfo(path.value()).isFile())
        return {fail(ReportNotFound, QStringLiteral("Report \"%1\" not found (no file %2)").arg(reportName, path.value())),
                nullptr};
    if (const Zemv::Status loaded = client->load(); !loaded)
        return {fail(ReportNotFound, loaded.errorString()), nullptr};
    client->setHostParams(hostParams);
    client->search().setPrompter(m_prompter);
    return {Ok, std::move(client)};
}

ReportRunner::RunOutcome ReportRunner::statements(const QString &reportName, const QString &hostParams,
                                                  QStringList *out)
{
    out->clear();
    m_error.clear();
    const OpenedReport opened = openReport(reportName, hostParams);
    if (!opened.client)
        return opened.outcome;
    ReportClient *client = opened.client.get();
    client->search().setActivate(false);
    if (const ReportSearch::SearchOutcome searched = client->runSearch(); searched != ReportSearch::Done)
        return fail(searched == ReportSearch::Cancelled ? Cancelled : SearchFailed,
                    client->search().stopReason(searched));
    *out = client->search().statements();
    return Ok;
}

ReportRunner::RunOutcome ReportRunner::run(const QString &reportName, const QString &hostParams,
                                           const QString &formatName, const QString &outputFile)
{
    m_error.clear();
    m_pageCount = 0;
    m_writtenFile.clear();

    // What was asked is checked before anything is read or written: the
    // output and its format here, the name when the report opens.
    if (outputFile.trimmed().isEmpty())
        return fail(InvalidOutput, QStringLiteral("No output file given."));
    const Result<QString> chosen = ExportFormat::choose(formatName, outputFile);
    if (!chosen)
        return fail(InvalidOutput, chosen.errorString());
    const QString format = chosen.value();

    const OpenedReport opened = openReport(reportName, hostParams);
    if (!opened.client)
        return opened.outcome;
    ReportClient *client = opened.client.get();
    if (!client->hasSelection())
        return fail(SearchFailed, QStringLiteral("The report selects no source table."));
    const QString viewName = client->definition().viewName();
    if (viewName.isEmpty())
        return fail(LayoutFailed, QStringLiteral("The report \"%1\" has no view.").arg(reportName));

    const int position = client->definition().tableNumber();
    progress(QStringLiteral("searching %1").arg(client->sourceTables().value(position)));
    if (const ReportSearch::SearchOutcome searched = client->runSearch(); searched != ReportSearch::Done)
        return fail(searched == ReportSearch::Cancelled ? Cancelled : SearchFailed,
                    client->search().stopReason(searched, QStringLiteral("Unable to open table: ")));
    if (const RowSetDataSet *main = client->search().mainDataSet())
        progress(QStringLiteral("%1 rows").arg(main->visibleRows().size()));
    // Nobody sees the window's warning here; say why linked rows are missing.
    for (const QString &problem : client->search().linkProblems())
        progress(QStringLiteral("warning: ") + problem);

    ReportRender &render = client->render();
    if (const Zemv::Status loaded = render.loadView(viewName); !loaded)
        return fail(LayoutFailed, QStringLiteral("Unable to load report: %1 (%2)")
                                      .arg(render.viewPath(viewName).valueOr(viewName), loaded.errorString()));
    if (const Zemv::Status given = DialogPages::setValues(render.report(), m_dialogValues); !given)
        return fail(LayoutFailed, given.errorString());
    client->search().ensureFixedDataSets();
    render.setDataSets(client->search().allDataSets());
    // Every format is prepared straight into its file: pages are written (or
    // set aside on disk) as they are finished, so memory stays flat for
    // reports of any length.
    std::unique_ptr<ReportExporter> exporter = ExportRegistry::create(format);
    if (!exporter)
        return fail(OutputFailed, QStringLiteral("Unknown export format \"%1\" (known: %2)")
                                      .arg(format, ExportRegistry::formatNames().join(QStringLiteral(", "))));

    // Where the file goes, decided once for every format.
    const QString baseFolder = m_session.baseFolder();
    const QString folder = ExportNaming::exportsFolder(baseFolder);
    if (isRelativeOutput(outputFile)) {
        if (const Zemv::Status made = ExportNaming::ensureExportsFolder(baseFolder); !made)
            return fail(OutputFailed, made.errorString());
    }
    const Result<QString> target = ExportPath::resolve(folder, outputFile);
    if (!target)
        return fail(OutputFailed, ExportNaming::failedMessage(format) + QLatin1Char(' ') + target.errorString());

    const RowSetDataSet *main = client->search().mainDataSet();
    const qint64 totalRows = main ? qint64(main->visibleRows().size()) : 0;
    render.events().resetLogo();
    exporter->setDefaultFolder(folder);
    // The rows are all in memory by now: the preparation reads them in a
    // worker thread while this one writes, as `render` does.
    exporter->setThreaded(!qEnvironmentVariableIsSet("ZEMV_NO_PIPELINE"));
    ReportExporter::StreamProgress live;
    if (m_pageProgress)
        live = [this, totalRows](const PageStreamProgress &p) { m_pageProgress(p, totalRows); };
    if (!exporter->exportStreamed(render.report(), target.value(), live)) {
        if (exporter->preparationFailed())
            return fail(PrepareFailed, exporter->errorString());
        return fail(OutputFailed, ExportNaming::failedMessage(format) + QLatin1Char(' ') + exporter->errorString());
    }
    m_pageCount = exporter->pageCount();
    m_writtenFile = exporter->writtenFiles().value(0);
    progress(QStringLiteral("%1 pages").arg(m_pageCount));
    progress(QStringLiteral("written %1").arg(m_writtenFile));
    return Ok;
}

} // namespace Zemv
