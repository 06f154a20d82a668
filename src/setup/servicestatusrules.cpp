#include "servicestatusrules.h"

namespace Zemv::ServiceStatusRules {

QString stateText(ServiceState state)
{
    switch (state) {
    case ServiceState::Stopped:
        return QStringLiteral("Stopped.");
    case ServiceState::StartPending:
        return QStringLiteral("Starting..");
    case ServiceState::StopPending:
        return QStringLiteral("Stopping..");
    case ServiceState::Running:
        return QStringLiteral("Running.");
    case ServiceState::ContinuePending:
        return QStringLiteral("Continuing..");
    case ServiceState::PausePending:
        return QStringLiteral("Pausing..");
    case ServiceState::Paused:
        return QStringLiteral("Paused.");
    }
    return {};
}

ServiceStatusView forState(ServiceState state)
{
    ServiceStatusView v;
    v.status = stateText(state);
    if (state == ServiceState::Stopped) {
        v.stop = false;
        v.start = v.uninstall = v.install = true;
    } else if (state == ServiceState::Running) {
        v.stop = true;
        v.start = false;
        v.uninstall = v.install = true;
    }
    return v;
}

QString errorText(int errorCode)
{
    switch (errorCode) {
    case ServiceError::AccessDenied:
        return QStringLiteral("Access Denied");
    case ServiceError::DependentServicesRunning:
        return QStringLiteral("Dependent Services are Running");
    case ServiceError::InvalidServiceControl:
        return QStringLiteral("Invalid Service Control");
    case ServiceError::RequestTimeout:
        return QStringLiteral("Request Timeout");
    case ServiceError::ServiceNotActive:
        return QStringLiteral("Stopped.");
    default:
        return {};
    }
}

ServiceStatusView forError(int errorCode)
{
    ServiceStatusView v;
    v.status = errorText(errorCode);
    switch (errorCode) {
    case ServiceError::AccessDenied:
    case ServiceError::DependentServicesRunning:
    case ServiceError::InvalidServiceControl:
    case ServiceError::RequestTimeout:
    case ServiceError::CannotAcceptControl:
        break;
    case ServiceError::ServiceNotActive:
    default:
        v.uninstall = v.install = v.start = true;
        v.stop = false;
        break;
    }
    return v;
}

ServiceStatusView forNotInstalled()
{
    ServiceStatusView v;
    v.status.clear();
    v.stop = v.start = v.uninstall = false;
    v.install = true;
    return v;
}

QString startResultText(int result)
{
    if (result >= StartResult::Started)
        return {};
    switch (result) {
    case StartResult::OutOfMemory:
        return QStringLiteral("Out of memory");
    case StartResult::FileNotFound:
        return QStringLiteral("File Not Found");
    case StartResult::PathNotFound:
        return QStringLiteral("Path Not Found");
    case StartResult::BadFormat:
        return QStringLiteral("Bad Format");
    default:
        return QStringLiteral("Unknown Error ") + QString::number(result);
    }
}

} // namespace Zemv::ServiceStatusRules
