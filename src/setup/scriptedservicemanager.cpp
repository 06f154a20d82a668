#include "scriptedservicemanager.h"

namespace Zemv {

void ScriptedServiceManager::setAvailable(bool available, const QString &text)
{
    m_available = available;
    m_unavailableText = text;
}

void ScriptedServiceManager::queueRunResult(int result, const QString &output)
{
    m_runResults.append({result, output});
}

bool ScriptedServiceManager::isInstalled(int *error)
{
    m_calls << QStringLiteral("isInstalled");
    *error = m_installed ? ServiceError::None : ServiceError::ServiceDoesNotExist;
    return m_installed;
}

bool ScriptedServiceManager::queryState(ServiceState *state, int *error)
{
    m_calls << QStringLiteral("queryState");
    if (!m_queryErrors.isEmpty()) {
        *error = m_queryErrors.takeFirst();
        m_error = QStringLiteral("scripted query error %1").arg(*error);
        return false;
    }
    if (!m_installed) {
        *error = ServiceError::ServiceDoesNotExist;
        return false;
    }
    *state = m_state;
    // A pending request completes by the next query, as a quick service would.
    if (m_completesPending && m_state == ServiceState::StartPending)
        m_state = ServiceState::Running;
    else if (m_completesPending && m_state == ServiceState::StopPending)
        m_state = ServiceState::Stopped;
    *error = ServiceError::None;
    return true;
}

bool ScriptedServiceManager::start(int *error)
{
    m_calls << QStringLiteral("start");
    if (!m_startErrors.isEmpty()) {
        *error = m_startErrors.takeFirst();
        return false;
    }
    if (!m_installed) {
        *error = ServiceError::ServiceDoesNotExist;
        return false;
    }
    if (m_state == ServiceState::Stopped)
        m_state = ServiceState::StartPending;
    *error = ServiceError::None;
    return true;
}

bool ScriptedServiceManager::stop(int *error)
{
    m_calls << QStringLiteral("stop");
    if (!m_stopErrors.isEmpty()) {
        *error = m_stopErrors.takeFirst();
        return false;
    }
    if (!m_installed) {
        *error = ServiceError::ServiceDoesNotExist;
        return false;
    }
    if (m_state != ServiceState::Running) {
        *error = ServiceError::ServiceNotActive;
        return false;
    }
    m_state = ServiceState::StopPending;
    *error = ServiceError::None;
    return true;
}

int ScriptedServiceManager::runProgram(const QString &program, const QStringList &arguments,
                                       const QString &workingDir, QString *output)
{
    m_calls << QStringLiteral("run %1 %2 in %3").arg(program, arguments.join(u' '), workingDir);
    if (!m_runResults.isEmpty()) {
        const auto r = m_runResults.takeFirst();
        *output = r.second;
        if (r.first < StartResult::Started)
            return r.first;
    }
    if (arguments.contains(QStringLiteral("/Install"))) {
        m_installed = true;
        m_state = ServiceState::Stopped;
    } else if (arguments.contains(QStringLiteral("/UnInstall"))) {
        m_installed = false;
    }
    return StartResult::Started;
}

} // namespace Zemv
