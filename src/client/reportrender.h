#pragma once

#include "clientreportevents.h"

#include <QList>
#include <QString>
#include <memory>

#include "core/result.h"

namespace Zemv {

class DataSet;
class PreparedReport;
class Report;
class SQLInfo;

// The report engine side of a report window or an unattended run: loads the
// view layout (resolved under the reports folder; names that would leave it
// are refused), hands it the search's data sets, supplies "CompanyLogo" and
// the ZemvParam variables, prepares the pages and exports them.
class ReportRender
{
public:
    ReportRender();
    ~ReportRender();
    ReportRender(const ReportRender &) = delete;
    ReportRender &operator=(const ReportRender &) = delete;

    QString reportsFolder() const { return m_reportsFolder; }
    void setReportsFolder(const QString &folder) { m_reportsFolder = folder; }
    QString baseFolder() const { return m_events.baseFolder(); }
    void setBaseFolder(const QString &folder) { m_events.setBaseFolder(folder); }
    void setSqlInfo(const SQLInfo *info) { m_events.setSqlInfo(info); }

    Report &report() { return *m_report; }
    ClientReportEvents &events() { return m_events; }

    // reports folder + "\" + view name as a path, or why the name is refused.
    Result<QString> viewPath(const QString &viewName) const;
    // Clears the layout and loads the view. On failure the layout is empty.
    Status loadView(const QString &viewName);
    // Whether the engine can load the view at all (run mode's check), without
    // touching the loaded layout.
    Status canLoadView(const QString &viewName) const;
    void clearLayout();

    // Replaces the report's list of data sets (not owned).
    void setDataSets(const QList<DataSet *> &dataSets);
    void clearDataSets();

    // Prepares the loaded layout with the data sets; the logo is loaded anew.
    Status prepare(PreparedReport *out);

    // Exports a prepared report in one format ("PDF", "html", ...) to a file;
    // a relative file name goes under defaultFolder. The result is the path
    // of the (first) file written.
    static Result<QString> exportTo(const PreparedReport &prepared, const QString &formatName,
                                    const QString &fileName, const QString &defaultFolder);

private:
    QString m_reportsFolder;
    std::unique_ptr<Report> m_report;
    ClientReportEvents m_events;
};

} // namespace Zemv
