/*
 * Builds a queued message's name from a local time and a number, drawn from Qt's global generator
 * below numberRange.
 */
#include "messageid.h"

#include <QRandomGenerator>

namespace Zemv {

QString MessageId::make(const QDateTime &localTime, int number)
{
    return QStringLiteral("ZV1_") + localTime.toString(QStringLiteral("yyMMddHHmmss")) + QLatin1Char('_')
           + QString::number(number);
}

int MessageId::drawNumber()
{
    return int(QRandomGenerator::global()->bounded(numberRange));
}

} // namespace Zemv
