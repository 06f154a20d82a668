#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {
class CommandLine;
}

// What the host puts into the init record, from its command line. The
// defaults open the demo base folder on its embedded database.
struct HostOptions
{
    QString library;
    QString baseFolder;
    QString alias = QStringLiteral("ZemvDemo");
    int dbKind = 106; // ZEMV_DBKIND_SQLITE
    QString userName;
    QString password; // read from --password-file, never from the command line
    QString serverDatabase;
    QString runReport;  // --run NAME: open this report at start
    QString hostParams; // -p Name=Value, joined as comma text

    // zemvhost's options and help.
    static void declare(Zemv::CommandLine &cl);
    // The parsed command line into the options; false with *error (bad
    // values, unreadable files).
    bool read(const Zemv::CommandLine &cl, QString *error);
};
