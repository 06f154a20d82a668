#pragma once

#include "setup/servicemanager.h"
#include "setup/servicestatusrules.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace Zemv {

// The zemvsetup window ("TForm1"): the mail account of the base folder, the
// mail sender service's state (refreshed once a second) and its buttons, and
// the way to the mail log window. The account and the service rules live in
// MailAccount, ServiceManager and ServiceStatusRules; this class only maps
// them to controls and asks the user through UserDialogs.
class SetupWindow : public QWidget
{
    Q_OBJECT

public:
    // baseFolder: where the account file, the outbox and the logs are;
    // programFolder: where the sender program lies. The manager is not owned.
    SetupWindow(ServiceManager *manager, const QString &baseFolder, const QString &programFolder,
                QWidget *parent = nullptr);
    ~SetupWindow() override;

    QString baseFolder() const { return m_baseFolder; }
    bool isModified() const { return m_modified; }
    // The sender program that Install and Uninstall run.
    QString senderProgram() const;

    // Opens the mail log window for the base folder; without an opener the
    // viewMailLogRequested() signal is all that happens.
    using MailLogOpener = std::function<void(QWidget *parent, const QString &baseFolder)>;
    void setMailLogOpener(MailLogOpener opener) { m_mailLogOpener = std::move(opener); }

public slots:
    void loadAccount();
    bool saveSettings();
    void refreshService();
    void installService();
    void uninstallService();
    void startService();
    void stopService();
    void viewMailLog();

signals:
    void viewMailLogRequested(const QString &baseFolder);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void applyStatus(const ServiceStatusView &view);
    void runSender(const QString &switchText);
    void markModified();

    ServiceManager *m_manager;
    QString m_baseFolder;
    QString m_programFolder;
    bool m_modified = false;
    bool m_managerOpen = false;
    MailLogOpener m_mailLogOpener;

    QLineEdit *m_serverBox = nullptr;
    QLineEdit *m_userBox = nullptr;
    QLineEdit *m_senderBox = nullptr;
    QLineEdit *m_passwordBox = nullptr;
    QSpinBox *m_portBox = nullptr;
    QComboBox *m_securityBox = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_installButton = nullptr;
    QPushButton *m_uninstallButton = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace Zemv
