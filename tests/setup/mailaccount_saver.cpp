// Saves the account file over and over, alternating two accounts, so that a
// test can kill it at any moment and look at what is left.
#include "setup/mailaccount.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int count = atoi(argv[2]);
    printf("started\n");
    fflush(stdout);
    for (int i = 0; i < count; ++i) {
        Zemv::MailAccount account;
        const bool odd = i % 2;
        if (!account.load(path))
            return 1;
        account.setHost(odd ? QStringLiteral("b.example") : QStringLiteral("a.example"));
        account.setUsername(odd ? QStringLiteral("user-b") : QStringLiteral("user-a"));
        // Long enough that a torn write would show.
        account.setPassword(QString(odd ? 400 : 300, odd ? u'b' : u'a'));
        if (!account.save(path))
            return 1;
    }
    printf("done\n");
    return 0;
}
