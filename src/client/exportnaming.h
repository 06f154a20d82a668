#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace Zemv {

// Where exports go and what they are called.
namespace ExportNaming {

// The formats the report window offers, in order.
QStringList formatNames(); // "PDF", "HTML", "CSV", "Txt", "RTF", "XML"
// Formats whose file the window asks for with its own save dialog.
bool usesSaveDialog(const QString &formatName); // PDF and HTML
// base folder + "\Exports"
QString exportsFolder(const QString &baseFolder);
// Creates the exports folder with any missing parents.
Status ensureExportsFolder(const QString &baseFolder);
// The view name with its extension replaced by "." + the format's list
// text: Sched\Daily.fr3 and "PDF" give Sched\Daily.PDF.
QString fileName(const QString &viewName, const QString &formatName);
// The save dialog's filter ("*.PDF").
QString saveFilter(const QString &formatName);
// The message for a failed format: "PDF Export failed."
QString failedMessage(const QString &formatName);

} // namespace ExportNaming
} // namespace Zemv
