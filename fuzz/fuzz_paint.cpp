// A fuzzed layout painted: into the engine's own PDF writer and into page
// images, the two paint paths the layout target (which only prepares) never
// reaches. Any bytes must load and paint, or be refused with an error,
// without a crash, a hang or a sanitizer report (a huge font size crashed the
// PDF writer's font lookup).

#include "fuzzreport.h"

#include "report/paint/reportwriters.h"

using namespace Zemv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ZemvFuzz::initGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZemvFuzz::PreparedLayout layout;
    if (!layout.load(data, size))
        return 0;
    const int pages = std::min(layout.prepared.pageCount(), ZemvFuzz::maxPages);
    PdfPageWriter pdf;
    if (pdf.begin(ZemvFuzz::scratchFolder() + QStringLiteral("/out.pdf"), PdfOptions())) {
        bool ok = true;
        for (int p = 0; ok && p < pages; ++p)
            ok = pdf.addPage(layout.prepared.page(p));
        if (ok)
            pdf.finish(layout.prepared.outline());
    }
    for (int p = 0; p < pages; ++p)
        (void)ReportWriters::renderPage(layout.prepared, p, 24);
    ZemvFuzz::clearScratch();
    return 0;
}
