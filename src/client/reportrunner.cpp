#include "reportrunner.h"

#include "exportformat.h"
#include "report/export/pdfexporter.h"

#include "exportnaming.h"
#include "exportpath.h"
#include "rowsetdataset.h"
#include "reportclient.h"
#include "sourcetables.h"

#include "core/reportpaths.h"
#include "data/dsn.h"
#include "report/export/exportregistry.h"
#include "report/export/reportexporter.h"
#include "report/preparation/preparedreport.h"
#include "report/script/dialogpages.h"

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
    if (const Zemv::Status given = DialogPages::setValues(render.report(), m_dialogValues); !given)
        return fail(LayoutFailed, given.errorString());
    client->search().ensureFixedDataSets();
    render.setDataSets(client->search().allDataSets());
    // PDF goes straight into its file page by page: memory stays flat for
    // reports of any length.
    if (format.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
        if (QFileInfo(outputFile).isRelative()) {
            if (const Zemv::Status made = ExportNaming::ensureExportsFolder(m_baseFolder); !made)
                return fail(OutputFailed, made.errorString());
        }
        const RowSetDataSet *main = client->search().mainDataSet();
        const qint64 totalRows = main ? qint64(main->visibleRows().size()) : 0;
        render.events().resetLogo();
        PdfExporter pdf;
        pdf.setDefaultFolder(ExportNaming::exportsFolder(m_baseFolder));
        pdf.setFileName(outputFile);
        std::function<void(const PdfStreamProgress &)> live;
        if (m_pageProgress)
            live = [this, totalRows](const PdfStreamProgress &p) { m_pageProgress(p, totalRows); };
        if (!pdf.exportStreamed(render.report(), {}, live)) {
            if (pdf.preparationFailed())
                return fail(PrepareFailed, pdf.errorString());
            return fail(OutputFailed, ExportNaming::failedMessage(format) + QLatin1Char(' ') + pdf.errorString());
        }
        m_pageCount = pdf.pageCount();
        m_writtenFile = pdf.writtenFiles().value(0);
        progress(QStringLiteral("%1 pages").arg(m_pageCount));
        progress(QStringLiteral("written %1").arg(m_writtenFile));
        return Ok;
    }
    PreparedReport prepared;
    if (const Zemv::Status ready = render.prepare(&prepared); !ready)
        return fail(PrepareFailed, ready.errorString());
    m_pageCount = prepared.pageCount();
    progress(QStringLiteral("%1 pages").arg(m_pageCount));

    // A relative file name goes into the exports folder, as the window's
    // exports do, and cannot leave it.
    const QString folder = ExportNaming::exportsFolder(m_baseFolder);
    if (!outputFile.startsWith(u'/')) {
        if (const Zemv::Status made = ExportNaming::ensureExportsFolder(m_baseFolder); !made)
            return fail(OutputFailed, made.errorString());
    }
    const Result<QString> target = ExportPath::resolve(folder, outputFile);
    if (!target)
        return fail(OutputFailed, target.errorString());
    ExportPath::protectSources(m_dsn, m_baseFolder, client->reportsFolder());
    const Result<QString> written = ReportRender::exportTo(prepared, format, target.value(), folder);
    if (!written)
        return fail(OutputFailed, ExportNaming::failedMessage(format) + QLatin1Char(' ') + written.errorString());
    m_writtenFile = written.value();
    progress(QStringLiteral("written %1").arg(m_writtenFile));
    return Ok;
}

} // namespace Zemv
