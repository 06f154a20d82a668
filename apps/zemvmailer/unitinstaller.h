#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// Registers the mail sender as the systemd service "ZemvMail" and removes it:
// a unit file written from the template (system-wide when run as root, in the
// user's own manager otherwise), then daemon-reload and enable; removal stops
// and disables it, deletes the file and reloads.
//
// ZEMV_SYSTEMD_UNIT_DIR and ZEMV_SYSTEMCTL override the unit folder and the
// systemctl program (packaging checks and tests).
class UnitInstaller
{
public:
    static constexpr const char *unitFileName = "ZemvMail.service";

    // program: the sender to run; baseFolder: the folder it serves.
    UnitInstaller(const QString &program, const QString &baseFolder);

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
    QString m_error;
    QStringList m_report;
};

} // namespace Zemv
