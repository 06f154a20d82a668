// The layout reader and the preparation of what it read: any bytes must load
// or be refused with an error, and what loads must prepare, without a crash,
// a hang or a sanitizer report.

#include "fuzzcommon.h"

#include "report/datasets/memorydataset.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/preparation/reportpreparer.h"

using namespace Zemv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ZemvFuzz::initGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Report report;
    if (!report.loadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    MemoryDataSet ds(QStringLiteral("DS"));
    ds.addField(QStringLiteral("Name"));
    ds.addField(QStringLiteral("Qty"), FieldType::Integer);
    ds.addRow({QStringLiteral("Bolt"), 3});
    ds.addRow({QString(), std::numeric_limits<qint64>::min()});
    ds.first();
    report.addDataSet(&ds);
    PreparedReport out;
    ReportPreparer preparer(&report);
    preparer.prepare(&out);
    return 0;
}
