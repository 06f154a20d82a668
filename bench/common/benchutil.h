#pragma once

// Timing and memory readings shared by the benchmarks.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <functional>

namespace ZemvBench {

// The fastest of `repeats` runs of f, in milliseconds.
inline double bestMs(int repeats, const std::function<void()> &f)
{
    double ms = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        ms = std::min(ms, double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

// A KiB figure of /proc/self/status ("VmRSS:", "VmHWM:"); -1 when unreadable.
inline qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the current
// size (Linux 4.0+). False where that is not allowed.
inline bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace ZemvBench
