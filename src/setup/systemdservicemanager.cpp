#include "systemdservicemanager.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace Zemv {

namespace {
const QString unitName = QString::fromLatin1(ServiceManager::serviceName) + QStringLiteral(".service");
constexpr int systemctlTimeoutMs = 10000;
constexpr int programTimeoutMs = 60000;
} // namespace

SystemdServiceManager::SystemdServiceManager(const QString &systemctl)
    : m_systemctl(systemctl)
{
}

bool SystemdServiceManager::isAvailable() const
{
    // The test systemd itself uses to tell whether it booted the machine.
    return QFileInfo(QStringLiteral("/run/systemd/system")).isDir();
}

QString SystemdServiceManager::unavailableText() const
{
    return QStringLiteral("systemd is not running on this computer, so the mail sender cannot be installed as a "
                          "service. Run \"zemvmailer --once\" from cron instead.");
}

void SystemdServiceManager::reconnect()
{
    m_userScope = false;
}

bool SystemdServiceManager::stateFromActiveState(const QString &activeState, ServiceState *state)
{
    if (activeState == QLatin1String("active") || activeState == QLatin1String("reloading"))
        *state = ServiceState::Running;
    else if (activeState == QLatin1String("activating"))
        *state = ServiceState::StartPending;
    else if (activeState == QLatin1String("deactivating"))
        *state = ServiceState::StopPending;
    else if (activeState == QLatin1String("inactive") || activeState == QLatin1String("failed"))
        *state = ServiceState::Stopped;
    else
        return false;
    return true;
}

int SystemdServiceManager::errorFromMessage(const QString &message)
{
    const QString m = message.toLower();
    if (m.contains(QLatin1String("access denied")) || m.contains(QLatin1String("authentication required"))
        || m.contains(QLatin1String("permission denied")) || m.contains(QLatin1String("not permitted")))
        return ServiceError::AccessDenied;
    if (m.contains(QLatin1String("not loaded")) || m.contains(QLatin1String("not found"))
        || m.contains(QLatin1String("does not exist")))
        return ServiceError::ServiceDoesNotExist;
    if (m.contains(QLatin1String("timed out")) || m.contains(QLatin1String("timeout")))
        return ServiceError::RequestTimeout;
    return ServiceError::Unknown;
}

bool SystemdServiceManager::runSystemctl(const QStringList &arguments, QString *out, int *error)
{
    QProcess p;
    p.setProgram(m_systemctl);
    p.setArguments(arguments);
    p.start();
    if (!p.waitForStarted(systemctlTimeoutMs)) {
        m_error = QStringLiteral("Cannot run %1: %2").arg(m_systemctl, p.errorString());
        *error = ServiceError::Unknown;
        return false;
    }
    if (!p.waitForFinished(systemctlTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        m_error = QStringLiteral("%1 did not answer within %2 seconds").arg(m_systemctl).arg(systemctlTimeoutMs / 1000);
        *error = ServiceError::RequestTimeout;
        return false;
    }
    *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 %2 failed").arg(m_systemctl, arguments.join(u' '));
        *error = errorFromMessage(m_error);
        return false;
    }
    *error = ServiceError::None;
    return true;
}

bool SystemdServiceManager::showUnit(bool user, Unit *unit, int *error)
{
    QStringList args;
    if (user)
        args << QStringLiteral("--user");
    args << QStringLiteral("show") << unitName << QStringLiteral("--property=LoadState,ActiveState");
    QString out;
    if (!runSystemctl(args, &out, error))
        return false;
    QString load;
    for (const QString &line : out.split(u'\n')) {
        if (line.startsWith(QLatin1String("LoadState=")))
            load = line.mid(10).trimmed();
        else if (line.startsWith(QLatin1String("ActiveState=")))
            unit->activeState = line.mid(12).trimmed();
    }
    unit->found = load == QLatin1String("loaded");
    unit->user = user;
    return true;
}

bool SystemdServiceManager::findUnit(Unit *unit, int *error)
{
    // root manages the system's unit only; other users their own first.
    const bool root = ::geteuid() == 0;
    if (!root && showUnit(true, unit, error) && unit->found) {
        m_userScope = true;
        return true;
    }
    m_userScope = false;
    return showUnit(false, unit, error);
}

bool SystemdServiceManager::isInstalled(int *error)
{
    Unit unit;
    if (!findUnit(&unit, error))
        return false;
    if (!unit.found) {
        *error = ServiceError::ServiceDoesNotExist;
        m_error = QStringLiteral("The service %1 is not installed").arg(unitName);
        return false;
    }
    return true;
}

bool SystemdServiceManager::queryState(ServiceState *state, int *error)
{
    Unit unit;
    if (!findUnit(&unit, error))
        return false;
    if (!unit.found) {
        *error = ServiceError::ServiceDoesNotExist;
        return false;
    }
    if (!stateFromActiveState(unit.activeState, state)) {
        m_error = QStringLiteral("Unknown service state \"%1\"").arg(unit.activeState);
        *error = ServiceError::Unknown;
        return false;
    }
    return true;
}

bool SystemdServiceManager::control(const QString &verb, int *error)
{
    Unit unit;
    if (!findUnit(&unit, error))
        return false;
    QStringList args;
    if (m_userScope)
        args << QStringLiteral("--user");
    // --no-block: the window shows "Starting.." and "Stopping.." while systemd works.
    args << verb << QStringLiteral("--no-block") << unitName;
    QString out;
    return runSystemctl(args, &out, error);
}

bool SystemdServiceManager::start(int *error)
{
    return control(QStringLiteral("start"), error);
}

bool SystemdServiceManager::stop(int *error)
{
    return control(QStringLiteral("stop"), error);
}

int SystemdServiceManager::runProgram(const QString &program, const QStringList &arguments,
                                      const QString &workingDir, QString *output)
{
    if (!QFileInfo(workingDir).isDir())
        return StartResult::PathNotFound;
    const QFileInfo file(program);
    if (!file.exists())
        return StartResult::FileNotFound;
    if (!file.isFile() || !file.isExecutable())
        return StartResult::BadFormat;
    QProcess p;
    p.setWorkingDirectory(workingDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted())
        return p.error() == QProcess::FailedToStart ? StartResult::BadFormat : StartResult::OutOfMemory;
    if (!p.waitForFinished(programTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        *output = QStringLiteral("%1 did not finish within %2 seconds").arg(file.fileName()).arg(programTimeoutMs / 1000);
        return StartResult::Failed;
    }
    *output = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return StartResult::Failed;
    return StartResult::Started;
}

} // namespace Zemv
