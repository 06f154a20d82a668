// Screenshots of the navigator for review (not a test): the substitute host
// with the navigator opened from its menu and docked beside it, the demo
// reports expanded, and the navigator's pop-up menu.
//   capture_navigator BASEDIR OUTDIR

#include "hostoptions.h"
#include "hostwindow.h"
#include "zemvlibrary.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Runs the event loop 30 times so that layout, dock moves and repaints started by earlier steps
// are finished before a grab. It is a fixed count, not a wait for any condition.
void settle()
{
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}

// Settles the events, grabs the widget into an image and prints the file path on success, or an
// error on stderr. Returning false rather than exiting lets the caller still try the remaining
// screenshots.
bool save(QWidget *w, const QString &file)
{
    settle();
    if (!w->grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Compares the whole action text, including the & mnemonic marker, and returns the first match or
// nullptr.
QAction *findAction(QWidget *window, const QString &text)
{
    for (QAction *a : window->findChildren<QAction *>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zemvhost"));
    // The arguments are checked after QApplication is constructed, because it takes argc by
    // reference and removes Qt's own options first. A usage error exits with 2, and every other
    // failure exits with 1.
    if (argc < 3) {
        std::fprintf(stderr, "usage: capture_navigator BASEDIR OUTDIR\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);

    HostOptions options;
    options.library = QStringLiteral(ZEMV_LIBRARY_PATH);
    options.baseFolder = base;
    ZemvLibrary library;
    if (!library.load(options.library)) {
        std::fprintf(stderr, "cannot load %s: %s\n", qPrintable(options.library), qPrintable(library.errorString()));
        return 1;
    }
    HostWindow host(&library, options);
    host.resize(1000, 600);
    host.show();
    if (!host.initialise())
        return 1;
    QAction *open = findAction(&host, QStringLiteral("Open &Navigator"));
    if (!open) {
        std::fprintf(stderr, "the host has no Open Navigator item\n");
        return 1;
    }
    open->trigger();
    settle();

    // The dock is looked up among the host's children, but the navigator is searched for among all
    // application widgets; if several share the name, the last one wins.
    auto *dock = host.findChild<QDockWidget *>(QStringLiteral("TNavFormDock"));
    QWidget *navigator = nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName() == QLatin1String("TNavForm"))
            navigator = w;
    }
    if (!dock || !navigator) {
        std::fprintf(stderr, "the navigator did not come up as a dock widget\n");
        return 1;
    }
    // Where a user would drag it: beside the host's own contents.
    dock->setFloating(false);
    host.addDockWidget(Qt::LeftDockWidgetArea, dock);
    host.resizeDocks({dock}, {330}, Qt::Horizontal);

    auto *tree = navigator->findChild<QTreeWidget *>(QStringLiteral("Tree"));
    // Items that are not found are skipped without an error, so the screenshots are still taken.
    for (const QString &name : {QStringLiteral("Sched"), QStringLiteral("Customers")}) {
        const auto hits = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        if (!hits.isEmpty())
            hits.first()->setExpanded(true);
    }
    const auto daily = tree->findItems(QStringLiteral("Daily.rpt"), Qt::MatchExactly | Qt::MatchRecursive);
    if (!daily.isEmpty())
        tree->setCurrentItem(daily.first());

    bool ok = save(&host, out + QStringLiteral("/navigator_docked_in_host.png"));

    // The navigator on its own, floating, with its pop-up menu.
    dock->setFloating(true);
    dock->resize(326, 286);
    // save() comes first in each expression, so && never skips a screenshot, and ok stays false
    // once any save has failed.
    ok = save(dock, out + QStringLiteral("/navigator_floating.png")) && ok;
    auto *menu = navigator->findChild<QMenu *>(QStringLiteral("NavPop"));
    // Called by name through Qt's meta-object system. If no invokable method of that name exists,
    // the call returns false and the run goes on.
    QMetaObject::invokeMethod(navigator, "updateMenu");
    menu->popup(QPoint(100, 100));
    ok = save(menu, out + QStringLiteral("/navigator_menu.png")) && ok;
    menu->hide();
    // The exit code is 0 only when all three images were written.
    return ok ? 0 : 1;
}
