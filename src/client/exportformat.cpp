#include "exportformat.h"

#include "report/export/exportregistry.h"

namespace Zemv {

bool ExportFormat::choose(const QString &format, const QString &outputFile)
{
    m_name.clear();
    m_errorString.clear();
    std::unique_ptr<ReportExporter> exporter;
    if (format.isEmpty()) {
        exporter = ExportRegistry::createForFile(outputFile);
        if (!exporter) {
            m_errorString = QStringLiteral("Cannot tell the format from the file name \"%1\" (known extensions: %2)")
                                .arg(outputFile, ExportRegistry::extensions().join(QStringLiteral(", ")));
            return false;
        }
    } else {
        exporter = ExportRegistry::create(format);
        if (!exporter)
            exporter = ExportRegistry::createForFile(QStringLiteral("file.") + format);
        if (!exporter) {
            m_errorString = QStringLiteral("Unknown export format \"%1\" (known: %2; or an extension: %3)")
                                .arg(format, ExportRegistry::formatNames().join(QStringLiteral(", ")),
                                     ExportRegistry::extensions().join(QStringLiteral(", ")));
            return false;
        }
    }
    m_name = exporter->name();
    return true;
}

} // namespace Zemv
