#include "reportrender.h"

#include "core/reportpaths.h"
#include "report/export/exportregistry.h"
#include "report/export/reportexporter.h"
#include "report/preparedreport.h"
#include "report/report.h"
#include "report/reportpreparer.h"

#include <QFileInfo>

namespace Zemv {

ReportRender::ReportRender() : m_report(std::make_unique<Report>())
{
    m_report->setEvents(&m_events);
}

ReportRender::~ReportRender()
{
    m_report->clearDataSets();
}

QString ReportRender::viewPath(const QString &viewName, QString *error) const
{
    if (viewName.isEmpty()) {
        if (error)
            *error = QStringLiteral("The report has no view.");
        return {};
    }
    // Both forms are relative to the reports folder: Sched\Daily.fr3 and \Shared\Weekly.fr3.
    QString name = viewName;
    while (name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    return ReportPaths(m_reportsFolder).resolve(name, error);
}

void ReportRender::clearLayout()
{
    m_report->clear();
}

bool ReportRender::loadView(const QString &viewName, QString *error)
{
    m_report->clear();
    const QString path = viewPath(viewName, error);
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("The layout file %1 does not exist.").arg(path);
        m_report->setFileName(path);
        return false;
    }
    if (!m_report->load(path)) {
        if (error)
            *error = m_report->errorString();
        m_report->setFileName(path);
        return false;
    }
    return true;
}

bool ReportRender::canLoadView(const QString &viewName, QString *error) const
{
    const QString path = viewPath(viewName, error);
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("The layout file %1 does not exist.").arg(path);
        return false;
    }
    Report probe;
    if (!probe.load(path)) {
        if (error)
            *error = probe.errorString();
        return false;
    }
    return true;
}

void ReportRender::setDataSets(const QList<DataSet *> &dataSets)
{
    m_report->clearDataSets();
    for (DataSet *set : dataSets)
        m_report->addDataSet(set);
}

void ReportRender::clearDataSets()
{
    m_report->clearDataSets();
}

bool ReportRender::prepare(PreparedReport *out, QString *error)
{
    m_events.resetLogo();
    ReportPreparer preparer(m_report.get());
    if (!preparer.prepare(out)) {
        if (error)
            *error = preparer.errorString();
        return false;
    }
    return true;
}

bool ReportRender::exportTo(const PreparedReport &prepared, const QString &formatName, const QString &fileName,
                            const QString &defaultFolder, QString *error, QString *writtenPath)
{
    std::unique_ptr<ReportExporter> exporter = ExportRegistry::create(formatName);
    if (!exporter) {
        if (error)
            *error = QStringLiteral("Unknown export format \"%1\" (known: %2)")
                         .arg(formatName, ExportRegistry::formatNames().join(QStringLiteral(", ")));
        return false;
    }
    exporter->setDefaultFolder(defaultFolder);
    exporter->setFileName(fileName);
    if (!exporter->exportReport(prepared)) {
        if (error)
            *error = exporter->errorString();
        return false;
    }
    if (writtenPath)
        *writtenPath = exporter->writtenFiles().value(0);
    return true;
}

} // namespace Zemv
