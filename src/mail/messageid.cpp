#include "messageid.h"

#include <QRandomGenerator>
#include <QRegularExpression>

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

bool MessageId::isWellFormed(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^ZV1_\\d{12}_(0|[1-9]\\d{0,4})$"));
    if (!form.match(text).hasMatch())
        return false;
    return text.mid(17).toInt() < numberRange;
}

} // namespace Zemv
