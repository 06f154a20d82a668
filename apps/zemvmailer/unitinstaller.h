#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// Registers the mail sender as the systemd service "ZemvMail" and removes it:
// a unit file written from the template (system-wide when run as root, in the
// user's own manager otherwise), then daemon-reload and enable; removal stops
// and disables it, deletes the file and reloads.
//
// A system-wide service never runs as root: it runs as the owner of the base
// folder, or as the mail sender's own system user when root owns it, in a
// sandbox that may write the base folder and nothing else. Without a running
// systemd nothing is written.
//
// ZEMV_SYSTEMD_UNIT_DIR, ZEMV_SYSTEMCTL and ZEMV_SYSTEMD_RUNTIME_DIR override
// the unit folder, the systemctl program and the folder whose presence says
// that systemd runs (packaging checks and tests).
class UnitInstaller
{
public:
    static constexpr const char *unitFileName = "ZemvMail.service";
    // The system user the zemvora-mail package creates for the service.
    static constexpr const char *serviceUser = "_zemvmail";

    // program: the sender to run; baseFolder: the folder it serves.
    UnitInstaller(const QString &program, const QString &baseFolder);

    // The package's unit is written system-wide for its own user, whoever
    // builds it.
    void setSystemWide(bool systemWide) { m_systemWide = systemWide; }
    void setRunAs(const QString &user) { m_runAs = user; }
    QString runAs() const { return m_runAs; }
    static bool systemdRunning();

    bool install();
    bool uninstall();
    QString errorString() const { return m_error; }
    // What was done, for the user.
    QStringList report() const { return m_report; }

    bool systemWide() const { return m_systemWide; }
    QString unitPath() const;
    // The unit's text for this program and folder.
    QString unitText() const;
    // A path or word as one quoted item of a unit file; inCommand: for the
    // command line, where "$" starts a variable as well.
    static QString quoteForUnit(const QString &text, bool inCommand = true);

private:
    bool systemctl(const QStringList &arguments, bool mustSucceed);

    QString m_program;
    QString m_baseFolder;
    bool m_systemWide = false;
    QString m_runAs;
    bool m_baseOwnedByRoot = false;
    QString m_error;
    QStringList m_report;
};

} // namespace Zemv
