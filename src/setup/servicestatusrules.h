#pragma once

#include "servicemanager.h"

#include <QString>

#include <optional>

namespace Zemv {

// What the status line and the four service buttons become after a state
// query: the status text (which always replaces the old one) and for each button
// "enable", "disable" or leave as it is (nullopt).
struct ServiceStatusView {
    QString status;
    std::optional<bool> install;
    std::optional<bool> uninstall;
    std::optional<bool> start;
    std::optional<bool> stop;

    bool operator==(const ServiceStatusView &) const = default;
};

// The fixed rules between service answers and the window (widget-free so that
// tests check every row).
namespace ServiceStatusRules {
QString stateText(ServiceState state);
// After a successful state query.
ServiceStatusView forState(ServiceState state);
// After a failed state query (or a failure to open the service for Start).
ServiceStatusView forError(int errorCode);
// When the service is not installed.
ServiceStatusView forNotInstalled();
// The error text of a code, for messages ("Unable to open Service Handle").
QString errorText(int errorCode);
// The message for a start result below 32, empty otherwise.
QString startResultText(int result);
} // namespace ServiceStatusRules

} // namespace Zemv
