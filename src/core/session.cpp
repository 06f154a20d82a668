#include "session.h"

#include "basefolders.h"
#include "formatlocale.h"

namespace Zemv {

Session::Session(const QString &baseFolder)
    : m_baseFolder(baseFolder),
      m_reportsFolder(BaseFolders(baseFolder).reportsFolder()),
      m_logs(baseFolder)
{
    if (const Status chosen = chooseLocale(); !chosen) {
        // A bad configured name must not leave report output in some
        // accidental locale: the environment still decides.
        m_locale = FormatLocale::resolve({}, QString(), QProcessEnvironment::systemEnvironment()).valueOr(QLocale::c());
    }
}

Status Session::chooseLocale(const QString &explicitName, const QProcessEnvironment &environment)
{
    const Result<QLocale> resolved = FormatLocale::resolve(explicitName, m_baseFolder, environment);
    if (!resolved)
        return Failure(resolved.errorString());
    m_locale = resolved.value();
    return {};
}

} // namespace Zemv
