#include "mailbasefolder.h"

#include "mailaccount.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace Zemv {

QString defaultMailBaseFolder(const QString &programFolder)
{
    const QString env = qEnvironmentVariable("ZEMV_MAIL_BASE");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    const QString program = QDir(programFolder).absolutePath();
    if (QFileInfo::exists(MailAccount::pathIn(program)))
        return program;
    const bool systemFolder = program.startsWith(QLatin1String("/usr/")) || program.startsWith(QLatin1String("/bin"))
                              || program.startsWith(QLatin1String("/sbin")) || program.startsWith(QLatin1String("/opt/"));
    if (!systemFolder && QFileInfo(program).isWritable())
        return program;
    if (::geteuid() == 0)
        return QStringLiteral("/var/lib/zemvora");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zemvora");
}

} // namespace Zemv
