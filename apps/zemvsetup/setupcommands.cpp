/*
 * Builds and runs the command-line side of the setup program. declareSetupCommandLine declares the
 * options, readSetupCommand checks them into a SetupCommand whose kind selects the action, and
 * parseSetupCommand does the same from a plain argument list, also reporting help and version.
 * runSetAccount loads the account file in the base folder, sets host, user, password, port and
 * security from the command, and changes the CA file and sender only when given. It then saves the
 * file and hands it to the base folder's owner when run as root. runStatus prints the account and
 * then the service's state.
 */
#include "setupcommands.h"

#include "core/commandline.h"
#include "core/regularfile.h"
#include "core/result.h"
#include "setup/mailaccount.h"
#include "setup/mailaddress.h"
#include "setup/passwordscrambler.h"
#include "setup/servicemanager.h"
#include "setup/servicestatusrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemv {

void declareSetupCommandLine(CommandLine &cl)
{
    cl.setUsage({QStringLiteral("[--base DIR]"),
                 QStringLiteral("--base DIR --set-account --host H [--port N] [--security starttls|tls|none]\n"
                                "                 [--user U --password-file F] [--ca-file F] [--from ADDR]"),
                 QStringLiteral("--base DIR --status")});
    cl.setDescription(QStringLiteral(
        "Keeps the mail account of the mail sender and controls its service ZemvMail: in a window,\n"
        "or with --set-account and --status on a server without a display."));
    cl.addOptions({
        {{"base"}, "DIR", "The base folder; the account is kept in DIR/ZemvMail.ini."},
        {{"set-account"}, {}, "Write the account from --host, --port, --security, --user,\n"
                              "--password-file and --ca-file."},
        {{"status"}, {}, "Print the account and the state of the service."},
        {{"host"}, "H", "The SMTP server."},
        {{"port"}, "N", "The SMTP port (default 587, or 465 with tls)."},
        {{"security"}, "starttls|tls|none", "How the connection is secured (default starttls)."},
        {{"user"}, "U", "The account's user name."},
        {{"password-file"}, "F", "File whose first line is the password (\"-\" reads standard input)."},
        {{"ca-file"}, "F", "Certificates to trust for the server (empty: the system's)."},
        {{"from"}, "ADDR", "The sender of every message whose header names none."},
    });
    cl.setNotes(QStringLiteral("Exit codes: 0 done, 1 failed, 2 usage."));
}

SetupCommand readSetupCommand(const CommandLine &cl)
{
    SetupCommand c;
    // The lambda marks c Invalid with the message and returns a copy, so each check can return at
    // once.
    const auto fail = [&c](const QString &error) {
        c.kind = SetupCommand::Invalid;
        c.error = error;
        return c;
    };
    if (!cl.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unknown argument \"%1\"").arg(cl.positionalArguments().first()));
    c.base = cl.value(QStringLiteral("base"));
    c.host = cl.value(QStringLiteral("host"));
    c.user = cl.value(QStringLiteral("user"));
    c.passwordFile = cl.value(QStringLiteral("password-file"));
    c.caFileGiven = cl.isSet(QStringLiteral("ca-file"));
    c.caFile = cl.value(QStringLiteral("ca-file"));
    if (cl.isSet(QStringLiteral("from"))) {
        c.from = cl.value(QStringLiteral("from")).trimmed();
        // An empty --from passes and still sets fromGiven, so set-account then stores an empty
        // sender.
        if (!c.from.isEmpty() && !isValidMailAddress(c.from))
            return fail(QStringLiteral("--from needs one e-mail address, not \"%1\"").arg(c.from));
        c.fromGiven = true;
    }
    if (cl.isSet(QStringLiteral("port"))) {
        const QString text = cl.value(QStringLiteral("port"));
        bool ok = false;
        c.port = text.toInt(&ok);
        // The range 1 to 65535 is inclusive. For example, "0", "70000" and "abc" are refused.
        if (!ok || c.port < 1 || c.port > 65535)
            return fail(QStringLiteral("--port needs a number from 1 to 65535, not \"%1\"").arg(text));
    }
    if (cl.isSet(QStringLiteral("security"))) {
        c.security = cl.value(QStringLiteral("security"));
        MailAccount::Security s;
        // Besides any value parseSecurity rejects, a value that is blank after trimming is refused
        // too.
        if (!MailAccount::parseSecurity(c.security, &s) || c.security.trimmed().isEmpty())
            return fail(QStringLiteral("--security is starttls, tls or none, not \"%1\"").arg(c.security));
    }
    const bool setAccount = cl.isSet(QStringLiteral("set-account"));
    const bool status = cl.isSet(QStringLiteral("status"));
    if (setAccount && status)
        return fail(QStringLiteral("--set-account and --status cannot be combined"));
    // These checks apply only with --set-account. A host made only of spaces is refused. A
    // password file without --user is allowed, but --user without one is not.
    if (setAccount && c.host.trimmed().isEmpty())
        return fail(QStringLiteral("--set-account needs --host"));
    if (setAccount && !c.user.isEmpty() && c.passwordFile.isEmpty())
        return fail(QStringLiteral("--user needs --password-file (the password is never given on the command line)"));
    if (setAccount)
        c.kind = SetupCommand::SetAccount;
    else if (status)
        c.kind = SetupCommand::Status;
    return c;
}

SetupCommand parseSetupCommand(const QStringList &arguments)
{
    CommandLine cl(QStringLiteral("zemvsetup"));
    declareSetupCommandLine(cl);
    // The arguments are parsed here without processing them, so help and version come back as
    // kinds instead of being printed.
    if (const Zemv::Status parsed = cl.parse(arguments); !parsed) {
        SetupCommand c;
        c.kind = SetupCommand::Invalid;
        c.error = parsed.errorString();
        return c;
    }
    // Help and version are checked before readSetupCommand. For example, "--help --port x" gives
    // Help, not a port error.
    if (cl.isSet(QStringLiteral("help"))) {
        SetupCommand c;
        c.kind = SetupCommand::Help;
        return c;
    }
    if (cl.isSet(QStringLiteral("version"))) {
        SetupCommand c;
        c.kind = SetupCommand::Version;
        return c;
    }
    return readSetupCommand(cl);
}

namespace {

// A password file is small: anything longer is not one, and a device or a FIFO
// named by mistake must not hang the program.
constexpr qint64 maxPasswordFileBytes = 64 * 1024;

// Only the first line is used, and the input is capped at maxPasswordFileBytes. Trailing CR and LF
// are removed and the rest is decoded as UTF-8. An empty input gives an empty password.
Zemv::Result<QString> readPassword(const QString &path)
{
    QByteArray line;
    if (path == QLatin1String("-")) {
        QFile f;
        if (!f.open(stdin, QIODevice::ReadOnly))
            return Zemv::Failure(QStringLiteral("Cannot read the password from standard input: %1").arg(f.errorString()));
        line = f.readLine(maxPasswordFileBytes);
    } else {
        const Zemv::Result<QByteArray> bytes = readRegularFile(path, maxPasswordFileBytes);
        if (!bytes)
            return Zemv::Failure(QStringLiteral("Cannot read the password file ") + bytes.errorString());
        line = bytes.value();
        // The newline is kept by the cut and removed with any CR by the loop below.
        if (const qsizetype end = line.indexOf('\n'); end >= 0)
            line.truncate(end + 1);
    }
    // Any mix of trailing CR and LF goes. For example, "secret\r\n" gives "secret".
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

int runSetAccount(const SetupCommand &c, FILE *out, FILE *err)
{
    // A relative --base is resolved against the current directory, and the scrambling key below is
    // made from this absolute path.
    const QString base = QDir(c.base).absolutePath();
    if (!QFileInfo(base).isDir()) {
        fprintf(err, "zemvsetup: the base folder %s does not exist\n", qPrintable(base));
        return 1;
    }
    const QString path = MailAccount::pathIn(base);
    MailAccount account(PasswordScrambler::scrambleKey(base));
    // The existing file is loaded first, so a CA file or sender not given on the command line
    // keeps its stored value.
    if (!account.load(path)) {
        fprintf(err, "zemvsetup: %s\n", qPrintable(account.errorString()));
        return 1;
    }
    if (!account.warning().isEmpty())
        fprintf(err, "zemvsetup: warning: %s\n", qPrintable(account.warning()));
    // The password stays empty when no --password-file is given. It is still set below, which
    // stores an empty password.
    QString password;
    if (!c.passwordFile.isEmpty()) {
        const Zemv::Result<QString> read = readPassword(c.passwordFile);
        if (!read) {
            fprintf(err, "zemvsetup: %s\n", qPrintable(read.errorString()));
            return 1;
        }
        password = read.value();
    }
    account.setHost(c.host.trimmed());
    account.setUsername(c.user);
    account.setPassword(password);
    account.setPort(c.port);
    // StartTls is the default named in --security's help. A value that was given was already
    // checked by readSetupCommand.
    MailAccount::Security security = MailAccount::Security::StartTls;
    MailAccount::parseSecurity(c.security, &security);
    account.setSecurity(security);
    if (c.caFileGiven)
        account.setCaFile(c.caFile.isEmpty() ? QString() : QFileInfo(c.caFile).absoluteFilePath());
    if (c.fromGiven)
        account.setSender(c.from);
    if (!account.save(path)) {
        fprintf(err, "zemvsetup: %s\n", qPrintable(account.errorString()));
        return 1;
    }
    // Root setting up a base folder that a service user owns (the packaged
    // /var/lib/zemvora): the sender runs as that user and must read the file.
    struct stat folder {};
    // This applies only as root, and only when the base folder's owner is not root. For example,
    // with a base owned by uid 998, the file gets uid 998 and the folder's group. A chown failure
    // gives exit code 1 even though the file is already saved.
    if (::geteuid() == 0 && ::stat(QFile::encodeName(base).constData(), &folder) == 0 && folder.st_uid != 0
        && ::chown(QFile::encodeName(path).constData(), folder.st_uid, folder.st_gid) != 0) {
        fprintf(err, "zemvsetup: cannot give %s to the owner of the base folder: %s\n", qPrintable(path),
                strerror(errno));
        return 1;
    }
    // The effective port is printed, so an unset port shows its default. The user part appears
    // only when a user name is set.
    fprintf(out, "Saved %s: %s port %d (%s)%s\n", qPrintable(path), qPrintable(account.host()), account.effectivePort(),
            qPrintable(MailAccount::securityName(account.security())),
            account.username().isEmpty() ? "" : qPrintable(QStringLiteral(", user ") + account.username()));
    return 0;
}

int runStatus(const SetupCommand &c, ServiceManager *manager, FILE *out, FILE *err)
{
    const QString base = QDir(c.base).absolutePath();
    const QString path = MailAccount::pathIn(base);
    MailAccount account(PasswordScrambler::scrambleKey(base));
    // A missing account file is not an error. The state of the service is still printed.
    if (!QFileInfo::exists(path)) {
        fprintf(out, "Account: none (%s does not exist)\n", qPrintable(path));
    } else if (!account.load(path)) {
        fprintf(err, "zemvsetup: %s\n", qPrintable(account.errorString()));
        return 1;
    } else {
        if (!account.warning().isEmpty())
            fprintf(err, "zemvsetup: warning: %s\n", qPrintable(account.warning()));
        fprintf(out, "Account: %s port %d (%s), user %s, password %s\n", qPrintable(account.host()),
                account.effectivePort(), qPrintable(MailAccount::securityName(account.security())),
                account.username().isEmpty() ? "(none)" : qPrintable(account.username()),
                !account.passwordProblem().isEmpty() ? "unreadable" : (account.password().isEmpty() ? "not set" : "set"));
        if (!account.passwordProblem().isEmpty())
            fprintf(out, "  %s\n", qPrintable(account.passwordProblem()));
        fprintf(out, "Sender: %s\n", account.sender().isEmpty() ? "(none)" : qPrintable(account.sender()));
    }
    // An unavailable service manager, or a service that is not installed, is reported with exit
    // code 0. Only a failed account load returns 1.
    if (!manager->isAvailable()) {
        fprintf(out, "Service: %s\n", qPrintable(manager->unavailableText()));
        return 0;
    }
    // error is filled in by isInstalled and queryState for the message below.
    int error = ServiceError::None;
    if (!manager->isInstalled(&error)) {
        fprintf(out, "Service: %s is not installed\n", ServiceManager::serviceName);
        return 0;
    }
    ServiceState state = ServiceState::Stopped;
    if (manager->queryState(&state, &error)) {
        fprintf(out, "Service: %s\n", qPrintable(ServiceStatusRules::stateText(state)));
    } else {
        const QString text = ServiceStatusRules::errorText(error);
        // When errorText has no text for the code, the manager's own error string is printed
        // instead.
        fprintf(out, "Service: %s\n", qPrintable(text.isEmpty() ? manager->errorString() : text));
    }
    return 0;
}

} // namespace Zemv
