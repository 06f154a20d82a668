#pragma once

#include <QDateTime>
#include <QString>

namespace Zemv {

// The name of a queued message and of its folder: "ZV1_", the local time
// "YYMMDDHHNNSS", "_" and a number from 0 to 32767 (ZV1_070305143012_41).
class MessageId
{
public:
    static constexpr int numberRange = 32768;

    static QString make(const QDateTime &localTime, int number);
    // A number drawn from a generator seeded by the system, so that two
    // processes queueing in the same second do not draw the same sequence.
    static int drawNumber();
};

} // namespace Zemv
