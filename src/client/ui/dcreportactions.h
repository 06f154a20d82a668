#pragma once

#include <QString>

class QWidget;

namespace Zemv {

class PreparedReport;

// What the report window's Print and Export do in DC mode: they work on the
// pages the host has drawn, as prepared, without preparing them again (that
// would call the host once more for every page).
namespace DCReportActions {

// The print dialog, then the pages. True when they were printed; false
// when the user cancelled (nothing said) or printing failed (the user was
// told).
bool print(const PreparedReport &pages, const QString &title, QWidget *parent);

// The export list offering only "PDF", the save dialog proposing the
// exports folder and the view name with the extension ".PDF", then the
// file. True when the file was written; false when the user marked nothing
// or cancelled (nothing said), or the export failed ("PDF Export failed.").
bool exportPdf(const PreparedReport &pages, const QString &viewName, const QString &baseFolder, QWidget *parent);

} // namespace DCReportActions
} // namespace Zemv
