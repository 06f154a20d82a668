#include "session.h"

#include "basefolders.h"
#include "initext.h"
#include "reportpaths.h"

namespace Zemv {

namespace {

// The section and key of Zemvora.ini that set the locale of report output.
const QString settingsSection = QStringLiteral("Settings");
const QString localeKey = QStringLiteral("Locale");

} // namespace

Session::Session(const QString &baseFolder)
    : m_baseFolder(baseFolder),
      m_reportsFolder(BaseFolders(baseFolder).reportsFolder()),
      m_logs(baseFolder)
{
    if (const Status chosen = chooseLocale(); !chosen) {
        // A bad configured name must not leave report output in some
        // accidental locale: the environment still decides.
        m_locale = resolveLocale({}, QString(), QProcessEnvironment::systemEnvironment()).valueOr(QLocale::c());
    }
}

Status Session::chooseLocale(const QString &explicitName, const QProcessEnvironment &environment)
{
    const Result<QLocale> resolved = resolveLocale(explicitName, m_baseFolder, environment);
    if (!resolved)
        return Failure(resolved.errorString());
    m_locale = resolved.value();
    return {};
}

Result<QLocale> Session::localeNamed(const QString &name)
{
    QString bare = name.trimmed();
    // "de_DE.UTF-8@euro": the code set and the modifier say nothing about
    // how dates and numbers are written.
    bare = bare.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    if (bare.isEmpty())
        return Failure(QStringLiteral("No locale name given."));
    if (bare == QLatin1String("C") || bare == QLatin1String("POSIX"))
        return QLocale::c();
    const QLocale locale(bare);
    // Qt answers a name it does not know with the C locale.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return Failure(QStringLiteral("Unknown locale \"%1\".").arg(name.trimmed()));
    return locale;
}

Result<QLocale> Session::resolveLocale(const QString &explicitName, const QString &baseFolder,
                                       const QProcessEnvironment &environment)
{
    if (!explicitName.trimmed().isEmpty())
        return localeNamed(explicitName);
    if (!baseFolder.isEmpty()) {
        const QString path = joinLocal(baseFolder, QStringLiteral("\\Zemvora.ini"));
        IniText ini;
        if (!ini.load(path))
            return Failure(ini.errorString());
        const QString configured = ini.value(settingsSection, localeKey).trimmed();
        if (!configured.isEmpty()) {
            const Result<QLocale> locale = localeNamed(configured);
            if (!locale)
                return Failure(QStringLiteral("%1 [%2] %3: %4")
                                   .arg(path, settingsSection, localeKey, locale.errorString()));
            return locale;
        }
    }
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QString value = environment.value(QLatin1String(variable)).trimmed();
        if (const Result<QLocale> locale = localeNamed(value); !value.isEmpty() && locale)
            return locale.value();
    }
    return QLocale::c();
}

} // namespace Zemv
