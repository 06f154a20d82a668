#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

class DSN;

// The host database's table of numbered message texts: created when missing
// and filled once from the tab-separated message text file. What the load has
// to tell the user (problems, the count) is handed back; it never stops the
// start-up and shows nothing itself.
namespace MessageTable {

struct Line {
    QString identifier;
    QString number;
    QString text;
};

// One line of the file: identifier before the first tab, number between the
// first and the last tab, text after the last tab; a one-tab line is
// identifier and number; a line without a tab is all number.
Line parseLine(const QString &line);

// Makes sure the table exists and loads `resourceFile` into it when it is empty.
// Returns the number of rows added (-1 when nothing was loaded); the texts for
// the user are appended to `messages` when given.
int ensure(DSN *dsn, const QString &resourceFile, QStringList *messages = nullptr);

} // namespace MessageTable
} // namespace Zemv
