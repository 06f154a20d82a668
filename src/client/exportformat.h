#pragma once

#include <QString>

#include "core/result.h"

namespace Zemv {

// The one place that decides an export format from what a caller names: the
// format's list name ("PDF", "Txt"), a file extension ("pdf", "jpg"), or,
// when nothing is named, the output file's extension.
namespace ExportFormat {

// The chosen format's list name, as ExportRegistry::create() takes it; a
// failure when the named format, or the file's extension when none is
// named, is not one of the export filters, saying why and listing what is
// known.
Result<QString> choose(const QString &format, const QString &outputFile);

} // namespace ExportFormat
} // namespace Zemv
