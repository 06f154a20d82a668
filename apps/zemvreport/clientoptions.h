#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace Zemv {
class CommandLine;
}

namespace ZemvReportApp {

// The options of the commands that open a base folder's database, declared
// once for list, run, sql, mail and new-view:
//   --base DIR --alias NAME [--kind K] [--user U] [--password-file F]
// and, for the commands that search, the answers -p Name=Value, -a Prompt=Value.
// A password never comes from the command line: --password-file or the
// ZEMV_PASSWORD environment variable.
struct ClientOptions {
    QString baseFolder;
    QString alias;
    int kind = 0;           // 0: chosen from the alias registry's driver
    QString user;
    QString passwordFile;
    QString reportName;
    QStringList params;     // -p Name=Value: host parameters (and prompt answers)
    QStringList answers;    // -a Prompt=Value: prompt answers only
    QString locale;         // --locale NAME: dates and numbers of the output
    QStringList dialogValues; // --dialog CONTROL=VALUE: the view's dialog pages

    static void declareConnection(Zemv::CommandLine &cl);
    static void declareAnswers(Zemv::CommandLine &cl);

    // The declared options' values; fails on a bad one, saying what is wrong.
    Zemv::Status read(const Zemv::CommandLine &cl);
    // The one report name a command takes from its words.
    Zemv::Status readReportName(const QString &command, const QStringList &words);
    // The password from the file (first line) or ZEMV_PASSWORD.
    Zemv::Status password(QString *password) const;
};

} // namespace ZemvReportApp
