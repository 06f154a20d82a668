#include "headlessrun.h"

#include "application.h"
#include "lasterror.h"
#include "zemvengine.h"

#include "client/answerprompter.h"
#include "client/exportformat.h"
#include "client/reportrunner.h"
#include "core/commatext.h"
#include "core/logs.h"
#include "core/reportpaths.h"

#include <QFileInfo>

namespace Zemv {

int engineReadiness(const TZemvEngine &engine)
{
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

Result<QString> reportFileName(const TZemvEngine &engine, const QString &reportName)
{
    if (reportName.trimmed().isEmpty())
        return Failure(QStringLiteral("No report name given."));
    const QString fileName = reportName + QStringLiteral(".rpt");
    if (const Result<QString> path = ReportPaths(engine.reportsFolder()).resolve(fileName); !path)
        return Failure(path.errorString());
    return fileName;
}

int runReportToFile(TZemvEngine &engine, const QString &reportName, const QString &hostParams,
                    const QString &format, const QString &outFile)
{
    QString error;
    const auto failed = [&error](int code) {
        LastError::set(error);
        return code;
    };
    if (const int rc = engineReadiness(engine)) {
        error = notReadyReason(engine);
        return failed(rc);
    }
    if (const Result<QString> fileName = reportFileName(engine, reportName); !fileName) {
        error = fileName.errorString();
        return failed(ZEMV_ERR_ARGUMENT);
    }
    if (outFile.trimmed().isEmpty()) {
        error = QStringLiteral("No output file given.");
        return failed(ZEMV_ERR_ARGUMENT);
    }
    ExportFormat chosen;
    if (!chosen.choose(format, outFile)) {
        error = chosen.errorString();
        return failed(ZEMV_ERR_ARGUMENT);
    }
    ensureGuiApplication();

    AnswerPrompter prompter(CommaText::split(hostParams));
    ReportRunner runner(engine.dataSource(), engine.baseFolder());
    runner.setPrompter(&prompter);
    const ReportRunner::Status status =
        runner.run(reportName, hostParams, chosen.name(), outFile); // relative: under the exports folder
    if (status == ReportRunner::Ok)
        return 0;
    QStringList reasons;
    if (!runner.errorString().isEmpty())
        reasons << runner.errorString();
    if (status == ReportRunner::Cancelled && !prompter.unansweredMessage().isEmpty())
        reasons << prompter.unansweredMessage();
    error = reasons.join(QLatin1Char('\n'));
    Logs::errorLog(QStringLiteral("Zemv_RunReportToFile()"), error, reportName);
    switch (status) {
    case ReportRunner::ReportNotFound:
    case ReportRunner::LayoutFailed:
        return failed(ZEMV_ERR_REPORT);
    case ReportRunner::Cancelled:
    case ReportRunner::SearchFailed:
        return failed(ZEMV_ERR_DATA);
    default:
        return failed(ZEMV_ERR_EXPORT);
    }
}

} // namespace Zemv
