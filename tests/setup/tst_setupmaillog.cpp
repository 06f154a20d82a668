// zemvsetup's "View Mail Log" with the mail log window, over what the mail
// sender leaves in the base folder: waiting and refused folders, its logs.
#include "core/userdialogs.h"
#include "mail/ui/maillogwindow.h"
#include "setup/scriptedservicemanager.h"
#include "setup/ui/setupwindow.h"
#include "zemvtest.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Zemv;

class TestSetupMailLog : public QObject
{
    Q_OBJECT

private slots:
    void showsTheSendersFolders();
};

void TestSetupMailLog::showsTheSendersFolders()
{
    const QString base = ZemvTest::makeTempFolder();
    // %1 is replaced by the Status value. For the refused message the replacement also adds an
    // Error line, so one replace writes two keys.
    const QByteArray header = "[Address]\nTo=a@example.org\nFrom=r@example.org\n[Message]\nStatus=%1\nID=x\n";
    // Status=Send shows as "Ready" on the outbox page, and the failed message as "Not Complete".
    QVERIFY(ZemvTest::writeFile(base + "/EMail/Outbox/ZV1_261216193012_41/Header.zvMail",
                                QByteArray(header).replace("%1", "Send")));
    // What the sender leaves after a refusal.
    QVERIFY(ZemvTest::writeFile(base + "/EMail/Outbox/ZV1_261216193020_7/Header.zvMail",
                                QByteArray(header).replace("%1", "Failed\nError=550 5.1.1 no such user")));
    QVERIFY(ZemvTest::writeFile(base + "/ZemvMailerSent.log",
                                "2026-12-16 19:31:25 Sent ZV1_261216190000_3 To: a@example.org Subject: Daily\n"));
    QVERIFY(ZemvTest::writeFile(base + "/ZemvMailer.log",
                                "2026-12-16 19:32:02 ZV1_261216193020_7: not sent: RCPT failed: 550 (server: 550 5.1.1 "
                                "no such user)\n"));
    ScriptedServiceManager manager;
    manager.setInstalled(true);
    manager.setState(ServiceState::Running);
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    SetupWindow window(&manager, base, base);
    MailLogWindow mailLog(base, &window);
    // The opener points the log window at the folder handed over and runs it modally, so the click
    // below returns only after reject.
    window.setMailLogOpener([&mailLog](QWidget *, const QString &folder) {
        mailLog.setBaseFolder(folder);
        mailLog.exec();
    });
    window.show();

    QString outbox, sentLog, errors;
    // exec() blocks inside the click, so the pages are read from a zero-delay timer that fires
    // once the dialog's own event loop runs.
    QTimer::singleShot(0, &mailLog, [&] {
        outbox = mailLog.pageText(MailLogWindow::OutboxPage);
        mailLog.setCurrentPage(MailLogWindow::SentPage);
        sentLog = mailLog.pageText(MailLogWindow::SentPage);
        mailLog.setCurrentPage(MailLogWindow::ErrorsPage);
        errors = mailLog.pageText(MailLogWindow::ErrorsPage);
        // Screenshots are taken only when ZEMV_SHOTS_DIR is set.
        const QString shots = qEnvironmentVariable("ZEMV_SHOTS_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            mailLog.grab().save(shots + "/zemvsetup-mail-log-errors.png");
            window.grab().save(shots + "/zemvsetup-running-with-account.png");
        }
        mailLog.reject();
    });
    // BitBtn2 is the View Mail Log button.
    QTest::mouseClick(window.findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
    // "Ready" is followed by eight spaces, padding it to the 12 characters of "Not Complete"
    // before the separating space.
    QVERIFY(outbox.contains("Ready        ZV1_261216193012_41"));
    QVERIFY(outbox.contains("Not Complete ZV1_261216193020_7"));
    QVERIFY(sentLog.contains("Sent ZV1_261216190000_3"));
    QVERIFY(errors.contains("550 5.1.1 no such user"));
}

ZEMV_TEST_MAIN(TestSetupMailLog)
#include "tst_setupmaillog.moc"
