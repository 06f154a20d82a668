/*
 * Runs a child program to its end, sets its ZEMV_PASSWORD from the argument, feeds it the input
 * and collects its exit code and decoded output. A failed start or an overrun timeout returns the
 * default ProgramRun with code -1.
 */
#include "programrun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace ZemvTest {

ProgramRun runProgram(const QString &program, const QStringList &args, int timeoutMs, const QByteArray &input,
                      const QByteArray &password)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed first so that a value inherited from the test's own environment never reaches the
    // child when no password is passed.
    env.remove(QStringLiteral("ZEMV_PASSWORD"));
    if (!password.isEmpty())
        env.insert(QStringLiteral("ZEMV_PASSWORD"), QString::fromUtf8(password));
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace ZemvTest
