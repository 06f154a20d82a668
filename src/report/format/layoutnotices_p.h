#pragma once

// What a loaded layout holds that the engine will not honour, said once per
// object as "<Object>: <what is skipped>": the layout's script, event
// handlers and dialog pages (never run), objects of kinds it cannot draw,
// and properties that change the printout but are not applied. Internal to
// the engine.

#include <QStringList>

namespace Zemv {

class Report;

namespace LayoutNotices {
QStringList collect(const Report &report);
} // namespace LayoutNotices

} // namespace Zemv
