// zemvmailer: sends the mail that the report library queues in the outbox.
//
//   zemvmailer [--base DIR]            run as a service until stopped
//   zemvmailer [--base DIR] --once     one pass, for cron and tests
//   zemvmailer [--base DIR] /Install   register the systemd service ZemvMail
//   zemvmailer [--base DIR] /UnInstall remove it

#include "core/commandline.h"
#include "mailerlog.h"
#include "outboxdrainer.h"
#include "setup/mailbasefolder.h"
#include "smtpsender.h"
#include "unitinstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// The stop flag handed to the drainer; the signal handler does nothing but set it and interrupt
// the sender.
std::atomic<bool> stopRequested{false};

// Installed for SIGTERM and SIGINT only after the outbox lock is held.
void onSignal(int)
{
    stopRequested.store(true);
    Zemv::SmtpSender::interruptFromSignal();
}

// Exit status of --once when messages stay queued for a later try (EX_TEMPFAIL).
constexpr int exitTryLater = 75;

// Declares the usage lines, description, options and exit-code notes that process uses to check
// the command line and to answer a request for help.
void declare(Zemv::CommandLine &cl)
{
    cl.setUsage({QStringLiteral("[--base DIR] [--once] [--retry-delay SECONDS] [--timeout SECONDS] [--max-size MB] [--verbose]"),
                 QStringLiteral("[--base DIR] /Install | /UnInstall")});
    cl.setDescription(QStringLiteral(
        "Sends the messages queued in DIR/EMail/Outbox with the account in DIR/ZemvMail.ini."));
    cl.addOptions({
        {{"base"}, "DIR", "The base folder (default: ZEMV_MAIL_BASE, else the program's folder when\n"
                          "it holds ZemvMail.ini or is the user's, else /var/lib/zemvora as root\n"
                          "or ~/.local/share/zemvora)."},
        {{"once"}, {}, "One pass over the outbox, then exit (cron, tests)."},
        {{"retry-delay"}, "SECONDS", "Wait before a message is tried again."},
        {{"timeout"}, "SECONDS", "Time allowed for one SMTP conversation."},
        {{"max-size"}, "MB", "The largest message sent (25 unless given); a larger one moves to\n"
                             "DIR/EMail/Failed with the reason."},
        {{"verbose"}, {}, "Echo the log lines on standard error."},
        {{"install"}, {}, "The same as /Install: register and enable the systemd service ZemvMail\n"
                          "(system-wide as root, else the user's)."},
        {{"uninstall"}, {}, "The same as /UnInstall: stop, disable and remove the service."},
    });
    cl.setNotes(QStringLiteral("Exit codes: 0 done, 1 failed, 2 usage, 75 (--once) some mail waits for a retry."));
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before the application starts, so that a bad command line is
    // answered the same way as by the other programs.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Zemv::CommandLine cl(QStringLiteral("zemvmailer"));
    declare(cl);
    int code = 0;
    if (!cl.process(arguments, &code))
        return code;
    // The last switch wins: --uninstall overrides --install, and the positional words, taken in
    // order, override both.
    QString unitAction;
    if (cl.isSet(QStringLiteral("install")))
        unitAction = QStringLiteral("install");
    if (cl.isSet(QStringLiteral("uninstall")))
        unitAction = QStringLiteral("uninstall");
    // The service switches of the Windows sender, in any letter case.
    for (const QString &word : cl.positionalArguments()) {
        if (word.compare(QLatin1String("/Install"), Qt::CaseInsensitive) == 0)
            unitAction = QStringLiteral("install");
        else if (word.compare(QLatin1String("/UnInstall"), Qt::CaseInsensitive) == 0)
            unitAction = QStringLiteral("uninstall");
        else
            return cl.refuse(QStringLiteral("Unknown argument \"%1\"").arg(word));
    }
    Zemv::OutboxDrainer::Options options;
    if (cl.isSet(QStringLiteral("retry-delay"))) {
        const double delay = cl.value(QStringLiteral("retry-delay")).toDouble();
        if (!(delay > 0))
            return cl.refuse(QStringLiteral("--retry-delay wants a number of seconds above 0"));
        options.retryDelaySeconds = delay;
    }
    if (cl.isSet(QStringLiteral("timeout"))) {
        // toInt gives 0 for anything that is not a whole number, so "1.5" and "abc" are refused
        // along with 0.
        const int timeout = cl.value(QStringLiteral("timeout")).toInt();
        if (timeout <= 0)
            return cl.refuse(QStringLiteral("--timeout wants a whole number of seconds above 0"));
        options.timeoutSeconds = timeout;
    }
    if (cl.isSet(QStringLiteral("max-size"))) {
        const double megabytes = cl.value(QStringLiteral("max-size")).toDouble();
        // The upper bound keeps the product inside qint64; 2.5 MB becomes 2.5 × 1048576 = 2621440
        // bytes.
        if (!(megabytes > 0 && megabytes < 1e6))
            return cl.refuse(QStringLiteral("--max-size wants a number of megabytes above 0"));
        options.maxContentBytes = qint64(megabytes * 1024 * 1024);
    }
    const bool once = cl.isSet(QStringLiteral("once"));
    const bool verbose = cl.isSet(QStringLiteral("verbose"));
    QString base = cl.value(QStringLiteral("base"));

    // Created only after the command line is accepted; the default base folder needs
    // applicationDirPath, which needs the application object.
    QCoreApplication app(argc, argv);
    if (base.isEmpty())
        base = Zemv::defaultMailBaseFolder(QCoreApplication::applicationDirPath());
    // Made absolute so the unit installer and the drainer both receive a path that does not depend
    // on the working directory.
    base = QDir(base).absolutePath();
    if (!QFileInfo(base).isDir()) {
        fprintf(stderr, "zemvmailer: the base folder %s does not exist\n", qPrintable(base));
        return 1;
    }

    // Install and uninstall take no outbox lock and exit at once; the installer's report lines are
    // printed whether or not the action succeeded.
    if (!unitAction.isEmpty()) {
        // The canonical path resolves symbolic links, so the unit names the real executable.
        Zemv::UnitInstaller installer(QFileInfo(app.applicationFilePath()).canonicalFilePath(), base);
        const bool ok = unitAction == QLatin1String("install") ? installer.install() : installer.uninstall();
        for (const QString &line : installer.report())
            printf("%s\n", qPrintable(line));
        if (!ok) {
            fprintf(stderr, "zemvmailer: %s\n", qPrintable(installer.errorString()));
            return 1;
        }
        return 0;
    }

    options.baseFolder = base;
    Zemv::MailerLog log(base);
    // Under systemd the lines also go to the journal.
    log.setEcho(verbose || qEnvironmentVariableIsSet("JOURNAL_STREAM"));
    Zemv::OutboxDrainer drainer(options, &log);
    // The lock keeps a second sender from draining the same outbox.
    if (const Zemv::Status locked = drainer.lock(); !locked) {
        fprintf(stderr, "zemvmailer: %s\n", qPrintable(locked.errorString()));
        // Not a failure for cron: the running sender does the work.
        return once ? 0 : 1;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // With SIGPIPE ignored, writing to a closed connection returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    if (once) {
        // A single pass over the outbox, which also receives the stop flag.
        const auto result = drainer.drain(true, &stopRequested);
        if (verbose)
            fprintf(stderr, "zemvmailer: %d sent, %d refused, %d left for later\n", result.delivered, result.failed,
                    result.deferred);
        // Refused messages do not change the status; only deferred ones or a server problem give
        // 75. So 3 sent and 1 deferred returns 75, while 2 sent and 1 refused returns 0.
        return (result.deferred > 0 || result.serverProblem) ? exitTryLater : 0;
    }
    // Service mode: whenever run returns, the exit status is 0.
    drainer.run(stopRequested);
    return 0;
}
