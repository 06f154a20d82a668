#pragma once

#include <QStringList>

namespace Zemv {
class CommandLine;
}

namespace ZemvReportApp {

// zemvreport mail NAME [-p Name=Value]... --to ADDR [--cc ADDR] [--bcc ADDR]
//   [--from ADDR] [--subject TEXT] [--body-file FILE] [--attach pdf|html|pdf,html|none]
//   (with --base DIR --alias NAME as for run): queues the report as the
//   mail panel's Send does and prints the message id.
// zemvreport outbox --base DIR: the outbox lines as the mail log window shows them.
void declareMail(Zemv::CommandLine &cl);
void declareOutbox(Zemv::CommandLine &cl);
int runMail(const Zemv::CommandLine &cl, const QStringList &words);
int runOutbox(const Zemv::CommandLine &cl, const QStringList &words);

} // namespace ZemvReportApp
