// The expression compiler and evaluator: the input is the text of a memo,
// "[...]" parts and all, printed over two rows of data.

#include "fuzzcommon.h"

#include "report/model/band.h"
#include "report/datasets/memorydataset.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/model/reportpage.h"
#include "report/preparation/reportpreparer.h"
#include "report/model/textobject.h"

using namespace Zemv;

// Text objects measure text, so the GUI application must exist before any input; initGui creates
// it once per process, on the offscreen platform.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ZemvFuzz::initGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = ZemvFuzz::text(data, size);
    Report report;
    ReportPage *page = report.addPage();
    auto *band = new Band(BandKind::MasterData);
    page->insertChild(band);
    band->setName(QStringLiteral("MasterData1"));
    band->setDataSetName(QStringLiteral("DS"));
    band->setBounds(0, 20, 600, 20);
    auto *memo = new TextObject;
    band->insertChild(memo);
    memo->setName(QStringLiteral("Memo1"));
    memo->setBounds(0, 0, 300, 20);
    memo->setText(text);
    // V1 holds the fuzzed text as well, and V2's text names V1, so the evaluator also reaches a
    // variable whose text refers to another variable.
    report.setVariables({{QStringLiteral("V1"), text}, {QStringLiteral("V2"), QStringLiteral("V1 + 1")}});
    MemoryDataSet ds(QStringLiteral("DS"));
    ds.addField(QStringLiteral("Name"));
    ds.addField(QStringLiteral("Qty"), FieldType::Integer);
    ds.addField(QStringLiteral("Price"), FieldType::Float);
    ds.addRow({QStringLiteral("Bolt"), 3, 2.5});
    // The second row gives the expressions an empty name, the smallest 64-bit integer and a value
    // near the lowest double.
    ds.addRow({QString(), std::numeric_limits<qint64>::min(), -1e308});
    ds.first();
    report.addDataSet(&ds);
    PreparedReport out;
    ReportPreparer preparer(&report);
    // The result is ignored: a refused expression is an accepted outcome, and only a crash, hang
    // or sanitizer report fails the target.
    preparer.prepare(&out);
    return 0;
}
