/*
 * Writes, enables and removes the systemd unit that runs the mail sender for one base folder. The
 * constructor decides system-wide or per-user mode from the effective user id and picks the
 * account the service runs as from the base folder's owner. unitText() fills the compiled-in
 * template, adding a sandbox section only for system-wide units. install() checks the folder and
 * systemd, writes the file atomically, then runs daemon-reload and enable. uninstall() tolerates
 * stop and disable failures. Both clear report() first and leave their reason in errorString()
 * when they fail.
 */
#include "unitinstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The unit template is compiled into the program (a static library's
// resources must be pulled in by hand).
static void initUnitTemplate()
{
    // The macro is called from this function outside the Zemv namespace because it declares a
    // function named after the resource, which must not be namespaced.
    Q_INIT_RESOURCE(zemvmailer);
}

namespace Zemv {

// The base folder is made absolute so that the prefix checks in under() and the paths written into
// the unit do not depend on the current folder. Running as root (effective uid 0) selects a
// system-wide unit, and the run-as user starts as serviceUser.
UnitInstaller::UnitInstaller(const QString &program, const QString &baseFolder)
    : m_program(program)
    , m_baseFolder(QDir(baseFolder).absolutePath())
    , m_systemWide(::geteuid() == 0)
    , m_runAs(QString::fromLatin1(serviceUser))
{
    initUnitTemplate();
    struct stat st {};
    // If stat fails, or getpwuid has no entry for the owner, m_runAs stays serviceUser. A folder
    // owned by uid 1000 with a passwd entry makes that entry's name the run-as user, while a
    // root-owned folder keeps serviceUser and sets m_baseOwnedByRoot.
    if (::stat(QFile::encodeName(m_baseFolder).constData(), &st) == 0) {
        m_baseOwnedByRoot = st.st_uid == 0;
        if (!m_baseOwnedByRoot) {
            if (const passwd *pw = ::getpwuid(st.st_uid))
                m_runAs = QString::fromLocal8Bit(pw->pw_name);
        }
    }
}

bool UnitInstaller::systemdRunning()
{
    // sd_booted(): systemd as the init system creates this folder at boot.
    QString dir = qEnvironmentVariable("ZEMV_SYSTEMD_RUNTIME_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral("/run/systemd/system");
    return QFileInfo(dir).isDir();
}

// Without the override, a system-wide unit goes in /etc/systemd/system and a user unit goes in the
// writable generic config location (usually ~/.config) under systemd/user.
QString UnitInstaller::unitPath() const
{
    QString dir = qEnvironmentVariable("ZEMV_SYSTEMD_UNIT_DIR");
    if (dir.isEmpty()) {
        dir = m_systemWide ? QStringLiteral("/etc/systemd/system")
                           : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                 + QStringLiteral("/systemd/user");
    }
    return QDir(dir).filePath(QString::fromLatin1(unitFileName));
}

// For example, a%b"c becomes "a%%b\"c". With inCommand, $HOME becomes "$$HOME", while with
// inCommand false the $ is left single.
QString UnitInstaller::quoteForUnit(const QString &text, bool inCommand)
{
    // Unit files expand "%" specifiers everywhere and "$" variables in
    // command lines; both are doubled to stay literal, and the whole word is
    // quoted C-style.
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        if (c == u'%' || (inCommand && c == u'$'))
            out += c;
        out += c;
    }
    return u'"' + out + u'"';
}

namespace {

QString resourceText(const QString &name)
{
    QFile file(QStringLiteral(":/zemvmailer/") + name);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// A folder matches itself or anything below it. The added "/" keeps /home2 from counting as under
// /home.
bool under(const QString &path, const QStringList &folders)
{
    for (const QString &folder : folders)
        if (path == folder || path.startsWith(folder + u'/'))
            return true;
    return false;
}

} // namespace

QString UnitInstaller::unitText() const
{
    QString text = resourceText(QStringLiteral("ZemvMail.service.in"));
    const QString base = quoteForUnit(m_baseFolder);
    QString systemOnly;
    if (m_systemWide) {
        systemOnly = resourceText(QStringLiteral("ZemvMail.sandbox.in"));
        systemOnly.replace(QLatin1String("@RUN_AS@"), m_runAs);
        // A base folder in a home folder stays reachable (writable through
        // ReadWritePaths), the other homes only readable.
        systemOnly.replace(QLatin1String("@PROTECT_HOME@"),
                           under(m_baseFolder, {QStringLiteral("/home"), QStringLiteral("/root"), QStringLiteral("/run/user")})
                               ? QStringLiteral("read-only")
                               : QStringLiteral("yes"));
        // A private /tmp would hide a base folder that lies there.
        systemOnly.replace(QLatin1String("@PRIVATE_TMP@"),
                           under(m_baseFolder, {QStringLiteral("/tmp"), QStringLiteral("/var/tmp")})
                               ? QString()
                               : QStringLiteral("PrivateTmp=yes\n"));
        systemOnly.replace(QLatin1String("@READ_WRITE_PATH@"), quoteForUnit(m_baseFolder, false));
    }
    // The base folder goes in unquoted, with only % doubled, so that specifier expansion leaves it
    // exactly as written.
    QString baseText = m_baseFolder;
    baseText.replace(u'%', QLatin1String("%%"));
    text.replace(QLatin1String("@BASE_TEXT@"), baseText);
    // The command line is the quoted program, then --base, then the quoted base folder, with % and
    // $ doubled in both.
    text.replace(QLatin1String("@EXEC_START@"), quoteForUnit(m_program) + QStringLiteral(" --base ") + base);
    // For a user unit, systemOnly is empty, so the placeholder disappears and no sandbox lines or
    // run-as user are written.
    text.replace(QLatin1String("@SYSTEM_ONLY@"), systemOnly);
    text.replace(QLatin1String("@WANTED_BY@"),
                 m_systemWide ? QStringLiteral("multi-user.target") : QStringLiteral("default.target"));
    return text;
}

// Without system-wide mode, every call gets --user so that the user's own manager is addressed.
// Success needs the process to start, finish within 60 seconds, exit normally and exit with code
// 0. Only a failure with mustSucceed set replaces m_error, using the merged output, or the start
// error when the process never ran.
bool UnitInstaller::systemctl(const QStringList &arguments, bool mustSucceed)
{
    QString program = qEnvironmentVariable("ZEMV_SYSTEMCTL");
    if (program.isEmpty())
        program = QStringLiteral("systemctl");
    QStringList args;
    if (!m_systemWide)
        args << QStringLiteral("--user");
    args << arguments;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ran = p.waitForStarted() && p.waitForFinished(60000);
    const bool ok = ran && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && mustSucceed) {
        const QString said = ran ? QString::fromLocal8Bit(p.readAll()).trimmed() : p.errorString();
        m_error = QStringLiteral("%1 %2 failed: %3").arg(program, args.join(u' '), said);
    }
    return ok;
}

bool UnitInstaller::install()
{
    m_report.clear();
    if (!QFileInfo(m_baseFolder).isDir()) {
        m_error = QStringLiteral("The base folder %1 does not exist").arg(m_baseFolder);
        return false;
    }
    const QString path = unitPath();
    if (!systemdRunning()) {
        m_error = QStringLiteral("systemd is not running on this machine, so there is no service to install; "
                                 "nothing was written (run \"zemvmailer --once\" from cron instead)");
        return false;
    }
    // The user unit folder may not exist yet on a fresh account, so it is created before writing.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        m_error = QStringLiteral("Cannot create %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    // QSaveFile writes to a temporary file and renames it only on commit(), so a failed write
    // leaves any previous unit file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(unitText().toUtf8()) < 0 || !file.commit()) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // Sets mode 0644: the unit file is writable by its owner and readable by everyone.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    m_report << QStringLiteral("Wrote %1").arg(path);
    // The reload must come first so that systemd has read the new file before enable looks for it.
    // If either step fails, the file stays in place and the hint is appended to systemctl's
    // message.
    if (!systemctl({QStringLiteral("daemon-reload")}, true)
        || !systemctl({QStringLiteral("enable"), QString::fromLatin1(unitFileName)}, true)) {
        m_error += QStringLiteral(" (the unit file %1 is in place; enable it once systemd runs)").arg(path);
        return false;
    }
    m_report << QStringLiteral("Enabled the %1 service %2; start it with \"systemctl%3 start %2\"")
                    .arg(m_systemWide ? QStringLiteral("system") : QStringLiteral("user"),
                         QString::fromLatin1(unitFileName), m_systemWide ? QString() : QStringLiteral(" --user"));
    // A root-owned base folder means the service runs as serviceUser, which cannot write there
    // until given ownership.
    if (m_systemWide && m_baseOwnedByRoot)
        m_report << QStringLiteral("The service runs as %1, which must own the base folder: chown -R %1: %2")
                        .arg(m_runAs, m_baseFolder);
    return true;
}

bool UnitInstaller::uninstall()
{
    m_report.clear();
    const QString unit = QString::fromLatin1(unitFileName);
    const QString path = unitPath();
    // Stopping and disabling may fail for a unit that never ran or is already
    // gone; the file and the reload are what matter.
    systemctl({QStringLiteral("stop"), unit}, false);
    systemctl({QStringLiteral("disable"), unit}, false);
    // A unit file that is absent is reported, not treated as an error, so uninstalling twice still
    // succeeds.
    if (QFileInfo::exists(path)) {
        if (!QFile::remove(path)) {
            m_error = QStringLiteral("Cannot remove %1").arg(path);
            return false;
        }
        m_report << QStringLiteral("Removed %1").arg(path);
    } else {
        m_report << QStringLiteral("%1 was not installed").arg(path);
    }
    // Without a running systemd there is nothing to reload.
    systemctl({QStringLiteral("daemon-reload")}, false);
    // The result depends only on removing the file, since every systemctl call here is allowed to
    // fail.
    return true;
}

} // namespace Zemv
