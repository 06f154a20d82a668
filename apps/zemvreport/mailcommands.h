#pragma once

#include <QStringList>

namespace ZemvReportApp {

// zemvreport mail NAME [-p Name=Value]... --to ADDR [--cc ADDR] [--bcc ADDR]
//   [--from ADDR] [--subject TEXT] [--body-file FILE] [--attach pdf|html|pdf,html|none]
//   (with --base DIR --alias NAME as for run): queues the report as the
//   mail panel's Send does and prints the message id.
// zemvreport outbox --base DIR: the outbox lines as the mail log window shows them.
int runMail(const QStringList &args);
int runOutbox(const QStringList &args);
void mailUsage();

// Where "mail" or "outbox" stands in a command line that starts with
// options (zemvreport --base DIR mail ...); -1 when it is another command.
int mailCommandPosition(const QStringList &args);

} // namespace ZemvReportApp
