/*
 * Checks whether the engine can run reports, turns a report name into its definition file name
 * within the session's reports folder, and runs a saved report into a file with no window.
 * runReportToFile hands the host parameters to an AnswerPrompter, attaches it to a ReportRunner
 * and runs it. It then maps the runner's outcome to a ZEMV_ code, stores the joined reasons in
 * LastError, and logs every failure except the host's own argument mistakes.
 */
#include "headlessrun.h"

#include "application.h"
#include "lasterror.h"
#include "zemvengine.h"

#include "client/answerprompter.h"
#include "client/reportrunner.h"
#include "core/commatext.h"
#include "core/session.h"
#include "core/reportpaths.h"

#include <QFileInfo>

namespace Zemv {

int engineReadiness(const TZemvEngine &engine)
{
    // The status is checked first, so a failed initialisation answers with its own code even when
    // there is no data source either.
    if (engine.status() != 0)
        return engine.status();
    if (!engine.dataSource())
        return ZEMV_ERR_NOT_INITIALISED;
    return 0;
}

QString notReadyReason(const TZemvEngine &engine)
{
    if (engine.status() != 0)
        return QStringLiteral("The library failed to initialise.");
    if (!engine.dataSource())
        return QStringLiteral("The library has no data source (Zemv_Init).");
    return {};
}

Result<QString> reportFileName(const Session &session, const QString &reportName)
{
    // A name of only spaces is refused like an empty one.
    if (reportName.trimmed().isEmpty())
        return Failure(QStringLiteral("No report name given."));
    // Example: "Sales" becomes "Sales.rpt"; the resolved path is only checked, and the bare file
    // name is what is returned.
    const QString fileName = reportName + QStringLiteral(".rpt");
    if (const Result<QString> path = ReportPaths(session.reportsFolder()).resolve(fileName); !path)
        return Failure(path.errorString());
    return fileName;
}

int runReportToFile(const Session &session, const QString &reportName, const QString &hostParams,
                    const QString &format, const QString &outFile)
{
    // Fonts and painting need an application object, made here when the host has none.
    ensureGuiApplication();
    // The host parameters, split as comma text, are the only answers any prompt can get.
    AnswerPrompter prompter(CommaText::split(hostParams));
    ReportRunner runner(session);
    runner.setPrompter(&prompter);
    const ReportRunner::RunOutcome outcome = runner.run(reportName, hostParams, format, outFile);
    if (outcome == ReportRunner::Ok)
        return 0;
    QStringList reasons;
    if (!runner.errorString().isEmpty())
        reasons << runner.errorString();
    // The prompter's note about an unanswered prompt is added only on cancellation, on a new line
    // after the runner's reason.
    if (outcome == ReportRunner::Cancelled && !prompter.unansweredMessage().isEmpty())
        reasons << prompter.unansweredMessage();
    const QString error = reasons.join(QLatin1Char('\n'));
    LastError::set(error);
    switch (outcome) {
    case ReportRunner::InvalidName:
    case ReportRunner::InvalidOutput:
        // The host's own mistake: answered, not logged.
        return ZEMV_ERR_ARGUMENT;
    default:
        break;
    }
    // Every remaining failure is logged with the report name as its details.
    session.logs().errorLog(QStringLiteral("Zemv_RunReportToFile()"), error, reportName);
    switch (outcome) {
    case ReportRunner::ReportNotFound:
    case ReportRunner::LayoutFailed:
        return ZEMV_ERR_REPORT;
    case ReportRunner::Cancelled:
    case ReportRunner::SearchFailed:
        return ZEMV_ERR_DATA;
    default:
        // Any outcome not named above answers ZEMV_ERR_EXPORT.
        return ZEMV_ERR_EXPORT;
    }
}

} // namespace Zemv
