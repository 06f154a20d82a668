/*
 * Derives the reports folder from the base folder; empty base gives empty.
 */
#include "basefolders.h"

#include "reportpaths.h"

namespace Zemv {

QString BaseFolders::reportsFolder() const
{
    return m_base.isEmpty() ? QString() : joinLocal(m_base, QStringLiteral("\\Reports"));
}

} // namespace Zemv
