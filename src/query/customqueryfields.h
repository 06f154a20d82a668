#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace Zemv {

class DSN;

// The fields a custom query offers to the condition, sort order and layout
// windows: the qualified fields of the table named after " from " and of
// each table named after " join ", in that order. Only the lower-case
// keywords with a blank on both sides are recognised.
namespace CustomQueryFields {

// The table names the statement's text gives, main table first. A text
// without " from " is read from its sixth character on.
QStringList tableNames(const QString &statementText);

// The first word of a text: blanks trimmed, "(" and line breaks skipped, up
// to the first blank or ")" after at least one character.
QString firstWord(const QString &text);

// Table.Field for every field of the named tables, in the data source's
// column order. A table that cannot be described (or whose name is not a
// plain name, which is never put into a statement) stops the walk with the
// reason "Error getting field list: " + why, and *fields holds what was
// collected before.
Status fieldList(DSN *dsn, const QString &statementText, QStringList *fields);

} // namespace CustomQueryFields
} // namespace Zemv
