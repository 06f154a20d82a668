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

#include <QDir>
#include <QFileInfo>

namespace Zemv {

ReportRunner::ReportRunner(DSN *dataSource, const QString &baseFolder)
    : m_dsn(dataSource), m_baseFolder(baseFolder)
{
}

ReportRunner::Status ReportRunner::fail(Status status, const QString &error)
{
    m_error = error;
    return status;
}

void ReportRunner::progress(const QString &text) const
{
    if (m_progress)
        m_progress(text);
}

std::unique_ptr<ReportClient> ReportRunner::openReport(const QString &reportName, const QString &hostParams)
{
    auto client = std::make_unique<ReportClient>(m_dsn, m_baseFolder, reportName + QStringLiteral(".rpt"));
    const Result<QString> path = client->definitionPath();
    if (!path) {
        fail(ReportNotFound, QStringLiteral("Invalid report name \"%1\": %2").arg(reportName, path.errorString()));
        return nullptr;
    }
    // A window opens a missing report as a new, empty one; a run without a
    // window would then search the first table of the list, which nobody asked for.
    if (!QFileInfo(path.value()).isFile()) {
        fail(ReportNotFound, QStringLiteral("Report \"%1\" not found (no file %2)").arg(reportName, path.value()));
        return nullptr;
    }
    if (const Zemv::Status loaded = client->load(); !loaded) {
        fail(ReportNotFound, loaded.errorString());
        return nullptr;
    }
    client->setHostParams(hostParams);
    client->search().setPrompter(m_prompter);
    return client;
}

ReportRunner::Status ReportRunner::statements(const QString &reportName, const QString &hostParams, QStringList *out)
{
    out->clear();
    m_error.clear();
    const std::unique_ptr<ReportClient> client = openReport(reportName, hostParams);
    if (!client)
        return ReportNotFound;
    client->search().setActivate(false);
    if (const ReportSearch::Result searched = client->runSearch(); searched != ReportSearch::Done)
        return fail(searched == ReportSearch::Cancelled ? Cancelled : SearchFailed,
                    client->search().stopReason(searched));
    *out = client->search().statements();
    return Ok;
}

ReportRunner::Status ReportRunner::run(const QString &reportName, const QString &hostParams,
                                       const QString &formatName, const QString &outputFile)
{
    m_error.clear();
    m_pageCount = 0;
    m_writtenFile.clear();

    ExportFormat chosen;
    if (!chosen.choose(formatName, outputFile))
        return fail(OutputFailed, chosen.errorString());
    const QString format = chosen.name();
    if (outputFile.isEmpty())
        return fail(OutputFailed, QStringLiteral("No output file was given."));

    const std::unique_ptr<ReportClient> client = openReport(reportName, hostParams);
    if (!client)
        return ReportNotFound;
    if (!client->hasSelection())
        return fail(SearchFailed, QStringLiteral("The report selects no source table."));
    const QString viewName = client->definition().viewName();
    if (viewName.isEmpty())
        return fail(LayoutFailed, QStringLiteral("The report \"%1\" has no view.").arg(reportName));

    const int position = client->definition().tableNumber();
    progress(QStringLiteral("searching %1").arg(client->sourceTables().value(position)));
    if (const ReportSearch::Result searched = client->runSearch(); searched != ReportSearch::Done)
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
    client->search().ensureFixedDataSets();
    render.setDataSets(client->search().allDataSets());
    // Every format is prepared straight into its file: pages are written (or
    // set aside on disk) as they are finished, so memory stays flat for
    // reports of any length. A relative file name goes into the exports
    // folder, as the window's exports do, and cannot leave it.
    std::unique_ptr<ReportExporter> exporter = ExportRegistry::create(format);
    if (!exporter)
        return fail(OutputFailed, QStringLiteral("Unknown export format \"%1\" (known: %2)")
                                      .arg(format, ExportRegistry::formatNames().join(QStringLiteral(", "))));
    const QString folder = ExportNaming::exportsFolder(m_baseFolder);
    if (!outputFile.startsWith(u'/')) {
        if (const Zemv::Status made = ExportNaming::ensureExportsFolder(m_baseFolder); !made)
            return fail(OutputFailed, made.errorString());
    }
    const Result<QString> target = ExportPath::resolve(folder, outputFile);
    if (!target)
        return fail(OutputFailed, ExportNaming::failedMessage(format) + QLatin1Char(' ') + target.errorString());
    ExportPath::protectSources(m_dsn, m_baseFolder, client->reportsFolder());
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
