/*
 * Wraps one report-engine Report for a report window or an unattended run: viewPath turns a view
 * name into a file path under the reports folder, loadView fills the owned Report from that file,
 * setDataSets hands it the search's data sets, prepare builds pages through ReportPreparer, and
 * the static exportTo writes a prepared report through the export registry. The Report is tied to
 * m_events once, at construction, and the logo is reset before each preparation. Every step
 * reports a failure as a Failure value carrying a readable reason.
 */
#include "reportrender.h"

#include "core/reportpaths.h"
#include "report/export/exportregistry.h"
#include "report/export/reportexporter.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/preparation/reportpreparer.h"

#include <QFileInfo>

namespace Zemv {

ReportRender::ReportRender() : m_report(std::make_unique<Report>())
{
    // m_events is a member, so the address handed to the Report stays valid for the Report's whole
    // life.
    m_report->setEvents(&m_events);
}

ReportRender::~ReportRender()
{
    // The data sets are not owned by the Report, so they are dropped from it before it is
    // destroyed.
    m_report->clearDataSets();
}

Result<QString> ReportRender::viewPath(const QString &viewName) const
{
    if (viewName.isEmpty())
        return Failure(QStringLiteral("The report has no view."));
    // The view name is one line of the report's definition file: a line
    // break would end it there and start keys of its own.
    if (viewName.contains(u'\n') || viewName.contains(u'\r'))
        return Failure(QStringLiteral("The view name \"%1\" contains a line break")
                           .arg(QString(viewName).replace(u'\n', u' ').replace(u'\r', u' ')));
    // Both forms are relative to the reports folder: Sched\Daily.fr3 and \Shared\Weekly.fr3.
    QString name = viewName;
    // Any number of leading backslashes are stripped, so "\\Shared\Weekly.fr3" becomes
    // "Shared\Weekly.fr3", the same form as "Sched\Daily.fr3".
    while (name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    // Whatever ReportPaths decides, a path or a refusal, is returned unchanged.
    return ReportPaths(m_reportsFolder).resolve(name);
}

void ReportRender::clearLayout()
{
    m_report->clear();
}

Status ReportRender::loadView(const QString &viewName)
{
    // Clearing first is what makes a failed load leave an empty layout.
    m_report->clear();
    const Result<QString> resolved = viewPath(viewName);
    if (!resolved)
        return Failure(resolved.errorString());
    const QString &path = resolved.value();
    if (!QFileInfo(path).isFile()) {
        // The attempted path is kept on the empty report even though nothing was loaded.
        m_report->setFileName(path);
        return Failure(QStringLiteral("The layout file %1 does not exist.").arg(path));
    }
    if (!m_report->load(path)) {
        m_report->setFileName(path);
        return Failure(m_report->errorString());
    }
    return {};
}

Status ReportRender::canLoadView(const QString &viewName) const
{
    const Result<QString> resolved = viewPath(viewName);
    if (!resolved)
        return Failure(resolved.errorString());
    const QString &path = resolved.value();
    if (!QFileInfo(path).isFile())
        return Failure(QStringLiteral("The layout file %1 does not exist.").arg(path));
    // A separate Report takes the trial load, so the layout in m_report stays as it was and the
    // method can stay const.
    Report probe;
    if (!probe.load(path))
        return Failure(probe.errorString());
    return {};
}

void ReportRender::setDataSets(const QList<DataSet *> &dataSets)
{
    // Clearing before adding means that repeated calls replace the list instead of appending
    // duplicates.
    m_report->clearDataSets();
    for (DataSet *set : dataSets)
        m_report->addDataSet(set);
}

void ReportRender::clearDataSets()
{
    m_report->clearDataSets();
}

Status ReportRender::prepare(PreparedReport *out)
{
    // Reset on every call, so each preparation loads the logo anew.
    m_events.resetLogo();
    ReportPreparer preparer(m_report.get());
    if (!preparer.prepare(out))
        return Failure(preparer.errorString());
    return {};
}

Result<QString> ReportRender::exportTo(const PreparedReport &prepared, const QString &formatName,
                                       const QString &fileName, const QString &defaultFolder)
{
    std::unique_ptr<ReportExporter> exporter = ExportRegistry::create(formatName);
    if (!exporter)
        return Failure(QStringLiteral("Unknown export format \"%1\" (known: %2)")
                         .arg(formatName, ExportRegistry::formatNames().join(QStringLiteral(", "))));
    exporter->setDefaultFolder(defaultFolder);
    exporter->setFileName(fileName);
    if (!exporter->exportReport(prepared))
        return Failure(exporter->errorString());
    // value(0) yields an empty path when the exporter reports success without listing a file.
    return exporter->writtenFiles().value(0);
}

} // namespace Zemv
