// Screenshots of the report window for review (not a test): opens reports of
// a base folder (the demo folder) in design and run mode, with the grid and
// with the preview, and saves each window as a PNG.
//   capture_reportwindow BASEDIR OUTDIR

#include "client/reportclient.h"
#include "client/ui/reportwindow.h"
#include "core/logs.h"
#include "core/reportpaths.h"
#include "core/userdialogs.h"
#include "data/dsn.h"
#include "data/tablelist.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

using namespace Zemv;

namespace {

// Twenty rounds of event processing give queued layout and paint events a chance to run before a
// grab; the count is fixed, with no wait on any condition.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// A failed save is only reported on stderr, so main still returns 0; each saved path goes to
// stdout.
void save(QWidget *w, const QString &file)
{
    settle();
    const QPixmap shot = w->grab();
    if (!shot.save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Exit code 2 means bad usage, and 1 means the base could not be loaded.
    if (argc < 3) {
        std::fprintf(stderr, "usage: capture_reportwindow BASEDIR OUTDIR\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    // The scripted dialogs are installed before any window is built, so no modal dialog stops the
    // run.
    ScriptedUserDialogs quiet;
    UserDialogs::setInstance(&quiet);
    TableList tables;
    if (const Status read = tables.loadFile(joinLocal(base, QStringLiteral("\\Zemvora.ini"))); !read) {
        std::fprintf(stderr, "cannot read the base's table list: %s\n", qPrintable(read.errorString()));
        return 1;
    }
    DSN dsn(QStringLiteral("ZemvDemo"), DbType::SQLite, Session(base));
    dsn.setTableList(tables);
    if (!dsn.open()) {
        std::fprintf(stderr, "cannot open the demo database: %s\n", qPrintable(dsn.errorString()));
        return 1;
    }

    {
        // Each window lives in its own block, so it is destroyed before the next one is built.
        ReportWindow form(dsn.session(), QStringLiteral("Sched\\Daily.rpt"));
        form.resize(900, 640);
        form.show();
        form.enterDesignMode();
        form.search();
        save(&form, out + QStringLiteral("/design-grid.png"));
        // The same window is captured a second time, after it switches to the preview.
        form.viewReport();
        save(&form, out + QStringLiteral("/design-preview.png"));
    }
    {
        ReportWindow form(dsn.session(), QStringLiteral("Sched\\Daily.rpt"));
        // The parameter comes from the host, so no prompt is needed in run mode.
        form.setHostParams(QStringLiteral("Status=Open"));
        form.resize(900, 680);
        form.show();
        form.enterRunMode();
        save(&form, out + QStringLiteral("/run-preview.png"));
    }
    {
        ReportWindow form(dsn.session(), QStringLiteral("Mechanics\\Roster.rpt"));
        form.resize(860, 560);
        form.show();
        // This window opens in neither design nor run mode; only the definition panel is toggled
        // before the search.
        form.toggleDefinitionPanel();
        form.search();
        save(&form, out + QStringLiteral("/run-grid.png"));
    }
    {
        ReportWindow form(dsn.session(), QStringLiteral("Customers\\OpenVisits.rpt"));
        // Both parameters from the host: no prompt window waits for an answer.
        form.setHostParams(QStringLiteral("Status=Scheduled,FromDate=2026-03-23"));
        form.resize(900, 600);
        form.show();
        form.enterDesignMode();
        form.search();
        save(&form, out + QStringLiteral("/design-customquery.png"));
    }
    return 0;
}
