#pragma once

#include <QStringList>

namespace Zemv {

// Every report of the reports folder tree, as "\"-separated names without
// ".rpt", sorted without regard to case in the system's collation. Entries
// whose extension is ".ini" or ".fr3" are skipped before anything else, so a
// folder named X.ini is skipped with its contents.
QStringList collectReportNames(const QString &reportsFolder);

// The names joined for the host: every name followed by CR LF.
QByteArray reportNamesText(const QStringList &names);

} // namespace Zemv
