// Screenshots of the substitute host's DC report for review (not a test):
// the host window loads the library, starts its day planner as a DC report
// (portrait at scale 2, then landscape) and every window is saved as a PNG,
// together with a page of the planner as the host drew it.
//   capture_zemvhost_dc BASEDIR OUTDIR

#include "dayplanner.h"
#include "hostoptions.h"
#include "hostwindow.h"
#include "zemvlibrary.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}

void save(QWidget *w, const QString &file)
{
    settle();
    if (!w->grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

// The report window the library opened last (its windows are top-level widgets of this process).
QWidget *reportWindow(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("TRptClientForm") && w->windowTitle().contains(title))
            return w;
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: capture_zemvhost_dc BASEDIR OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    HostOptions options;
    options.library = QStringLiteral(ZEMVHOST_LIBRARY);
    options.baseFolder = QString::fromLocal8Bit(argv[1]);
    ZemvLibrary library;
    if (!library.load(options.library)) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(library.errorString()));
        return 1;
    }
    HostWindow host(&library, options);
    host.show();
    if (!host.initialise())
        return 1;
    // The host's Reports menu as the user sees it.
    for (QAction *a : host.findChildren<QAction *>())
        if (a->text().contains(QLatin1String("DC Report")))
            std::printf("menu: %s (%s)\n", qPrintable(a->text()), a->isEnabled() ? "enabled" : "disabled");
    ZemvDefaults *defaults = library.GetDefaults();
    defaults->scale = 2.0;
    if (host.startDayPlanner(QStringLiteral("DayPlanner"), QDate(2026, 3, 16), 7, false) != 0)
        return 1;
    save(&host, out + QStringLiteral("/zemvhost-after-start.png"));
    if (QWidget *w = reportWindow(QStringLiteral("DayPlanner"))) {
        w->resize(1000, 820);
        save(w, out + QStringLiteral("/dc-report-portrait.png"));
        // Whole pages, then the last one.
        if (auto *b = w->findChild<QAbstractButton *>(QStringLiteral("TwoPageBtn")))
            b->click();
        save(w, out + QStringLiteral("/dc-report-two-pages.png"));
        if (auto *b = w->findChild<QAbstractButton *>(QStringLiteral("LastBtn")))
            b->click();
        save(w, out + QStringLiteral("/dc-report-last-page.png"));
    }
    defaults->scale = 1.0;
    defaults->marginLeft = defaults->marginRight = defaults->marginTop = defaults->marginBottom = 12.7;
    if (host.startDayPlanner(QStringLiteral("WeekLandscape"), QDate(2026, 3, 23), 5, true) != 0)
        return 1;
    if (QWidget *w = reportWindow(QStringLiteral("WeekLandscape"))) {
        w->resize(1100, 760);
        save(w, out + QStringLiteral("/dc-report-landscape.png"));
    }
    // One page as the host drew it, at the resolution of scale 2.
    DayPlanner planner;
    planner.load(QDir(options.baseFolder).filePath(QStringLiteral("zemvdemo.db")), QDate(2026, 3, 16), 7);
    QImage page(1632, 2112, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    planner.drawPage(page, 1, 192);
    page.save(out + QStringLiteral("/dayplanner-page1-192dpi.png"));
    std::printf("%s/dayplanner-page1-192dpi.png\n", qPrintable(out));
    return 0;
}
