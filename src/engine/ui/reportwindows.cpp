#include "reportwindows.h"

#include "windowapplication.h"

#include "client/ui/reportwindow.h"
#include "core/userdialogs.h"
#include "engine/headlessrun.h"
#include "engine/lasterror.h"
#include "engine/mailhost.h"
#include "engine/zemvengine.h"
#include "core/logs.h"

#include <QApplication>

#include <cstring>

namespace Zemv {
namespace ReportWindows {

namespace {

void copySubject(const QString &text)
{
    ZemvDefaults *block = TZemvEngine::instance().defaults();
    // ReportDefinition::mailSubject already fits the text into the field.
    const QByteArray utf8 = text.toUtf8().left(int(sizeof block->mailSubject) - 1);
    std::memset(block->mailSubject, 0, sizeof block->mailSubject);
    std::memcpy(block->mailSubject, utf8.constData(), size_t(utf8.size()));
}

} // namespace

int init(ZemvInitInfo *info)
{
    ensureWindowApplication();
    TZemvEngine &engine = TZemvEngine::instance();
    const int rc = engine.init(info);
    if (rc != 0 && !engine.errorString().isEmpty()) {
        LastError::set(engine.errorString());
        UserDialogs::instance()->message(engine.errorString(), UserDialogs::Error);
    }
    for (const QString &text : engine.startupMessages())
        UserDialogs::instance()->message(text, UserDialogs::Information);
    return rc;
}

ReportWindow *createWindow(const QString &reportFileName)
{
    ensureWindowApplication();
    TZemvEngine &engine = TZemvEngine::instance();
    auto *form = new ReportWindow(engine.dataSource(), engine.baseFolder(), reportFileName);
    // Nobody refers to a closed report window again: free it and its rows.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setDrillDownHandler([](const QString &first, const QString &second, ReportWindow::DrillDownKind kind) {
        if (ZemvDrillDownCB cb = TZemvEngine::instance().drillDownCB())
            cb(first.toUtf8().constData(), second.toUtf8().constData(), int(kind));
    });
    form->setMailHost(&MailHost::defaults, &MailHost::lookUp);
    form->setMailSubjectAccess(
        [] { return fieldText(TZemvEngine::instance().defaults()->mailSubject, 512); }, copySubject);
    return form;
}

int open(Mode mode, const QString &reportName, const QString &hostParams)
{
    TZemvEngine &engine = TZemvEngine::instance();
    if (const int rc = engineReadiness(engine)) {
        LastError::set(notReadyReason(engine));
        return rc;
    }
    const Result<QString> checkedName = reportFileName(engine, reportName);
    if (!checkedName) {
        const QString error = checkedName.errorString();
        LastError::set(error);
        Logs::errorLog(QStringLiteral("Zemv_RunReport()"), error, reportName);
        UserDialogs::instance()->message(error, UserDialogs::Error);
        return ZEMV_ERR_ARGUMENT;
    }
    ReportWindow *form = createWindow(checkedName.value());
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
    for (QWidget *w : QApplication::allWidgets()) {
        if (qobject_cast<ReportWindow *>(w) && w->isVisible())
            ++visible;
    }
    return visible;
}

} // namespace ReportWindows
} // namespace Zemv
