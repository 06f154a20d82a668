/*
 * Runs the exports that need the widget application: start-up, opening report windows and the
 * event pump. Each first makes sure the window application exists. open checks the engine's
 * readiness, then the report name through reportFileName, then builds the window through
 * createWindow. The window's callbacks hold the session's address and read the drill-down
 * callback, mail settings and subject field from it at each use.
 */
#include "reportwindows.h"

#include "windowapplication.h"

#include "client/ui/reportwindow.h"
#include "core/userdialogs.h"
#include "engine/headlessrun.h"
#include "engine/lasterror.h"
#include "engine/mailhost.h"
#include "engine/zemvengine.h"
#include "core/session.h"

#include <QApplication>

#include <cstring>

namespace Zemv {
namespace ReportWindows {

namespace {

void copySubject(ZemvDefaults *block, const QString &text)
{
    // Without a defaults block the subject is dropped; the getter then returns empty text.
    if (!block)
        return;
    // ReportDefinition::mailSubject already fits the text into the field.
    const QByteArray utf8 = text.toUtf8().left(int(sizeof block->mailSubject) - 1);
    // Zeroing the whole field leaves no bytes of a longer earlier subject behind.
    std::memset(block->mailSubject, 0, sizeof block->mailSubject);
    std::memcpy(block->mailSubject, utf8.constData(), size_t(utf8.size()));
}

} // namespace

int init(ZemvInitInfo *info)
{
    // The application comes first so that init's dialogs can show.
    ensureWindowApplication();
    TZemvEngine &engine = TZemvEngine::instance();
    const int rc = engine.init(info);
    // A failed init with empty error text shows nothing and leaves LastError unchanged.
    if (rc != 0 && !engine.errorString().isEmpty()) {
        LastError::set(engine.errorString());
        UserDialogs::instance()->message(engine.errorString(), UserDialogs::Error);
    }
    // Start-up messages are shown as information dialogs whether init succeeded or not.
    for (const QString &text : engine.startupMessages())
        UserDialogs::instance()->message(text, UserDialogs::Information);
    return rc;
}

ReportWindow *createWindow(const Session &hostSession, const QString &reportFileName)
{
    ensureWindowApplication();
    // The lambdas capture this pointer rather than a copy, so later changes to the session's
    // callbacks and defaults are seen.
    const Session *session = &hostSession;
    auto *form = new ReportWindow(hostSession, reportFileName);
    // Nobody refers to a closed report window again: free it and its rows.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setDrillDownHandler([session](const QString &first, const QString &second, ReportWindow::DrillDownKind kind) {
        // The kind crosses to the host as a plain int.
        if (ZemvDrillDownCB cb = session->drillDownCB())
            cb(first.toUtf8().constData(), second.toUtf8().constData(), int(kind));
    });
    form->setMailHost([session] { return MailHost::defaults(*session); },
                      [session](int which) { MailHost::lookUp(*session, which); });
    form->setMailSubjectAccess(
        [session] { return session->defaults() ? fieldText(session->defaults()->mailSubject, 512) : QString(); },
        [session](const QString &text) { copySubject(session->defaults(), text); });
    return form;
}

int open(Mode mode, const QString &reportName, const QString &hostParams)
{
    TZemvEngine &engine = TZemvEngine::instance();
    // When not ready, the reason goes to LastError only: nothing is logged or shown.
    if (const int rc = engineReadiness(engine)) {
        LastError::set(notReadyReason(engine));
        return rc;
    }
    const Result<QString> checkedName = reportFileName(engine.session(), reportName);
    if (!checkedName) {
        const QString error = checkedName.errorString();
        LastError::set(error);
        engine.session().logs().errorLog(QStringLiteral("Zemv_RunReport()"), error, reportName);
        UserDialogs::instance()->message(error, UserDialogs::Error);
        return ZEMV_ERR_ARGUMENT;
    }
    // The checked value from reportFileName, not the raw name, is what the window opens.
    ReportWindow *form = createWindow(engine.session(), checkedName.value());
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
    ensureWindowApplication();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Objects deleted later (closed windows) go now: this host has no loop
    // that would return to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int visible = 0;
    // Only visible ReportWindow widgets are counted, so a host can pump until the result is 0.
    for (QWidget *w : QApplication::allWidgets()) {
        if (qobject_cast<ReportWindow *>(w) && w->isVisible())
            ++visible;
    }
    return visible;
}

} // namespace ReportWindows
} // namespace Zemv
