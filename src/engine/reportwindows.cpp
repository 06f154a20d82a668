/*
 * Opens report windows and runs reports into files for the host, over the engine's data source.
 * Each entry point calls readiness() first, then checks the report name through
 * definitionFileName, and only then makes sure the Qt application exists. Windows are modeless and
 * delete themselves when closed; processEvents is the pump that keeps them alive in a host without
 * an event loop. runToFile puts a scripted dialog instance in place for the run and gathers the
 * runner's error, the prompter's unanswered question and the collected dialog messages into the
 * text that lastError() returns.
 */
#include "reportwindows.h"

#include "application.h"
#include "mailhost.h"
#include "zemvengine.h"

#include "client/answerprompter.h"
#include "client/reportrunner.h"
#include "client/ui/reportwindow.h"
#include "core/commatext.h"
#include "core/logs.h"
#include "core/reportpaths.h"
#include "core/userdialogs.h"
#include "report/export/exportregistry.h"

#include <QApplication>
#include <QFileInfo>

#include <cstring>

namespace Zemv {
namespace ReportWindows {

namespace {

// One process-wide reason text: runToFile clears it at its start and fills it on each failure, and
// open never touches it.
QString &lastErrorText()
{
    static QString text;
    return text;
}

// The report's definition file name, or empty when the name is unusable.
QString definitionFileName(const QString &reportName, QString *error)
{
    // A name of only spaces counts as none; the check trims, but the untrimmed name is what
    // becomes the file name.
    if (reportName.trimmed().isEmpty()) {
        *error = QStringLiteral("No report name given.");
        return {};
    }
    // For example "Sales\Monthly" becomes "Sales\Monthly.rpt"; resolve only decides whether that
    // name stays inside the reports folder, and its path is discarded, so the relative name is
    // what gets returned.
    const QString fileName = reportName + QStringLiteral(".rpt");
    if (ReportPaths(TZemvEngine::instance().reportsFolder()).resolve(fileName, error).isEmpty())
        return {};
    return fileName;
}

void copySubject(const QString &text)
{
    ZemvDefaults *block = TZemvEngine::instance().defaults();
    // ReportDefinition::mailSubject already fits the text into the field.
    const QByteArray utf8 = text.toUtf8().left(int(sizeof block->mailSubject) - 1);
    // Zeroing the whole field first means no bytes of a longer earlier subject remain after the
    // new one.
    std::memset(block->mailSubject, 0, sizeof block->mailSubject);
    std::memcpy(block->mailSubject, utf8.constData(), size_t(utf8.size()));
}

} // namespace

int readiness()
{
    TZemvEngine &engine = TZemvEngine::instance();
    // A non-zero engine status wins over a missing data source, and the status itself is returned
    // as the error code.
    if (engine.status() != 0)
        return engine.status();
    if (!engine.dataSource())
        return ZEMV_ERR_NOT_INITIALISED;
    return 0;
}

int open(Mode mode, const QString &reportName, const QString &hostParams)
{
    if (const int rc = readiness())
        return rc;
    QString error;
    const QString fileName = definitionFileName(reportName, &error);
    // A refused name is logged, shown in an error dialog and answered with ZEMV_ERR_ARGUMENT; no
    // window is made.
    if (fileName.isEmpty()) {
        Logs::errorLog(QStringLiteral("Zemv_RunReport()"), error, reportName);
        UserDialogs::instance()->message(error, UserDialogs::Error);
        return ZEMV_ERR_ARGUMENT;
    }
    // The application has to exist before any widget is constructed.
    ensureApplication();
    TZemvEngine &engine = TZemvEngine::instance();
    auto *form = new ReportWindow(engine.dataSource(), engine.baseFolder(), fileName);
    // Nobody refers to a closed report window again: free it and its rows.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The callback is looked up at each drill-down, not when the window is made, so a callback the
    // host registers later is the one called; with none registered the drill-down does nothing.
    form->setDrillDownHandler([](const QString &first, const QString &second, int kind) {
        if (ZemvDrillDownCB cb = TZemvEngine::instance().drillDownCB())
            cb(first.toUtf8().constData(), second.toUtf8().constData(), kind);
    });
    form->setMailHost(&MailHost::defaults, &MailHost::lookUp);
    // The getter reads at most 512 bytes of the defaults block's subject field; the setter writes
    // it back through copySubject.
    form->setMailSubjectAccess(
        [] { return fieldText(TZemvEngine::instance().defaults()->mailSubject, 512); }, copySubject);
    // Run passes the host's parameters before showing and enters run mode after; Edit shows, then
    // enters design mode; New only shows the window, although its name was still checked.
    switch (mode) {
    case Mode::Run:
        form->setHostParams(hostParams);
        form->show();
        form->enterRunMode();
        break;
    case Mode::Edit:
        form->show();
        form->enterDesignMode();
        break;
    case Mode::New:
        form->show();
        break;
    }
    return 0;
}

int processEvents()
{
    ensureApplication();
    // Handles pending events for at most 50 milliseconds per call.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Objects deleted later (closed windows) go now: this host has no loop
    // that would return to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only visible ReportWindow widgets are counted, so a host can keep pumping until this returns
    // 0.
    int visible = 0;
    for (QWidget *w : QApplication::allWidgets()) {
        if (qobject_cast<ReportWindow *>(w) && w->isVisible())
            ++visible;
    }
    return visible;
}

int runToFile(const QString &reportName, const QString &hostParams, const QString &format, const QString &outFile)
{
    // Cleared before any check, so a success leaves it empty.
    QString &error = lastErrorText();
    error.clear();
    if (const int rc = readiness()) {
        error = rc == ZEMV_ERR_NOT_INITIALISED ? QStringLiteral("The library has no data source (Zemv_Init).")
                                               : QStringLiteral("The library failed to initialise.");
        return rc;
    }
    // definitionFileName writes its reason straight into the shared error text.
    if (definitionFileName(reportName, &error).isEmpty())
        return ZEMV_ERR_ARGUMENT;
    if (outFile.trimmed().isEmpty()) {
        error = QStringLiteral("No output file given.");
        return ZEMV_ERR_ARGUMENT;
    }
    // A format is named by its list text ("PDF", "Txt") or by its file
    // extension ("pdf", "jpg"); empty takes it from the file's extension.
    QString formatName;
    // The exporter is created only to learn its canonical name; for example "pdf" is tried first
    // as list text, then as createForFile("file.pdf").
    if (!format.isEmpty()) {
        std::unique_ptr<ReportExporter> exporter = ExportRegistry::create(format);
        if (!exporter)
            exporter = ExportRegistry::createForFile(QStringLiteral("file.") + format);
        if (!exporter) {
            error = QStringLiteral("Unknown format \"%1\"; known: %2.")
                        .arg(format, ExportRegistry::extensions().join(QStringLiteral(", ")));
            return ZEMV_ERR_ARGUMENT;
        }
        formatName = exporter->name();
    }
    ensureApplication();
    TZemvEngine &engine = TZemvEngine::instance();

    // A server run shows nothing to anyone: what the run would say to the
    // user becomes the error text.
    UserDialogs *previous = UserDialogs::instance();
    ScriptedUserDialogs quiet;
    UserDialogs::setInstance(&quiet);
    // The prompter answers the report's questions from the comma-split host parameters; when it
    // has no answer, the run ends Cancelled and unansweredMessage says which question was left
    // open.
    AnswerPrompter prompter(CommaText::split(hostParams));
    ReportRunner runner(engine.dataSource(), engine.baseFolder());
    runner.setPrompter(&prompter);
    const ReportRunner::Status status =
        runner.run(reportName, hostParams, formatName, QFileInfo(outFile).absoluteFilePath());
    // The previous dialog instance comes back before any result is examined, so later calls show
    // dialogs again.
    UserDialogs::setInstance(previous);

    if (status == ReportRunner::Ok)
        return 0;
    // Reasons are gathered in order: the runner's error, then the unanswered question (only for
    // Cancelled), then each dialog message not already listed; they are joined by newlines.
    QStringList reasons;
    if (!runner.errorString().isEmpty())
        reasons << runner.errorString();
    if (status == ReportRunner::Cancelled && !prompter.unansweredMessage().isEmpty())
        reasons << prompter.unansweredMessage();
    for (const QString &m : quiet.messages()) {
        if (!reasons.contains(m))
            reasons << m;
    }
    error = reasons.join(QLatin1Char('\n'));
    Logs::errorLog(QStringLiteral("Zemv_RunReportToFile()"), error, reportName);
    // ReportNotFound and LayoutFailed give ZEMV_ERR_REPORT, Cancelled and SearchFailed give
    // ZEMV_ERR_DATA, and every other non-Ok status gives ZEMV_ERR_EXPORT.
    switch (status) {
    case ReportRunner::ReportNotFound:
    case ReportRunner::LayoutFailed:
        return ZEMV_ERR_REPORT;
    case ReportRunner::Cancelled:
    case ReportRunner::SearchFailed:
        return ZEMV_ERR_DATA;
    default:
        return ZEMV_ERR_EXPORT;
    }
}

QString lastError()
{
    return lastErrorText();
}

} // namespace ReportWindows
} // namespace Zemv
