#pragma once

#include <QStringList>

namespace Zemv {
class CommandLine;
}

namespace ZemvReportApp {

// zemvreport render LAYOUT.fr3 -o OUT.pdf|OUT.png|OUT.jpg [--sqlite DB]
//   [--dataset NAME=SELECT...]... [--dpi N] [--outline] [--title TEXT]
void declareRender(Zemv::CommandLine &cl);
int runRender(const Zemv::CommandLine &cl, const QStringList &words);

} // namespace ZemvReportApp
