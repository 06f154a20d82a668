#include "navigatorhost.h"

#include "reportwindows.h"
#include "windowapplication.h"

#include "engine/headlessrun.h"
#include "engine/lasterror.h"
#include "engine/zemvengine.h"

#include "data/dsn.h"
#include "navigator/ui/navigatorwindow.h"

#include <QPointer>

namespace Zemv {
namespace NavigatorHost {

namespace {

QPointer<NavigatorWindow> &theWindow()
{
    static QPointer<NavigatorWindow> window;
    return window;
}

// What the navigator shows as its root, asked at every rebuild: the data
// source may have been closed since the window was made.
NavigatorWindow::DataSourceState dataSourceState()
{
    NavigatorWindow::DataSourceState state;
    TZemvEngine &engine = TZemvEngine::instance();
    if (DSN *dsn = engine.dataSource()) {
        state.name = dsn->name();
        state.connected = dsn->isConnected();
        state.reportsFolder = engine.reportsFolder();
        state.logs = engine.session().logs();
    } else {
        state.name = QStringLiteral("(no data source)");
    }
    return state;
}

void openReport(NavigatorWindow::OpenMode mode, const QString &reportName)
{
    switch (mode) {
    case NavigatorWindow::OpenMode::Run:
        ReportWindows::open(ReportWindows::Mode::Run, reportName, {});
        break;
    case NavigatorWindow::OpenMode::Edit:
        ReportWindows::open(ReportWindows::Mode::Edit, reportName, {});
        break;
    case NavigatorWindow::OpenMode::New:
        ReportWindows::open(ReportWindows::Mode::New, reportName, {});
        break;
    }
}

} // namespace

int open()
{
    if (const int rc = engineReadiness(TZemvEngine::instance())) {
        LastError::set(notReadyReason(TZemvEngine::instance()));
        return rc;
    }
    ensureWindowApplication();
    QPointer<NavigatorWindow> &window = theWindow();
    // Kept for the life of the library; made again only if a host destroyed
    // the dock it rode in.
    if (!window)
        window = new NavigatorWindow(dataSourceState, openReport);
    window->showNavigator();
    return 0;
}

NavigatorWindow *window()
{
    return theWindow();
}

} // namespace NavigatorHost
} // namespace Zemv
