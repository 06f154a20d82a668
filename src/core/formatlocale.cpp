/*
 * Turns a locale name into a QLocale and refuses a name that Qt would silently replace with
 * another locale. fromName strips the encoding and modifier and treats an empty, C or POSIX name
 * as the C locale. resolve tries the argument, then the base folder's ini setting, then the
 * environment. Only the first two sources report an unknown name; an environment value falls back
 * to C.
 */
#include "core/formatlocale.h"

#include "core/initext.h"
#include "core/reportpaths.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

namespace Zemv::FormatLocale {

namespace {

// "pt_BR.UTF-8@euro" -> "pt_BR": the encoding and modifier say nothing
// about how numbers and dates are written.
QString bareName(const QString &name)
{
    QString n = name.trimmed();
    // Cuts at whichever of '.' or '@' comes first, so "de_DE@euro" and "de_DE.UTF-8" both give
    // "de_DE".
    const qsizetype cut = n.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0)
        n.truncate(cut);
    return n;
}

bool isC(const QString &bare)
{
    return bare.isEmpty() || bare.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
           || bare.compare(QLatin1String("POSIX"), Qt::CaseInsensitive) == 0;
}

} // namespace

Result<QLocale> fromName(const QString &name)
{
    const QString bare = bareName(name);
    if (isC(bare))
        return QLocale::c();
    const QLocale locale(bare);
    // Qt falls back to C for a name it has no data for, and to a language's
    // main country for an unknown country: both are not what was asked.
    QString wanted = bare;
    // Qt's name() uses an underscore, so "pt-BR" is compared as "pt_BR". A name without a country,
    // such as "pt", only needs a language Qt knows.
    wanted.replace(QLatin1Char('-'), QLatin1Char('_'));
    // The name fails when Qt fell back to C, or when a country was asked for and neither name()
    // nor bcp47Name() matches it. That second case is Qt choosing the language's main country
    // instead.
    if (locale.language() == QLocale::C
        || (wanted.contains(QLatin1Char('_')) && locale.name().compare(wanted, Qt::CaseInsensitive) != 0
            && locale.bcp47Name().compare(bare, Qt::CaseInsensitive) != 0))
        return Failure(QStringLiteral("unknown locale \"%1\" (a name such as pt_BR or de_DE)").arg(name.trimmed()));
    return locale;
}

Result<QLocale> resolve(const QString &name, const QString &baseFolder, const QProcessEnvironment &environment)
{
    if (!name.trimmed().isEmpty())
        return fromName(name);
    if (!baseFolder.isEmpty()) {
        IniText ini;
        const QString path = joinLocal(baseFolder, QStringLiteral("\\Zemvora.ini"));
        // A missing ini file loads as empty and moves the search on to the environment; only a
        // file that exists but cannot be read stops it.
        if (!ini.load(path))
            return Failure(ini.errorString());
        const QString configured = ini.value(QLatin1String(iniSection), QLatin1String(iniKey)).trimmed();
        if (!configured.isEmpty()) {
            Result<QLocale> locale = fromName(configured);
            // A bad setting in the file is an error that names the file, section and key, unlike a
            // bad environment value.
            if (!locale)
                return Failure(QStringLiteral("%1: [%2] %3: %4")
                                   .arg(path, QLatin1String(iniSection), QLatin1String(iniKey), locale.errorString()));
            return locale;
        }
    }
    // Only the first variable that is set is tried: when LC_ALL holds a name Qt does not know, the
    // result is C, and LC_TIME and LANG are not consulted.
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QString value = environment.value(QLatin1String(variable)).trimmed();
        if (value.isEmpty())
            continue;
        const Result<QLocale> locale = fromName(value);
        return locale ? locale.value() : QLocale::c();
    }
    return QLocale::c();
}

} // namespace Zemv::FormatLocale
