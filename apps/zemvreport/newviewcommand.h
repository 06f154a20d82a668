#pragma once

#include <QStringList>

namespace Zemv {
class CommandLine;
}

namespace ZemvReportApp {

// new-view: a new view layout for a saved report, built from its search.
void declareNewView(Zemv::CommandLine &cl);
int runNewView(const Zemv::CommandLine &cl, const QStringList &words);

} // namespace ZemvReportApp
