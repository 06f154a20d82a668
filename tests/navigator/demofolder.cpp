/*
 * Builds the demo base folder by running the project's demo shell script into a new temporary
 * folder, and fills the init record the library receives for a given alias and base folder.
 */
#include "demofolder.h"

#include "zemvtest.h"

#include <QProcess>

#include <cstring>

namespace DemoFolder {

QString make(QString *why)
{
    const QString base = ZemvTest::makeTempFolder() + "/demo";
    QProcess script;
    script.start("sh", {QStringLiteral(ZEMV_SOURCE_DIR) + "/demo/make_demo.sh", base});
    // The script gets up to two minutes. A timeout, a crash or a non-zero exit all return an empty
    // string with the script's stderr in *why, so why must not be null.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        *why = "demo/make_demo.sh failed: " + QString::fromLocal8Bit(script.readAllStandardError());
        return {};
    }
    return base;
}

ZemvInitInfo initInfo(const QString &alias, const QString &baseFolder)
{
    ZemvInitInfo info;
    // Zeroing the whole record first means that copying at most size minus one bytes always leaves
    // a terminating NUL. A longer alias or folder is cut off.
    std::memset(&info, 0, sizeof info);
    std::strncpy(info.alias, alias.toUtf8().constData(), sizeof info.alias - 1);
    std::strncpy(info.baseFolder, baseFolder.toUtf8().constData(), sizeof info.baseFolder - 1);
    info.dbKind = ZEMV_DBKIND_SQLITE;
    return info;
}

} // namespace DemoFolder
