// zemvmailer: sends the mail that the report library queues in the outbox.
//
//   zemvmailer [--base DIR]            run as a service until stopped
//   zemvmailer [--base DIR] --once     one pass, for cron and tests
//   zemvmailer [--base DIR] /Install   register the systemd service ZemvMail
//   zemvmailer [--base DIR] /UnInstall remove it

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

std::atomic<bool> stopRequested{false};

void onSignal(int)
{
    stopRequested.store(true);
    Zemv::SmtpSender::interruptFromSignal();
}

// Exit status of --once when messages stay queued for a later try (EX_TEMPFAIL).
constexpr int exitTryLater = 75;

void usage()
{
    fprintf(stderr,
            "Usage: zemvmailer [--base DIR] [--once] [--retry-delay SECONDS] [--timeout SECONDS] [--max-size MB] [--verbose]\n"
            "       zemvmailer [--base DIR] /Install | /UnInstall\n"
            "Sends the messages queued in DIR/EMail/Outbox with the account in DIR/ZemvMail.ini.\n"
            "A message larger than --max-size (25 MB unless given) moves to DIR/EMail/Failed.\n"
            "DIR defaults to ZEMV_MAIL_BASE, else the program's folder when it holds ZemvMail.ini or is\n"
            "the user's, else /var/lib/zemvora (root) or ~/.local/share/zemvora.\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString base;
    bool once = false;
    bool verbose = false;
    QString unitAction;
    Zemv::OutboxDrainer::Options options;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto next = [&](QString *value) {
            if (i + 1 >= args.size())
                return false;
            *value = args[++i];
            return true;
        };
        QString value;
        if (a == QLatin1String("--base") && next(&value)) {
            base = value;
        } else if (a == QLatin1String("--once")) {
            once = true;
        } else if (a == QLatin1String("--verbose")) {
            verbose = true;
        } else if (a == QLatin1String("--retry-delay") && next(&value) && value.toDouble() > 0) {
            options.retryDelaySeconds = value.toDouble();
        } else if (a == QLatin1String("--timeout") && next(&value) && value.toInt() > 0) {
            options.timeoutSeconds = value.toInt();
        } else if (a == QLatin1String("--max-size") && next(&value) && value.toDouble() > 0 && value.toDouble() < 1e6) {
            options.maxContentBytes = qint64(value.toDouble() * 1024 * 1024);
        } else if (a.compare(QLatin1String("/Install"), Qt::CaseInsensitive) == 0
                   || a == QLatin1String("--install")) {
            unitAction = QStringLiteral("install");
        } else if (a.compare(QLatin1String("/UnInstall"), Qt::CaseInsensitive) == 0
                   || a == QLatin1String("--uninstall")) {
            unitAction = QStringLiteral("uninstall");
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage();
            return 0;
        } else {
            fprintf(stderr, "zemvmailer: unknown or incomplete argument \"%s\"\n", qPrintable(a));
            usage();
            return 2;
        }
    }
    if (base.isEmpty())
        base = Zemv::defaultMailBaseFolder(QCoreApplication::applicationDirPath());
    base = QDir(base).absolutePath();
    if (!QFileInfo(base).isDir()) {
        fprintf(stderr, "zemvmailer: the base folder %s does not exist\n", qPrintable(base));
        return 1;
    }

    if (!unitAction.isEmpty()) {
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
    if (const Zemv::Status locked = drainer.lock(); !locked) {
        fprintf(stderr, "zemvmailer: %s\n", qPrintable(locked.errorString()));
        // Not a failure for cron: the running sender does the work.
        return once ? 0 : 1;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    if (once) {
        const auto result = drainer.drain(true, &stopRequested);
        if (verbose)
            fprintf(stderr, "zemvmailer: %d sent, %d refused, %d left for later\n", result.delivered, result.failed,
                    result.deferred);
        return (result.deferred > 0 || result.serverProblem) ? exitTryLater : 0;
    }
    drainer.run(stopRequested);
    return 0;
}
