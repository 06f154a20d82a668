#pragma once

#include <QStringList>

namespace ZemvReportApp {

// zemvreport render LAYOUT.fr3 -o OUT.pdf|OUT.png|OUT.jpg [--sqlite DB]
//   [--dataset NAME=SELECT...]... [--dpi N] [--outline] [--title TEXT]
int runRender(const QStringList &args);
void renderUsage();

} // namespace ZemvReportApp
