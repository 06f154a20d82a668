#pragma once

#include <QString>

#include "core/result.h"

namespace Zemv {

class ConditionList;

// Filter files (".flt"): an ini file whose [Conditions] List holds the stored
// form of a condition list, so a filter can be reused by other reports.
namespace FilterFile {

// Writes the list into [Conditions] List, keeping anything else the file
// holds; the file is replaced whole, never left half-written.
Status save(const QString &path, const ConditionList &list);

// Replaces the list with the file's conditions (a missing key is an empty
// list). On failure the list keeps what it held.
Status load(const QString &path, ConditionList *list);

// The name a save dialog's answer is stored under: ".flt" is appended unless
// the name already contains ".flt" (exact case).
QString withExtension(const QString &fileName);

} // namespace FilterFile
} // namespace Zemv
