// Screenshots of every window for review (not a test): under a real X server
// with a window manager (Xvfb at 1024x768 and openbox, say), each window is
// opened the way a user first meets it and the whole screen is grabbed with
// ImageMagick's `import -window root`, frames and all.
//   capture_everywindow OUTDIR

#include "windowfactory.h"

#include "client/ui/reportwindow.h"
#include "core/ui/helpviewer.h"
#include "core/ui/qtuserdialogs.h"
#include "core/userdialogs.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>

using namespace Zemv;

namespace {

// The window manager places and frames a window asynchronously: give it time.
void settle(int ms = 1200)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool grab(const QString &file)
{
    settle();
    const int code = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    std::printf("%s %s\n", code == 0 ? "wrote" : "FAILED", qPrintable(file));
    return code == 0;
}

QString fileName(const QString &window)
{
    return QString(window).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".png");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: capture_everywindow OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Fresh remembered places: each window as it opens the first time.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(out + QStringLiteral("/config")));
    ScriptedUserDialogs quiet;
    UserDialogs::setInstance(&quiet);
    ClientUiTest::ScriptedClientDialogs client;
    ClientDialogs::setInstance(&client);

    EveryWindow::WindowFactory windows;
    QString error;
    if (!windows.setUp(&error)) {
        std::fprintf(stderr, "cannot set up the sample data: %s\n", qPrintable(error));
        return 1;
    }
    int failed = 0;
    for (const QString &name : EveryWindow::WindowFactory::names()) {
        std::unique_ptr<QWidget> w = windows.make(name);
        if (!w) {
            std::fprintf(stderr, "cannot make the %s\n", qPrintable(name));
            ++failed;
            continue;
        }
        w->show();
        if (auto *form = qobject_cast<ReportWindow *>(w.get()); form && name == QLatin1String("report window")) {
            form->enterDesignMode();
            form->search();
            failed += !grab(out + QStringLiteral("/report-window-grid.png"));
            form->viewReport();
        }
        failed += !grab(out + QLatin1Char('/') + fileName(name));
        if (name == QLatin1String("designer")) {
            HelpViewer::showPage(EveryWindow::WindowFactory::pageOf(name), w.get());
            failed += !grab(out + QStringLiteral("/help-viewer.png"));
        }
        w->close();
        w.reset();
        windows.release();
    }
    return failed ? 1 : 0;
}
