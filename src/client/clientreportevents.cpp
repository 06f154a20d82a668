/*
 * Supplies a layout's picture and variables while it is prepared. beforePrint() loads the company
 * logo into the "CompanyLogo" picture once, until resetLogo() is called. unknownVariable() maps
 * "ZemvParamN" names through parameterIndex() to the value of parameter N in the SQL set by
 * setSqlInfo().
 */
#include "clientreportevents.h"

#include "core/reportpaths.h"
#include "query/sqlinfo.h"
#include "report/model/pictureobject.h"

#include <QFile>

namespace Zemv {

namespace {
const QString paramPrefix = QStringLiteral("ZemvParam");
} // namespace

QString ClientReportEvents::logoPath() const
{
    return m_baseFolder.isEmpty() ? QString() : joinLocal(m_baseFolder, QStringLiteral("\\CompanyLogo.jpg"));
}

void ClientReportEvents::beforePrint(ReportComponent *object)
{
    if (!object || object->name().compare(QLatin1String("CompanyLogo"), Qt::CaseInsensitive) != 0)
        return;
    auto *picture = dynamic_cast<PictureObject *>(object);
    // Objects named CompanyLogo that are not pictures are ignored, and the flag stays clear.
    if (!picture || m_logoLoaded)
        return;
    // Later printings keep the picture: the object itself holds it now.
    m_logoLoaded = true;
    const QString path = logoPath();
    if (!path.isEmpty() && QFile::exists(path))
        (void)picture->loadFromFile(path); // an unreadable file leaves the layout's picture
}

int ClientReportEvents::parameterIndex(const QString &variableName)
{
    if (!variableName.startsWith(paramPrefix, Qt::CaseInsensitive))
        return -1;
    const QString digits = variableName.mid(paramPrefix.size());
    // At most nine digits, so toInt() stays within an int: "ZemvParam12" gives 12, while
    // "ZemvParam" and a ten-digit suffix give -1.
    if (digits.isEmpty() || digits.size() > 9)
        return -1;
    // Each character must be an ASCII digit, so a sign, space or letter after the prefix refuses
    // the name.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return digits.toInt();
}

bool ClientReportEvents::unknownVariable(const QString &name, QVariant *value)
{
    const int index = parameterIndex(name);
    // With no SQL set, or an index past its last parameter, the variable stays unanswered and the
    // engine gets false.
    if (index < 0 || !m_sqlInfo || index >= m_sqlInfo->count())
        return false;
    *value = m_sqlInfo->param(index).value;
    return true;
}

} // namespace Zemv
