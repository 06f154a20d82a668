#pragma once

#include <QStringList>

namespace ZemvReportApp {

// new-view: a new view layout for a saved report, built from its search.
int runNewView(const QStringList &args);
void newViewUsage();

} // namespace ZemvReportApp
