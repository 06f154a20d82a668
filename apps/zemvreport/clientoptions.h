#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace ZemvReportApp {

// The command line of the report commands:
//   zemvreport --base DIR --alias NAME [--kind K] [--user U] [--password-file F] COMMAND ...
//   list
//   run NAME [-p Name=Value]... [-a Prompt=Value]... [--dialog CONTROL=VALUE]... -o FILE [--format F]
//   sql NAME [-p Name=Value]... [-a Prompt=Value]...
// Options may stand before or after the command. A password never comes from
// the command line: --password-file or the ZEMV_PASSWORD environment variable.
struct ClientOptions {
    QString command;
    QString baseFolder;
    QString alias;
    int kind = 0;           // 0: chosen from the alias registry's driver
    QString user;
    QString passwordFile;
    QString reportName;
    QStringList params;     // -p Name=Value: host parameters (and prompt answers)
    QStringList answers;    // -a Prompt=Value: prompt answers only
    QString output;
    QString format;
    QStringList dialogValues; // --dialog CONTROL=VALUE: the view's dialog pages

    // Fails on a bad command line, saying what is wrong.
    Zemv::Status parse(const QStringList &args);
    // The password from the file (first line) or ZEMV_PASSWORD.
    Zemv::Status password(QString *password) const;
};

void clientUsage();

} // namespace ZemvReportApp
