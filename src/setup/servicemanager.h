#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// States a service can report; the names follow the state query's answers.
enum class ServiceState { Stopped, StartPending, StopPending, Running, ContinuePending, PausePending, Paused };

// Error codes of a failed service request, with the numbers the status rules
// are keyed by (the numbering of the original service control manager).
namespace ServiceError {
inline constexpr int None = 0;
inline constexpr int AccessDenied = 5;
inline constexpr int DependentServicesRunning = 1051;
inline constexpr int InvalidServiceControl = 1052;
inline constexpr int RequestTimeout = 1053;
inline constexpr int ServiceDoesNotExist = 1060;
inline constexpr int CannotAcceptControl = 1061;
inline constexpr int ServiceNotActive = 1062;
inline constexpr int Unknown = 1; // anything else
} // namespace ServiceError

// Start results of running the sender program with a switch: 32 or more means
// it ran and succeeded; the small numbers keep their meaning
// (0 out of memory, 2 file not found, 3 path not found, 11 bad format).
namespace StartResult {
inline constexpr int Started = 32;
inline constexpr int OutOfMemory = 0;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int BadFormat = 11;
// It ran but reported a failure (the caller shows what it printed).
inline constexpr int Failed = 1;
} // namespace StartResult

// The system's service manager, as zemvsetup needs it: the one service
// "ZemvMail". Every call is synchronous and cheap enough for a once-a-second
// refresh. Implementations: SystemdServiceManager, and ScriptedServiceManager
// for tests. Requests that fail return false and give an error code and text.
class ServiceManager
{
public:
    static constexpr const char *serviceName = "ZemvMail";

    virtual ~ServiceManager() = default;

    // Whether services can be managed here at all; when not, unavailableText()
    // says why in words for the status line.
    virtual bool isAvailable() const = 0;
    virtual QString unavailableText() const = 0;

    // Opens the connection (at window creation and again after uninstalling).
    virtual void reconnect() {}

    // Whether the service is registered (the "open the service" step).
    virtual bool isInstalled(int *error) = 0;
    virtual bool queryState(ServiceState *state, int *error) = 0;
    virtual bool start(int *error) = 0;
    virtual bool stop(int *error) = 0;

    // Runs program with the arguments in workingDir, waits for it and returns
    // a start result (see StartResult); *output gets what the program said
    // when it failed.
    virtual int runProgram(const QString &program, const QStringList &arguments, const QString &workingDir,
                           QString *output) = 0;

    // The reason of the last failed request, for logs and tool output.
    QString errorString() const { return m_error; }

protected:
    QString m_error;
};

} // namespace Zemv
