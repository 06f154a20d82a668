#include "zemvtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace ZemvTest {

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The project's own font set, never whatever else the machine has; the
    // programs the tests start (command line, browser) inherit it.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", ZEMV_SOURCE_DIR "/fonts/fonts.conf");
    // Windows remember their places under the user's configuration folder:
    // each test run gets an empty one of its own, so no run finds another's
    // (or the user's) window places.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
}

QString sharedDir()
{
    const QString env = qEnvironmentVariable("ZEMV_SHARED_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QDir(QStringLiteral(ZEMV_SOURCE_DIR "/../shared")).absolutePath();
}

QString makeTempFolder()
{
    // Kept alive for the whole run: tests hand these paths to objects that outlive a test function.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace ZemvTest
