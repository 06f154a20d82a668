#include "mailaddress.h"

#include <QRegularExpression>

namespace Zemv {

bool isValidMailAddress(const QString &address)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[!#-'*+\-/-9=?A-Z^-~.]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*$)"));
    return address.size() <= 254 && pattern.match(address).hasMatch() && !address.startsWith(u'.')
           && !address.contains(QLatin1String("..")) && !address.contains(QLatin1String(".@"));
}

} // namespace Zemv
