#include "setupcommands.h"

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

#include <sys/stat.h>

namespace Zemv {

SetupCommand parseSetupCommand(const QStringList &arguments)
{
    SetupCommand c;
    bool setAccount = false;
    bool status = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const auto value = [&](QString *target) {
            if (i + 1 >= arguments.size()) {
                c.error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            *target = arguments[++i];
            return true;
        };
        if (a == QLatin1String("--base")) {
            if (!value(&c.base))
                break;
        } else if (a == QLatin1String("--set-account")) {
            setAccount = true;
        } else if (a == QLatin1String("--status")) {
            status = true;
        } else if (a == QLatin1String("--host")) {
            if (!value(&c.host))
                break;
        } else if (a == QLatin1String("--port")) {
            QString text;
            if (!value(&text))
                break;
            bool ok = false;
            c.port = text.toInt(&ok);
            if (!ok || c.port < 1 || c.port > 65535) {
                c.error = QStringLiteral("--port needs a number from 1 to 65535, not \"%1\"").arg(text);
                break;
            }
        } else if (a == QLatin1String("--security")) {
            if (!value(&c.security))
                break;
            MailAccount::Security s;
            if (!MailAccount::parseSecurity(c.security, &s) || c.security.trimmed().isEmpty()) {
                c.error = QStringLiteral("--security is starttls, tls or none, not \"%1\"").arg(c.security);
                break;
            }
        } else if (a == QLatin1String("--user")) {
            if (!value(&c.user))
                break;
        } else if (a == QLatin1String("--password-file")) {
            if (!value(&c.passwordFile))
                break;
        } else if (a == QLatin1String("--ca-file")) {
            if (!value(&c.caFile))
                break;
            c.caFileGiven = true;
        } else if (a == QLatin1String("--from")) {
            if (!value(&c.from))
                break;
            c.from = c.from.trimmed();
            if (!c.from.isEmpty() && !isValidMailAddress(c.from)) {
                c.error = QStringLiteral("--from needs one e-mail address, not \"%1\"").arg(c.from);
                break;
            }
            c.fromGiven = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.kind = SetupCommand::Help;
            return c;
        } else {
            c.error = QStringLiteral("Unknown argument \"%1\"").arg(a);
            break;
        }
    }
    if (c.error.isEmpty() && setAccount && status)
        c.error = QStringLiteral("--set-account and --status cannot be combined");
    if (c.error.isEmpty() && setAccount && c.host.trimmed().isEmpty())
        c.error = QStringLiteral("--set-account needs --host");
    if (c.error.isEmpty() && setAccount && !c.user.isEmpty() && c.passwordFile.isEmpty())
        c.error = QStringLiteral("--user needs --password-file (the password is never given on the command line)");
    if (!c.error.isEmpty())
        c.kind = SetupCommand::Invalid;
    else if (setAccount)
        c.kind = SetupCommand::SetAccount;
    else if (status)
        c.kind = SetupCommand::Status;
    return c;
}

void printSetupUsage(FILE *out)
{
    fprintf(out,
            "Usage: zemvsetup [--base DIR]                       the window\n"
            "       zemvsetup --base DIR --set-account --host H [--port N] [--security starttls|tls|none]\n"
            "                 [--user U --password-file F] [--ca-file F] [--from ADDR]\n"
            "       zemvsetup --base DIR --status\n"
            "The account is kept in DIR/ZemvMail.ini. The password file's first line is the password\n"
            "(\"-\" reads standard input).\n");
}

namespace {

// A password file is small: anything longer is not one, and a device or a FIFO
// named by mistake must not hang the program.
constexpr qint64 maxPasswordFileBytes = 64 * 1024;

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
        if (const qsizetype end = line.indexOf('\n'); end >= 0)
            line.truncate(end + 1);
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

int runSetAccount(const SetupCommand &c, FILE *out, FILE *err)
{
    const QString base = QDir(c.base).absolutePath();
    if (!QFileInfo(base).isDir()) {
        fprintf(err, "zemvsetup: the base folder %s does not exist\n", qPrintable(base));
        return 1;
    }
    const QString path = MailAccount::pathIn(base);
    MailAccount account(PasswordScrambler::scrambleKey(base));
    if (!account.load(path)) {
        fprintf(err, "zemvsetup: %s\n", qPrintable(account.errorString()));
        return 1;
    }
    if (!account.warning().isEmpty())
        fprintf(err, "zemvsetup: warning: %s\n", qPrintable(account.warning()));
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
    if (!manager->isAvailable()) {
        fprintf(out, "Service: %s\n", qPrintable(manager->unavailableText()));
        return 0;
    }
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
        fprintf(out, "Service: %s\n", qPrintable(text.isEmpty() ? manager->errorString() : text));
    }
    return 0;
}

} // namespace Zemv
