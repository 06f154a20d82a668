// zemvhost: a substitute host for the Zemvora report library.
//   zemvhost [--library PATH] [--base DIR] [--alias NAME] [--kind K]
//            [--user U] [--password-file F] [--server-db DB] [--run NAME [-p Name=Value]...]

#include "hostoptions.h"
#include "hostwindow.h"
#include "zemvlibrary.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zemvhost"));

    HostOptions options;
    QString error;
    bool helpShown = false;
    if (!options.parse(app.arguments(), &error, &helpShown)) {
        std::fprintf(stderr, "zemvhost: %s\n", qPrintable(error));
        return 2;
    }
    if (helpShown)
        return 0;

    ZemvLibrary library;
    if (!library.load(options.library)) {
        std::fprintf(stderr, "zemvhost: cannot load %s: %s\n", qPrintable(options.library),
                     qPrintable(library.errorString()));
        QMessageBox::critical(nullptr, QStringLiteral("zemvhost"),
                              QStringLiteral("Cannot load the report library:\n%1").arg(library.errorString()));
        return 1;
    }

    HostWindow window(&library, options);
    window.show();
    window.log(QStringLiteral("loaded %1").arg(options.library));
    // Initialise once the window is up, so messages of the library have a parent on screen.
    QTimer::singleShot(0, &window, [&window, &options] {
        if (window.initialise() && !options.runReport.isEmpty())
            window.runReport(options.runReport, options.hostParams);
    });
    return app.exec();
}
