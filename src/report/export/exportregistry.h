#pragma once

#include "reportexporter.h"

#include <QStringList>

#include <memory>

namespace Zemv {

// The export formats, in the order the report window offers them, and the
// way to find one by its name or by a file's extension. Every call makes a
// fresh exporter with the format's defaults.
class ExportRegistry
{
public:
    // "PDF", "HTML", "CSV", "Txt", "RTF", "XML", then the page images "PNG", "JPEG".
    static QStringList formatNames();
    // By name without regard to case ("pdf", "Txt"); null when unknown.
    static std::unique_ptr<ReportExporter> create(const QString &formatName);
    // By the extension of a file name ("out.HTM", "page.jpeg"); null when none fits.
    static std::unique_ptr<ReportExporter> createForFile(const QString &fileName);
    // The extensions understood, without dots, for messages ("pdf, png, ...").
    static QStringList extensions();
};

} // namespace Zemv
