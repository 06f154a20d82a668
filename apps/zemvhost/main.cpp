// zemvhost: a substitute host for the Zemvora report library.
//   zemvhost [--library PATH] [--base DIR] [--alias NAME] [--kind K]
//            [--user U] [--password-file F] [--server-db DB] [--run NAME [-p Name=Value]...]

#include "hostoptions.h"
#include "hostwindow.h"
#include "zemvlibrary.h"
#include "core/commandline.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The command line is read before the application starts, so --help,
    // --version and a bad option answer without a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Zemv::CommandLine cl(QStringLiteral("zemvhost"));
    HostOptions::declare(cl);
    int code = 0;
    if (!cl.process(arguments, &code))
        return code;
    HostOptions options;
    if (QString error; !options.read(cl, &error))
        return cl.refuse(error);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zemvhost"));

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
