// Queues messages into BASE's outbox until it is killed: the process the
// crash test kills at random moments. Prints "ready" once the report is
// built, then one line per queued message.
//   mailcrashchild BASE TAG
#include "mailtestutil.h"

#include <mail/mailqueue.h>

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: mailcrashchild BASE TAG\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    Zemv::PreparedReport report;
    MailTest::buildReport(&report);
    Zemv::MailMessage message = MailTest::sampleMessage();
    message.bodyLines = {QString::fromLocal8Bit(argv[2])};
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        Zemv::MailQueue queue(base);
        if (queue.queue(message, &report) != Zemv::MailQueue::Queued) {
            std::fprintf(stderr, "%s\n", queue.errorString().toLocal8Bit().constData());
            return 1;
        }
        std::printf("%s\n", queue.messageId().toLatin1().constData());
        std::fflush(stdout);
    }
}
