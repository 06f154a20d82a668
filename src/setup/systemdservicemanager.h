#pragma once

#include "servicemanager.h"

namespace Zemv {

// The service manager on a machine run by systemd: the unit "ZemvMail.service"
// queried, started and stopped through systemctl. The unit is looked for in the
// calling user's manager first (where "zemvmailer /Install" puts it for a user
// that is not root), then in the system manager.
class SystemdServiceManager : public ServiceManager
{
public:
    // systemctl: the program to run (tests and odd installs may point elsewhere).
    explicit SystemdServiceManager(const QString &systemctl = QStringLiteral("systemctl"));

    bool isAvailable() const override;
    QString unavailableText() const override;
    void reconnect() override;

    bool isInstalled(int *error) override;
    bool queryState(ServiceState *state, int *error) override;
    bool start(int *error) override;
    bool stop(int *error) override;
    int runProgram(const QString &program, const QStringList &arguments, const QString &workingDir,
                   QString *output) override;

    // Maps systemd's ActiveState to a service state; false for a state it does not know.
    static bool stateFromActiveState(const QString &activeState, ServiceState *state);
    // Maps what a failed systemctl call printed to an error code.
    static int errorFromMessage(const QString &message);

private:
    struct Unit {
        bool found = false;
        bool user = false;
        QString activeState;
    };
    bool findUnit(Unit *unit, int *error);
    bool showUnit(bool user, Unit *unit, int *error);
    bool control(const QString &verb, int *error);
    bool runSystemctl(const QStringList &arguments, QString *out, int *error);

    QString m_systemctl;
    bool m_userScope = false; // set once the unit was found in the user's manager
};

} // namespace Zemv
