/*
 * Edits the mail account stored in the base folder and watches the mail sender service through a
 * ServiceManager. The constructor builds the controls and, when the manager is available, polls
 * the service state once a second with a timer; every showing by the program reloads the account
 * into the fields. Field edits set m_modified, which a successful Save Settings clears and which
 * makes closing ask whether to save. Install and Uninstall run the sender program, while Start and
 * Stop go through the manager; m_managerOpen gates every service request and is cleared when the
 * window closes.
 */
#include "setupwindow.h"

#include "core/closequestion.h"
#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"
#include "core/userdialogs.h"
#include "setup/mailaccount.h"
#include "setup/mailaddress.h"
#include "setup/passwordscrambler.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace Zemv {

namespace {

// Creates a push button owned by parent, carrying the given object name.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Same as makeButton, for an empty line edit.
QLineEdit *makeBox(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

// Both folders go through QDir::cleanPath, so a path such as "base/./logs/.." is stored as "base".
SetupWindow::SetupWindow(ServiceManager *manager, const QString &baseFolder, const QString &programFolder,
                         QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_baseFolder(QDir::cleanPath(baseFolder))
    , m_programFolder(QDir::cleanPath(programFolder))
{
    setObjectName(QStringLiteral("TForm1"));
    WindowPlacement::manage(this);
    // The help page is looked up by the object name, so setObjectName must come first.
    HelpViewer::installF1(this, HelpTopics::pageForName(objectName()));
    setWindowTitle(QStringLiteral("Zemvora Configuration 1.0"));
    // The controls must exist before the branch below, which writes to the status label and the
    // buttons.
    buildControls();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &SetupWindow::refreshService);

    // The state is queried once right away so the status is filled before the first one-second
    // tick.
    if (m_manager && m_manager->isAvailable()) {
        m_manager->reconnect();
        m_managerOpen = true;
        refreshService();
        m_timer->start();
    } else {
        // Without a service manager the buttons stay off for the window's life
        // and no service request is ever made.
        m_status->setText(m_manager ? m_manager->unavailableText() : QString());
        for (QPushButton *b : {m_installButton, m_uninstallButton, m_startButton, m_stopButton})
            b->setEnabled(false);
    }
    // Taller than usual when the status explains a missing service manager.
    const int width = qMax(390, sizeHint().width());
    // qMax keeps the height at 290 or more, also when heightForWidth reports -1 for no preference.
    resize(width, qMax(290, heightForWidth(width)));
}

SetupWindow::~SetupWindow() = default;

void SetupWindow::buildControls()
{
    // Each widget gets a parent when it is created, so Qt deletes it with the window.
    auto *account = new QGroupBox(QStringLiteral("EMail Server Account Information"), this);
    account->setObjectName(QStringLiteral("GroupBox1"));
    m_serverBox = makeBox(QStringLiteral("ServerNameBox"), account);
    m_userBox = makeBox(QStringLiteral("UserNameBox"), account);
    m_passwordBox = makeBox(QStringLiteral("PasswordBox"), account);
    m_passwordBox->setEchoMode(QLineEdit::Password);
    m_passwordBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    m_senderBox = makeBox(QStringLiteral("FromBox"), account);
    m_senderBox->setPlaceholderText(QStringLiteral("reports@example.com"));
    m_senderBox->setToolTip(QStringLiteral("The sender address of every message that does not name one"));
    m_portBox = new QSpinBox(account);
    m_portBox->setObjectName(QStringLiteral("PortBox"));
    // Value 0, the minimum, shows the special text "usual"; a stored port of 0 therefore reads as
    // "usual", while 25 reads as 25.
    m_portBox->setRange(0, 65535);
    m_portBox->setSpecialValueText(QStringLiteral("usual"));
    m_portBox->setToolTip(QStringLiteral("Port of the SMTP server; \"usual\" is 587 with STARTTLS, 465 with TLS, 25 without encryption"));
    m_securityBox = new QComboBox(account);
    m_securityBox->setObjectName(QStringLiteral("SecurityBox"));
    // The item data, not the caption, is what loadAccount matches with findData and what
    // saveSettings hands to MailAccount::parseSecurity.
    m_securityBox->addItem(QStringLiteral("STARTTLS"), QStringLiteral("starttls"));
    m_securityBox->addItem(QStringLiteral("TLS"), QStringLiteral("tls"));
    m_securityBox->addItem(QStringLiteral("None (plain text)"), QStringLiteral("none"));
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(m_portBox);
    portRow->addWidget(new QLabel(QStringLiteral("Security"), account));
    portRow->addWidget(m_securityBox, 1);
    auto *form = new QFormLayout(account);
    form->addRow(QStringLiteral("SMTP Server"), m_serverBox);
    form->addRow(QStringLiteral("Username"), m_userBox);
    form->addRow(QStringLiteral("Password"), m_passwordBox);
    form->addRow(QStringLiteral("Port"), portRow);
    form->addRow(QStringLiteral("From"), m_senderBox);

    auto *service = new QGroupBox(QStringLiteral("EMail Service (on server computer only)"), this);
    service->setObjectName(QStringLiteral("GroupBox2"));
    m_status = new QLabel(service);
    m_status->setObjectName(QStringLiteral("SvcStatus"));
    m_status->setWordWrap(true);
    m_installButton = makeButton(QStringLiteral("InstBtn"), QStringLiteral("Install Svc"), service);
    m_uninstallButton = makeButton(QStringLiteral("UnInstBtn"), QStringLiteral("Uninstall Svc"), service);
    m_startButton = makeButton(QStringLiteral("StartBtn"), QStringLiteral("Start Svc"), service);
    m_stopButton = makeButton(QStringLiteral("StopBtn"), QStringLiteral("Stop Svc"), service);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(QStringLiteral("Status:"), service), 0, Qt::AlignTop);
    statusRow->addWidget(m_status, 1);
    auto *serviceButtons = new QHBoxLayout;
    for (QPushButton *b : {m_installButton, m_uninstallButton, m_startButton, m_stopButton})
        serviceButtons->addWidget(b);
    auto *serviceLayout = new QVBoxLayout(service);
    serviceLayout->addLayout(statusRow);
    serviceLayout->addLayout(serviceButtons);

    auto *done = makeButton(QStringLiteral("BitBtn1"), QStringLiteral("Done"), this);
    auto *save = makeButton(QStringLiteral("SaveSettingsBtn"), QStringLiteral("Save Settings"), this);
    auto *log = makeButton(QStringLiteral("BitBtn2"), QStringLiteral("View Mail Log"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(log);
    bottom->addStretch(1);
    bottom->addWidget(save);
    bottom->addWidget(done);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(account);
    layout->addWidget(service);
    layout->addStretch(1);
    layout->addLayout(bottom);

    // textEdited fires only for user typing, not for setText, so these need no blocking in
    // loadAccount; the spin box and combo box signals also fire on programmatic changes.
    for (QLineEdit *e : {m_serverBox, m_userBox, m_passwordBox, m_senderBox})
        connect(e, &QLineEdit::textEdited, this, &SetupWindow::markModified);
    connect(m_portBox, &QSpinBox::valueChanged, this, &SetupWindow::markModified);
    connect(m_securityBox, &QComboBox::currentIndexChanged, this, &SetupWindow::markModified);
    connect(m_installButton, &QPushButton::clicked, this, &SetupWindow::installService);
    connect(m_uninstallButton, &QPushButton::clicked, this, &SetupWindow::uninstallService);
    connect(m_startButton, &QPushButton::clicked, this, &SetupWindow::startService);
    connect(m_stopButton, &QPushButton::clicked, this, &SetupWindow::stopService);
    // Done goes through close(), so it meets the same unsaved-changes check in closeEvent as any
    // other close.
    connect(done, &QPushButton::clicked, this, &QWidget::close);
    connect(save, &QPushButton::clicked, this, &SetupWindow::saveSettings);
    connect(log, &QPushButton::clicked, this, &SetupWindow::viewMailLog);
}

void SetupWindow::markModified()
{
    m_modified = true;
}

// runSender runs this path, and its file name appears in failure messages.
QString SetupWindow::senderProgram() const
{
    return QDir(m_programFolder).filePath(QStringLiteral("zemvmailer"));
}

void SetupWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only shows made by the program reload the account, not those the window system makes, such
    // as restoring a minimized window; each reload replaces the fields and clears m_modified.
    if (!event->spontaneous()) {
        loadAccount();
        refreshService();
    }
}

// At most one message appears: a load error wins over a warning, and a warning over a password
// problem. The fields are filled from the account object in every case, including after a failed
// load.
void SetupWindow::loadAccount()
{
    MailAccount account(PasswordScrambler::scrambleKey(m_baseFolder));
    if (!account.load(MailAccount::pathIn(m_baseFolder)))
        UserDialogs::instance()->message(account.errorString(), UserDialogs::Error, this);
    else if (!account.warning().isEmpty())
        UserDialogs::instance()->message(account.warning(), UserDialogs::Warning, this);
    else if (!account.passwordProblem().isEmpty())
        UserDialogs::instance()->message(account.passwordProblem() + QStringLiteral(". Enter the password again and save."),
                                         UserDialogs::Warning, this);
    // Programmatic changes must not count as the user's edits.
    const QSignalBlocker portBlock(m_portBox);
    const QSignalBlocker securityBlock(m_securityBox);
    m_serverBox->setText(account.host());
    m_userBox->setText(account.username());
    m_passwordBox->setText(account.password());
    m_senderBox->setText(account.sender());
    m_portBox->setValue(account.port());
    // findData returns -1 when no item carries the name, which leaves the combo box with no
    // current item.
    m_securityBox->setCurrentIndex(m_securityBox->findData(MailAccount::securityName(account.security())));
    m_modified = false;
}

// Returns true only when the account file was written; closeEvent hands this to
// mayCloseWithChanges as the save step. Nothing is written when reading the file fails or the
// sender is rejected.
bool SetupWindow::saveSettings()
{
    const QString path = MailAccount::pathIn(m_baseFolder);
    MailAccount account(PasswordScrambler::scrambleKey(m_baseFolder));
    // Loaded first so that keys this window does not show (CAFile) are kept.
    if (!account.load(path)) {
        UserDialogs::instance()->message(account.errorString(), UserDialogs::Error, this);
        return false;
    }
    // Only the server name and the sender are trimmed; username and password are stored exactly as
    // typed.
    account.setHost(m_serverBox->text().trimmed());
    account.setUsername(m_userBox->text());
    account.setPassword(m_passwordBox->text());
    const QString sender = m_senderBox->text().trimmed();
    // An empty sender is accepted and saved as empty.
    if (!sender.isEmpty() && !isValidMailAddress(sender)) {
        UserDialogs::instance()->message(
            QStringLiteral("The sender \"%1\" is not one e-mail address (as in reports@example.com).").arg(sender),
            UserDialogs::Warning, this);
        m_senderBox->setFocus();
        return false;
    }
    account.setSender(sender);
    account.setPort(m_portBox->value());
    // StartTls is the value saved unless parseSecurity writes another one through the pointer.
    MailAccount::Security security = MailAccount::Security::StartTls;
    MailAccount::parseSecurity(m_securityBox->currentData().toString(), &security);
    account.setSecurity(security);
    if (!account.save(path)) {
        UserDialogs::instance()->message(QStringLiteral("Unable to save the settings: ") + account.errorString(),
                                         UserDialogs::Error, this);
        return false;
    }
    // Cleared only after a successful save, so a failed save keeps the close prompt.
    m_modified = false;
    return true;
}

void SetupWindow::applyStatus(const ServiceStatusView &view)
{
    m_status->setText(view.status);
    // A view field without a value leaves that button's enabled state unchanged.
    const auto apply = [](QPushButton *b, const std::optional<bool> &on) {
        if (on)
            b->setEnabled(*on);
    };
    apply(m_installButton, view.install);
    apply(m_uninstallButton, view.uninstall);
    apply(m_startButton, view.start);
    apply(m_stopButton, view.stop);
}

void SetupWindow::refreshService()
{
    // Also reached from the timer and after each button action; once closeEvent clears
    // m_managerOpen these calls do nothing.
    if (!m_managerOpen)
        return;
    // One request a second: the state query also tells a service that is not installed.
    int error = ServiceError::None;
    ServiceState state = ServiceState::Stopped;
    // Three outcomes: a known state, a missing service (its own view rather than an error), or any
    // other error code passed to the rules.
    if (m_manager->queryState(&state, &error))
        applyStatus(ServiceStatusRules::forState(state));
    else if (error == ServiceError::ServiceDoesNotExist)
        applyStatus(ServiceStatusRules::forNotInstalled());
    else
        applyStatus(ServiceStatusRules::forError(error));
}

void SetupWindow::runSender(const QString &switchText)
{
    QString output;
    // The sender program gets "--base", the base folder and the switch, and runs with the base
    // folder as its working directory; its output is collected in output.
    const int result = m_manager->runProgram(senderProgram(), {QStringLiteral("--base"), m_baseFolder, switchText},
                                             m_baseFolder, &output);
    // Any result at or above StartResult::Started counts as success and shows nothing; refreshing
    // the status is left to the caller.
    if (result >= StartResult::Started)
        return;
    if (result == StartResult::Failed) {
        // The program ran and said why it failed (a unit it could not write, systemd refusing).
        UserDialogs::instance()->message(QStringLiteral("%1 %2 failed:\n%3")
                                             .arg(QFileInfo(senderProgram()).fileName(), switchText, output),
                                         UserDialogs::Error, this);
        return;
    }
    // Other results get the rules' text for the code, then a second message naming the working
    // directory that was used.
    UserDialogs::instance()->message(ServiceStatusRules::startResultText(result), UserDialogs::Error, this);
    UserDialogs::instance()->message(QStringLiteral("Current Directory: ") + m_baseFolder, UserDialogs::Information, this);
}

void SetupWindow::installService()
{
    if (!m_managerOpen)
        return;
    runSender(QStringLiteral("/Install"));
    refreshService();
}

void SetupWindow::uninstallService()
{
    if (!m_managerOpen)
        return;
    runSender(QStringLiteral("/UnInstall"));
    m_manager->reconnect();
    refreshService();
}

void SetupWindow::startService()
{
    if (!m_managerOpen)
        return;
    int error = ServiceError::None;
    // Start is attempted only after isInstalled succeeds; on failure its error code also picks the
    // status view shown at once, before refreshService queries again.
    if (!m_manager->isInstalled(&error)) {
        QString reason = ServiceStatusRules::errorText(error);
        // An error code the rules have no text for falls back to the manager's own error string.
        if (reason.isEmpty())
            reason = m_manager->errorString();
        UserDialogs::instance()->message(QStringLiteral("Unable to open Service Handle\r\n") + reason,
                                         UserDialogs::Error, this);
        applyStatus(ServiceStatusRules::forError(error));
    } else if (!m_manager->start(&error)) {
        UserDialogs::instance()->message(QStringLiteral("Error Starting Service: ") + QString::number(error),
                                         UserDialogs::Error, this);
    }
    refreshService();
}

void SetupWindow::stopService()
{
    if (!m_managerOpen)
        return;
    int error = ServiceError::None;
    // If isInstalled fails, stop is not called and the number shown is the error from isInstalled.
    if (!m_manager->isInstalled(&error) || !m_manager->stop(&error))
        UserDialogs::instance()->message(QStringLiteral("Error Stoping Service: ") + QString::number(error),
                                         UserDialogs::Error, this);
    refreshService();
}

void SetupWindow::viewMailLog()
{
    // The signal is emitted every time, and the opener, if one is set, runs after it.
    emit viewMailLogRequested(m_baseFolder);
    if (m_mailLogOpener)
        m_mailLogOpener(this, m_baseFolder);
}

void SetupWindow::closeEvent(QCloseEvent *event)
{
    // Closing is refused when there are unsaved edits and mayCloseWithChanges returns false; its
    // callback runs saveSettings.
    if (m_modified && !mayCloseWithChanges(this, [this] { return saveSettings(); })) {
        event->ignore();
        return;
    }
    // After this, refreshService and the service buttons' slots return early, so no request
    // reaches the manager once the window is closing.
    m_timer->stop();
    m_managerOpen = false;
    event->accept();
}

} // namespace Zemv
