#include "helpfile.h"

#include "core/reportpaths.h"
#include "core/userdialogs.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv {
namespace HelpFile {

void showTopic(int topic, const QString &baseFolder, QWidget *parent)
{
    showTopic(QString::number(topic), baseFolder, parent);
}

void showTopic(const QString &topic, const QString &baseFolder, QWidget *parent)
{
    const QString path = joinLocal(baseFolder, QStringLiteral("\\Zemvora.HLP"));
    const QString where = QFileInfo::exists(path)
        ? QStringLiteral("%1 is a Windows help file, which cannot be shown on this system.")
              .arg(QDir::toNativeSeparators(path))
        : QStringLiteral("The help file %1 is not installed; Windows help files cannot be shown on this "
                         "system anyway.").arg(QDir::toNativeSeparators(path));
    UserDialogs::instance()->message(QStringLiteral("Help topic %1 is not available. %2").arg(topic, where),
                                     UserDialogs::Information, parent);
}

} // namespace HelpFile
} // namespace Zemv
