/*
 * Drives SetupWindow as a user would, through child widgets looked up by object name. A
 * ScriptedServiceManager provides the availability, install flag, state and queued results each
 * test sets, and ScriptedUserDialogs records every message and question. init gives each test a
 * fresh temp base folder, clears the dialog script, installs it as the UserDialogs instance and
 * resets the manager; cleanup removes the instance, so no dialog from one test reaches the next.
 * Service behaviour is observed through the status label and the enable pattern of the four
 * service buttons, and account editing is checked against the file MailAccount reads back.
 */
#include "core/userdialogs.h"
#include "setup/mailaccount.h"
#include "setup/scriptedservicemanager.h"
#include "setup/systemdservicemanager.h"
#include "setup/ui/setupwindow.h"
#include "zemvtest.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace Zemv;

namespace {

// "1" enabled, "0" disabled, for Install, Uninstall, Start, Stop.
QString buttons(const SetupWindow &w)
{
    QString out;
    // A widget is only enabled or not, so there is no '-' here: a button the rules leave unset
    // shows its previous state.
    for (const char *name : {"InstBtn", "UnInstBtn", "StartBtn", "StopBtn"})
        out += w.findChild<QPushButton *>(name)->isEnabled() ? u'1' : u'0';
    return out;
}

QString status(const SetupWindow &w)
{
    return w.findChild<QLabel *>("SvcStatus")->text();
}

void type(SetupWindow &w, const char *box, const QString &text)
{
    auto *edit = w.findChild<QLineEdit *>(box);
    // Selecting all first makes the typed text replace the box contents rather than being appended
    // to them.
    edit->selectAll();
    // Real key events are sent, so the window sees an edit exactly as if the user had typed it.
    QTest::keyClicks(edit, text);
}

void click(SetupWindow &w, const char *button)
{
    QTest::mouseClick(w.findChild<QPushButton *>(button), Qt::LeftButton);
}

} // namespace

class TestSetupWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsAndCaptions();
    void showsSavedAccount();
    void saveSettingsWritesAccount();
    void closeAsksWhenModified_data();
    void closeAsksWhenModified();
    void serviceStates_data();
    void serviceStates();
    void installStartStopUninstall();
    void senderProgramMissing();
    void failedRequests();
    void withoutServiceManager();
    void viewMailLogHandsOverTheBaseFolder();
    void screenshots();

private:
    QString m_base;
    ScriptedUserDialogs m_dialogs;
    ScriptedServiceManager m_manager;
};

void TestSetupWindow::init()
{
    m_base = ZemvTest::makeTempFolder();
    m_dialogs.clear();
    UserDialogs::setInstance(&m_dialogs);
    // A freshly constructed manager replaces the previous test's one.
    m_manager = ScriptedServiceManager();
}

void TestSetupWindow::cleanup()
{
    UserDialogs::setInstance(nullptr);
}

void TestSetupWindow::controlsAndCaptions()
{
    SetupWindow w(&m_manager, m_base, m_base);
    // The helpers and the other tests find widgets by these object names, so renaming one breaks
    // them.
    QCOMPARE(w.objectName(), QStringLiteral("TForm1"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Zemvora Configuration 1.0"));
    QCOMPARE(w.findChild<QGroupBox *>("GroupBox1")->title(), QStringLiteral("EMail Server Account Information"));
    QCOMPARE(w.findChild<QGroupBox *>("GroupBox2")->title(), QStringLiteral("EMail Service (on server computer only)"));
    const QList<QPair<const char *, const char *>> captions = {
        {"InstBtn", "Install Svc"}, {"UnInstBtn", "Uninstall Svc"}, {"StartBtn", "Start Svc"},
        {"StopBtn", "Stop Svc"},    {"BitBtn1", "Done"},            {"SaveSettingsBtn", "Save Settings"},
        {"BitBtn2", "View Mail Log"}};
    for (const auto &[name, caption] : captions) {
        auto *b = w.findChild<QPushButton *>(name);
        QVERIFY2(b, name);
        QCOMPARE(b->text(), QString::fromLatin1(caption));
    }
    for (const char *box : {"ServerNameBox", "UserNameBox", "PasswordBox", "FromBox"})
        QVERIFY2(w.findChild<QLineEdit *>(box), box);
    QCOMPARE(w.findChild<QLineEdit *>("PasswordBox")->echoMode(), QLineEdit::Password);
    auto *timer = w.findChild<QTimer *>("Timer1");
    QVERIFY(timer);
    // The refresh timer ticks every 1000 ms and is already running right after construction,
    // before show.
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());
    QStringList labels;
    for (auto *l : w.findChildren<QLabel *>())
        labels << l->text();
    for (const char *label : {"SMTP Server", "Username", "Password", "Status:"})
        QVERIFY2(labels.contains(QString::fromLatin1(label)), label);
}

void TestSetupWindow::showsSavedAccount()
{
    MailAccount a;
    a.setHost("smtp.example.com");
    a.setUsername("reports");
    a.setPassword("s3cret!");
    a.setPort(465);
    a.setSecurity(MailAccount::Security::Tls);
    a.setSender("dispatch@example.com");
    QVERIFY(a.save(MailAccount::pathIn(m_base)));
    SetupWindow w(&m_manager, m_base, m_base);
    w.show();
    QCOMPARE(w.findChild<QLineEdit *>("FromBox")->text(), QStringLiteral("dispatch@example.com"));
    QCOMPARE(w.findChild<QLineEdit *>("ServerNameBox")->text(), QStringLiteral("smtp.example.com"));
    QCOMPARE(w.findChild<QLineEdit *>("UserNameBox")->text(), QStringLiteral("reports"));
    QCOMPARE(w.findChild<QLineEdit *>("PasswordBox")->text(), QStringLiteral("s3cret!"));
    QCOMPARE(w.findChild<QSpinBox *>("PortBox")->value(), 465);
    QCOMPARE(w.findChild<QComboBox *>("SecurityBox")->currentData().toString(), QStringLiteral("tls"));
    // Filling the boxes from the saved file must not count as a change, and must show no message.
    QVERIFY(!w.isModified());
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestSetupWindow::saveSettingsWritesAccount()
{
    // The existing file has a foreign [Mine] group and a CAFile key that no box edits; both must
    // survive the save.
    QVERIFY(ZemvTest::writeFile(MailAccount::pathIn(m_base), "[Mine]\nKeep=1\n[MailAccount]\nCAFile=/etc/ca.pem\n"));
    QVERIFY(QFile::setPermissions(MailAccount::pathIn(m_base), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    SetupWindow w(&m_manager, m_base, m_base);
    w.show();
    type(w, "ServerNameBox", "mail.example.org");
    QVERIFY(w.isModified());
    type(w, "UserNameBox", "me");
    type(w, "PasswordBox", "pw");
    // The file was readable by others: said once when it was read.
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.lastMessage().contains("readable by others"), qPrintable(m_dialogs.lastMessage()));
    // A sender that is no address is refused and nothing is written.
    type(w, "FromBox", "Dispatch office");
    click(w, "SaveSettingsBtn");
    // A refused save keeps the window modified and writes nothing.
    QVERIFY(w.isModified());
    QVERIFY2(m_dialogs.lastMessage().contains("not one e-mail address"), qPrintable(m_dialogs.lastMessage()));
    QVERIFY(!ZemvTest::readFile(MailAccount::pathIn(m_base)).contains("mail.example.org"));
    type(w, "FromBox", "dispatch@example.org");
    click(w, "SaveSettingsBtn");
    // A successful save clears the modified flag.
    QVERIFY(!w.isModified());
    MailAccount a;
    QVERIFY(a.load(MailAccount::pathIn(m_base)));
    QCOMPARE(a.host(), QStringLiteral("mail.example.org"));
    QCOMPARE(a.username(), QStringLiteral("me"));
    QCOMPARE(a.password(), QStringLiteral("pw"));
    QCOMPARE(a.caFile(), QStringLiteral("/etc/ca.pem"));
    QCOMPARE(a.sender(), QStringLiteral("dispatch@example.org"));
    QVERIFY(ZemvTest::readFile(MailAccount::pathIn(m_base)).contains("[Mine]\nKeep=1"));
}

void TestSetupWindow::closeAsksWhenModified_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes saves and closes") << int(UserDialogs::Yes) << true << true;
    QTest::newRow("no closes without saving") << int(UserDialogs::No) << true << false;
    QTest::newRow("cancel stays open") << int(UserDialogs::Cancel) << false << false;
}

void TestSetupWindow::closeAsksWhenModified()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    SetupWindow w(&m_manager, m_base, m_base);
    w.show();
    type(w, "ServerNameBox", "changed.example");
    // One answer is queued for the "Save Changes?" question that Done (BitBtn1) asks when edits
    // are pending.
    m_dialogs.queueAnswer(UserDialogs::Answer(answer));
    click(w, "BitBtn1");
    QCOMPARE(m_dialogs.records().size(), 1);
    QCOMPARE(m_dialogs.records().first().call, QStringLiteral("ask"));
    QCOMPARE(m_dialogs.records().first().text, QStringLiteral("Save Changes?"));
    // Yes writes the file and clears the modified flag, No closes without a file, and Cancel keeps
    // the window open and modified.
    QCOMPARE(w.isVisible(), !closes);
    QCOMPARE(QFileInfo::exists(MailAccount::pathIn(m_base)), saved);
    QCOMPARE(w.isModified(), !saved);

    // Unchanged: closes without a question.
    SetupWindow clean(&m_manager, m_base, m_base);
    clean.show();
    // Clearing after construction and show leaves only what the click itself records.
    m_dialogs.clear();
    click(clean, "BitBtn1");
    QVERIFY(!clean.isVisible());
    QVERIFY(m_dialogs.records().isEmpty());
}

void TestSetupWindow::serviceStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("stopped") << int(ServiceState::Stopped) << "Stopped." << "1110";
    QTest::newRow("running") << int(ServiceState::Running) << "Running." << "1101";
    // Pending and paused states keep the buttons of the state before (stopped here).
    QTest::newRow("paused") << int(ServiceState::Paused) << "Paused." << "1110";
    QTest::newRow("continue pending") << int(ServiceState::ContinuePending) << "Continuing.." << "1110";
    QTest::newRow("pause pending") << int(ServiceState::PausePending) << "Pausing.." << "1110";
}

void TestSetupWindow::serviceStates()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, buttons);
    // Installed with the manager's initial state, which is expected to read "Stopped.".
    m_manager.setInstalled(true);
    SetupWindow w(&m_manager, m_base, m_base);
    w.show();
    QCOMPARE(status(w), QStringLiteral("Stopped."));
    // The state changes without telling the window, so only its timer can notice.
    m_manager.setState(ServiceState(state));
    // The once-a-second timer picks the change up.
    QTRY_COMPARE_WITH_TIMEOUT(status(w), text, 3000);
    QCOMPARE(::buttons(w), buttons);
}

void TestSetupWindow::installStartStopUninstall()
{
    SetupWindow w(&m_manager, m_base, m_base);
    w.show();
    // At first nothing is installed, so the status is empty and only Install is enabled.
    QCOMPARE(status(w), QString());
    QCOMPARE(buttons(w), QStringLiteral("1000"));

    click(w, "InstBtn");
    // The recorded run names zemvmailer inside the base folder, the --base and /Install arguments,
    // and the cleaned base folder.
    QVERIFY(m_manager.calls().contains(QStringLiteral("run %1 --base %2 /Install in %2")
                                           .arg(QDir(m_base).filePath("zemvmailer"), QDir::cleanPath(m_base))));
    QCOMPARE(status(w), QStringLiteral("Stopped."));
    QCOMPARE(buttons(w), QStringLiteral("1110"));

    click(w, "StartBtn");
    // The pending text shows at once, and a later tick replaces it with the settled text within
    // the 3000 ms limit.
    QCOMPARE(status(w), QStringLiteral("Starting.."));
    QTRY_COMPARE_WITH_TIMEOUT(status(w), QStringLiteral("Running."), 3000);
    QCOMPARE(buttons(w), QStringLiteral("1101"));

    click(w, "StopBtn");
    QCOMPARE(status(w), QStringLiteral("Stopping.."));
    QTRY_COMPARE_WITH_TIMEOUT(status(w), QStringLiteral("Stopped."), 3000);
    QCOMPARE(buttons(w), QStringLiteral("1110"));

    m_manager.clearCalls();
    click(w, "UnInstBtn");
    // Calls are cleared before the click, so the reconnect found here comes from Uninstall.
    QVERIFY(m_manager.calls().contains(QStringLiteral("reconnect")));
    QCOMPARE(status(w), QString());
    QCOMPARE(buttons(w), QStringLiteral("1000"));
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestSetupWindow::senderProgramMissing()
{
    SetupWindow w(&m_manager, m_base, m_base);
    w.show();
    // FileNotFound produces two messages: the result text, then the current directory, which is
    // the cleaned base folder.
    m_manager.queueRunResult(StartResult::FileNotFound);
    click(w, "InstBtn");
    QCOMPARE(m_dialogs.messages(),
             QStringList({"File Not Found", QStringLiteral("Current Directory: ") + QDir::cleanPath(m_base)}));

    m_dialogs.clear();
    // A Failed result carrying a text gives one message that names /Install and passes that text
    // on, and the service stays uninstalled.
    m_manager.queueRunResult(StartResult::Failed, "Cannot write /etc/systemd/system/ZemvMail.service");
    click(w, "InstBtn");
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY(m_dialogs.lastMessage().contains("/Install failed"));
    QVERIFY(m_dialogs.lastMessage().contains("Cannot write /etc/systemd/system/ZemvMail.service"));
    QVERIFY(!m_manager.installed());
}

void TestSetupWindow::failedRequests()
{
    SetupWindow w(&m_manager, m_base, m_base);
    w.show();
    // The button is off while the service is not installed; it may have gone
    // since the last refresh, so the handler itself must cope.
    w.startService();
    // startService is called directly while the service is not installed, so the message must come
    // from the handler and not depend on the button.
    QVERIFY(m_dialogs.lastMessage().startsWith(QStringLiteral("Unable to open Service Handle\r\n")));

    m_manager.setInstalled(true);
    w.refreshService();
    m_dialogs.clear();
    m_manager.queueStartError(ServiceError::AccessDenied);
    click(w, "StartBtn");
    // The numeric code of AccessDenied, 5, appears in the message.
    QCOMPARE(m_dialogs.messages(), QStringList{"Error Starting Service: 5"});

    m_dialogs.clear();
    w.stopService(); // stopped already (the button is off; the handler copes all the same)
    // A stop of an already stopped service is reported with code 1062.
    QCOMPARE(m_dialogs.messages(), QStringList{"Error Stoping Service: 1062"});

    // A failed state query shows in the status line, without a message.
    m_dialogs.clear();
    // Query errors go through the error rules: AccessDenied sets only the text, while
    // ServiceNotActive gives the stopped text and buttons.
    m_manager.queueQueryError(ServiceError::AccessDenied);
    w.refreshService();
    QCOMPARE(status(w), QStringLiteral("Access Denied"));
    m_manager.queueQueryError(ServiceError::ServiceNotActive);
    w.refreshService();
    QCOMPARE(status(w), QStringLiteral("Stopped."));
    QCOMPARE(buttons(w), QStringLiteral("1110"));
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestSetupWindow::withoutServiceManager()
{
    m_manager.setAvailable(false, "This computer is not running systemd.");
    SetupWindow w(&m_manager, m_base, m_base);
    w.show();
    QCOMPARE(status(w), QStringLiteral("This computer is not running systemd."));
    QCOMPARE(buttons(w), QStringLiteral("0000"));
    // Waiting past one 1000 ms tick shows that the timer neither overwrites the text nor queries
    // the manager while it is unavailable.
    QTest::qWait(1200);
    QCOMPARE(status(w), QStringLiteral("This computer is not running systemd."));
    QVERIFY(m_manager.calls().isEmpty());
}

void TestSetupWindow::viewMailLogHandsOverTheBaseFolder()
{
    SetupWindow w(&m_manager, m_base, m_base);
    // The click both emits viewMailLogRequested with the cleaned base folder and calls the opener
    // with the window as parent.
    QSignalSpy spy(&w, &SetupWindow::viewMailLogRequested);
    QString opened;
    w.setMailLogOpener([&](QWidget *parent, const QString &base) {
        QCOMPARE(parent, &w);
        opened = base;
    });
    w.show();
    click(w, "BitBtn2");
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), QDir::cleanPath(m_base));
    QCOMPARE(opened, QDir::cleanPath(m_base));
}

void TestSetupWindow::screenshots()
{
    const QString dir = qEnvironmentVariable("ZEMV_SHOTS_DIR");
    if (dir.isEmpty())
        QSKIP("ZEMV_SHOTS_DIR is not set");
    QDir().mkpath(dir);
    MailAccount a;
    a.setHost("smtp.example.com");
    a.setUsername("reports@example.com");
    a.setPassword("secret");
    QVERIFY(a.save(MailAccount::pathIn(m_base)));
    const auto shoot = [&](const QString &name) {
        SetupWindow w(&m_manager, m_base, m_base);
        w.show();
        QVERIFY(w.grab().save(QDir(dir).filePath(name + ".png")));
    };
    m_manager.setInstalled(false);
    shoot("zemvsetup-not-installed");
    m_manager.setInstalled(true);
    // Called before the pending states are shot; in installStartStopUninstall, pending states turn
    // into settled ones on a later refresh.
    m_manager.setCompletesPending(false);
    const QList<QPair<ServiceState, QString>> states = {
        {ServiceState::Stopped, "stopped"},         {ServiceState::StartPending, "start-pending"},
        {ServiceState::StopPending, "stop-pending"}, {ServiceState::Running, "running"},
        {ServiceState::ContinuePending, "continue-pending"}, {ServiceState::PausePending, "pause-pending"},
        {ServiceState::Paused, "paused"}};
    for (const auto &[state, name] : states) {
        m_manager.setState(state);
        shoot("zemvsetup-" + name);
    }
    // Queued for the refresh at creation and the one at show.
    m_manager.queueQueryError(ServiceError::AccessDenied);
    m_manager.queueQueryError(ServiceError::AccessDenied);
    shoot("zemvsetup-access-denied");
    // A default SystemdServiceManager supplies the unavailable text for the last shot.
    m_manager.setAvailable(false, SystemdServiceManager().unavailableText());
    shoot("zemvsetup-no-systemd");
}

ZEMV_TEST_MAIN(TestSetupWindow)
#include "tst_setupwindow.moc"
