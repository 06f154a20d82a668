// A fuzzed layout run through every exporter but the PDF and image ones
// (fuzz_paint): HTML with its pictures, CSV, text, RTF and spreadsheet XML.
// Any bytes must load and export, or be refused with an error, without a
// crash, a hang or a sanitizer report.

#include "fuzzreport.h"

#include "report/export/exportregistry.h"
#include "report/export/reportexporter.h"

using namespace Zemv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ZemvFuzz::initGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZemvFuzz::PreparedLayout layout;
    if (!layout.load(data, size) || layout.prepared.pageCount() > ZemvFuzz::maxPages)
        return 0;
    for (const QString &format : ExportRegistry::formatNames()) {
        std::unique_ptr<ReportExporter> exporter = ExportRegistry::create(format);
        const QString extension = exporter->fileExtension();
        if (extension == QLatin1String("pdf") || extension == QLatin1String("png") || extension == QLatin1String("jpg"))
            continue;
        exporter->setDefaultFolder(ZemvFuzz::scratchFolder());
        (void)exporter->exportReport(layout.prepared, QStringLiteral("out.") + extension);
    }
    ZemvFuzz::clearScratch();
    return 0;
}
