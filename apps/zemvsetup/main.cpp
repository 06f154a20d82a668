// zemvsetup: the mail account and the mail sender service, in a window or,
// on servers without a display, from the command line (--set-account, --status).

#include "setupcommands.h"
#include "core/commandline.h"
#include "setup/mailbasefolder.h"
#include "setup/systemdservicemanager.h"
#include "setup/ui/setupwindow.h"
#ifdef ZEMV_HAVE_MAIL_LOG_WINDOW
#include "mail/ui/maillogwindow.h"
#endif

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <memory>

int main(int argc, char *argv[])
{
    // Read before any application starts: help and usage errors need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Zemv::CommandLine cl(QStringLiteral("zemvsetup"));
    Zemv::declareSetupCommandLine(cl);
    int code = 0;
    if (!cl.process(arguments, &code))
        return code;
    Zemv::SetupCommand command = Zemv::readSetupCommand(cl);
    if (command.kind == Zemv::SetupCommand::Invalid)
        return cl.refuse(command.error);
    if (command.kind != Zemv::SetupCommand::Window) {
        QCoreApplication app(argc, argv);
        if (command.base.isEmpty())
            command.base = Zemv::defaultMailBaseFolder(QCoreApplication::applicationDirPath());
        if (command.kind == Zemv::SetupCommand::SetAccount)
            return Zemv::runSetAccount(command, stdout, stderr);
        Zemv::SystemdServiceManager manager;
        return Zemv::runStatus(command, &manager, stdout, stderr);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zemvora Configuration"));
    if (command.base.isEmpty())
        command.base = Zemv::defaultMailBaseFolder(QCoreApplication::applicationDirPath());
    QDir().mkpath(command.base);
    Zemv::SystemdServiceManager manager;
    Zemv::SetupWindow window(&manager, command.base, QCoreApplication::applicationDirPath());
#ifdef ZEMV_HAVE_MAIL_LOG_WINDOW
    // One mail log window for the program's run, shown modally on demand.
    Zemv::MailLogWindow mailLog(command.base, &window);
    window.setMailLogOpener([&mailLog](QWidget *, const QString &base) {
        mailLog.setBaseFolder(base);
        mailLog.exec();
    });
#endif
    window.show();
    return app.exec();
}
