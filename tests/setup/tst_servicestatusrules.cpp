/*
 * Table-driven checks of the pure rules that turn a service state, a service error code or a start
 * result into a status text and an enable pattern for the four service buttons. They also cover
 * the systemd adapters, which map an ActiveState word and a systemctl error message onto those
 * same states and codes. Each _data slot fills rows that Qt Test feeds one at a time into the slot
 * of the same name, which reads the columns with QFETCH. The buttons helper flattens a view into
 * four characters, so a whole row of button rules compares in one QCOMPARE.
 */
#include "setup/servicestatusrules.h"
#include "setup/systemdservicemanager.h"
#include "zemvtest.h"

#include <QTest>

using namespace Zemv;

namespace {
// "1" on, "0" off, "-" unchanged, in the order Install, Uninstall, Start, Stop.
QString buttons(const ServiceStatusView &v)
{
    QString out;
    // Each button field is first tested for being set and only then dereferenced. An unset field
    // yields '-', which is why a pending state gives "----" while Stopped gives "1110".
    for (const auto &b : {v.install, v.uninstall, v.start, v.stop})
        out += b ? (*b ? u'1' : u'0') : u'-';
    return out;
}
} // namespace

class TestServiceStatusRules : public QObject
{
    Q_OBJECT

private slots:
    void states_data();
    void states();
    void errors_data();
    void errors();
    void notInstalled();
    void startResults_data();
    void startResults();
    void systemdStates_data();
    void systemdStates();
    void systemdErrors_data();
    void systemdErrors();
};

void TestServiceStatusRules::states_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("buttons");
    // Only the two settled states, Stopped and Running, set buttons here; the pending states and
    // Paused leave all four unset. Settled texts end in one dot and pending ones in two.
    QTest::newRow("stopped") << int(ServiceState::Stopped) << "Stopped." << "1110";
    QTest::newRow("start pending") << int(ServiceState::StartPending) << "Starting.." << "----";
    QTest::newRow("stop pending") << int(ServiceState::StopPending) << "Stopping.." << "----";
    QTest::newRow("running") << int(ServiceState::Running) << "Running." << "1101";
    QTest::newRow("continue pending") << int(ServiceState::ContinuePending) << "Continuing.." << "----";
    QTest::newRow("pause pending") << int(ServiceState::PausePending) << "Pausing.." << "----";
    QTest::newRow("paused") << int(ServiceState::Paused) << "Paused." << "----";
}

void TestServiceStatusRules::states()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, buttons);
    // forState and stateText must agree, so both are checked against the same text column.
    const ServiceStatusView v = ServiceStatusRules::forState(ServiceState(state));
    QCOMPARE(v.status, text);
    QCOMPARE(::buttons(v), buttons);
    QCOMPARE(ServiceStatusRules::stateText(ServiceState(state)), text);
}

void TestServiceStatusRules::errors_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("5 access denied") << 5 << "Access Denied" << "----";
    QTest::newRow("1051 dependent services") << 1051 << "Dependent Services are Running" << "----";
    QTest::newRow("1052 invalid control") << 1052 << "Invalid Service Control" << "----";
    QTest::newRow("1053 timeout") << 1053 << "Request Timeout" << "----";
    // 1061 gives no text and leaves the buttons unset, whereas 1060 and unknown codes also give no
    // text but set the stopped pattern "1110".
    QTest::newRow("1061 cannot accept control") << 1061 << "" << "----";
    // 1062 is treated as a plain stop, with the same text and buttons as the Stopped state.
    QTest::newRow("1062 not active") << 1062 << "Stopped." << "1110";
    QTest::newRow("1060 other code") << 1060 << "" << "1110";
    QTest::newRow("unknown code") << 42 << "" << "1110";
}

void TestServiceStatusRules::errors()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, buttons);
    const ServiceStatusView v = ServiceStatusRules::forError(code);
    QCOMPARE(v.status, text);
    QCOMPARE(::buttons(v), buttons);
}

void TestServiceStatusRules::notInstalled()
{
    // With nothing installed, the status line is empty and only Install is enabled.
    const ServiceStatusView v = ServiceStatusRules::forNotInstalled();
    QCOMPARE(v.status, QString());
    QCOMPARE(buttons(v), QStringLiteral("1000"));
}

void TestServiceStatusRules::startResults_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    // Results of 32 and above give an empty text. Below 32, each known result has its own text and
    // the rest fall back to "Unknown Error" plus the number, as 31 shows.
    QTest::newRow("started") << 32 << "";
    QTest::newRow("above 32") << 42 << "";
    QTest::newRow("out of memory") << 0 << "Out of memory";
    QTest::newRow("file not found") << 2 << "File Not Found";
    QTest::newRow("path not found") << 3 << "Path Not Found";
    QTest::newRow("bad format") << 11 << "Bad Format";
    QTest::newRow("other below 32") << 31 << "Unknown Error 31";
}

void TestServiceStatusRules::startResults()
{
    QFETCH(int, result);
    QFETCH(QString, text);
    QCOMPARE(ServiceStatusRules::startResultText(result), text);
}

void TestServiceStatusRules::systemdStates_data()
{
    QTest::addColumn<QString>("activeState");
    QTest::addColumn<int>("state");
    QTest::newRow("active") << "active" << int(ServiceState::Running);
    QTest::newRow("reloading") << "reloading" << int(ServiceState::Running);
    QTest::newRow("activating") << "activating" << int(ServiceState::StartPending);
    QTest::newRow("deactivating") << "deactivating" << int(ServiceState::StopPending);
    QTest::newRow("inactive") << "inactive" << int(ServiceState::Stopped);
    QTest::newRow("failed") << "failed" << int(ServiceState::Stopped);
    // -1 in the state column marks a word that stateFromActiveState must reject by returning
    // false.
    QTest::newRow("unknown") << "maintenance" << -1;
}

void TestServiceStatusRules::systemdStates()
{
    QFETCH(QString, activeState);
    QFETCH(int, state);
    // s starts as Paused, which no row expects, so a call that returns true without writing s
    // fails the compare.
    ServiceState s = ServiceState::Paused;
    QCOMPARE(SystemdServiceManager::stateFromActiveState(activeState, &s), state >= 0);
    if (state >= 0)
        QCOMPARE(int(s), state);
}

void TestServiceStatusRules::systemdErrors_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code");
    // Messages are matched on their wording: authentication and access phrases give 5, a missing
    // unit gives 1060, a time-out gives 1053 and anything else gives 1.
    QTest::newRow("polkit") << "Failed to start ZemvMail.service: Interactive authentication required." << 5;
    QTest::newRow("access denied") << "Failed to stop ZemvMail.service: Access denied" << 5;
    QTest::newRow("not loaded") << "Failed to start ZemvMail.service: Unit ZemvMail.service not found." << 1060;
    QTest::newRow("timeout") << "Failed to start ZemvMail.service: Connection timed out" << 1053;
    QTest::newRow("other") << "Failed to connect to bus: No medium found" << 1;
}

void TestServiceStatusRules::systemdErrors()
{
    QFETCH(QString, message);
    QFETCH(int, code);
    QCOMPARE(SystemdServiceManager::errorFromMessage(message), code);
}

ZEMV_TEST_MAIN(TestServiceStatusRules)
#include "tst_servicestatusrules.moc"
