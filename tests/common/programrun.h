#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ZemvTest {

// What a program run to its end left: its exit code (-1 when it did not
// start, did not end in time or crashed) and its two output streams.
struct ProgramRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs a program with `input` on its standard input (then closed). The
// ZEMV_PASSWORD variable is taken out of its environment, or set to
// `password` when one is given.
ProgramRun runProgram(const QString &program, const QStringList &args, int timeoutMs,
                      const QByteArray &input = {}, const QByteArray &password = {});

} // namespace ZemvTest
