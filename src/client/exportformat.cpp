/*
 * Chooses an export filter through ExportRegistry from an explicit format name or extension, or
 * else from the output file's extension. It returns the filter's own list name, or a failure
 * listing what is known.
 */
#include "exportformat.h"

#include "report/export/exportregistry.h"

namespace Zemv::ExportFormat {

Result<QString> choose(const QString &format, const QString &outputFile)
{
    std::unique_ptr<ReportExporter> exporter;
    if (format.isEmpty()) {
        exporter = ExportRegistry::createForFile(outputFile);
        if (!exporter)
            return Failure(QStringLiteral("Cannot tell the format from the file name \"%1\" (known extensions: %2)")
                               .arg(outputFile, ExportRegistry::extensions().join(QStringLiteral(", "))));
    } else {
        exporter = ExportRegistry::create(format);
        if (!exporter)
            exporter = ExportRegistry::createForFile(QStringLiteral("file.") + format);
        if (!exporter)
            return Failure(QStringLiteral("Unknown export format \"%1\" (known: %2; or an extension: %3)")
                               .arg(format, ExportRegistry::formatNames().join(QStringLiteral(", ")),
                                    ExportRegistry::extensions().join(QStringLiteral(", "))));
    }
    // The exporter's own name is returned, so an extension such as "pdf" comes back as the
    // registry's list name.
    return exporter->name();
}

} // namespace Zemv::ExportFormat
