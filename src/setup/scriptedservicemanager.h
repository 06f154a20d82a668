#pragma once

#include "servicemanager.h"

#include <QList>

namespace Zemv {

// A service manager for tests and demonstrations: it keeps an installed flag
// and a state, follows requests the way a real manager would (start makes the
// service start pending, then running on the next query; stop the reverse;
// running the sender with "/Install" or "/UnInstall" registers or removes it),
// lets a test queue answers and failures, and records every call.
class ScriptedServiceManager : public ServiceManager
{
public:
    bool isAvailable() const override { return m_available; }
    QString unavailableText() const override { return m_unavailableText; }
    void reconnect() override { m_calls << QStringLiteral("reconnect"); }

    bool isInstalled(int *error) override;
    bool queryState(ServiceState *state, int *error) override;
    bool start(int *error) override;
    bool stop(int *error) override;
    int runProgram(const QString &program, const QStringList &arguments, const QString &workingDir,
                   QString *output) override;

    void setAvailable(bool available, const QString &text = {});
    void setInstalled(bool installed) { m_installed = installed; }
    bool installed() const { return m_installed; }
    void setState(ServiceState state) { m_state = state; }
    // Whether a pending state completes by the next query (the default) or
    // stays pending until the test changes it.
    void setCompletesPending(bool completes) { m_completesPending = completes; }
    ServiceState state() const { return m_state; }
    // The next state query fails with this code (once per call).
    void queueQueryError(int code) { m_queryErrors << code; }
    void queueStartError(int code) { m_startErrors << code; }
    void queueStopError(int code) { m_stopErrors << code; }
    // The next runProgram returns this result (once per call).
    void queueRunResult(int result, const QString &output = {});

    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    bool m_available = true;
    QString m_unavailableText;
    bool m_installed = false;
    ServiceState m_state = ServiceState::Stopped;
    bool m_completesPending = true;
    QList<int> m_queryErrors;
    QList<int> m_startErrors;
    QList<int> m_stopErrors;
    QList<QPair<int, QString>> m_runResults;
    QStringList m_calls;
};

} // namespace Zemv
