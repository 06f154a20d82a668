// The layout script's parser and interpreter: the input is the script of a
// layout whose text object and data band call its procedures MemoBefore and
// RowBefore (when it declares them) while two rows print. Whatever the
// script does, preparation ends with pages or an error, within its limits.

#include "fuzzcommon.h"

#include "report/model/band.h"
#include "report/datasets/memorydataset.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/model/reportpage.h"
#include "report/preparation/reportpreparer.h"
#include "report/model/textobject.h"

using namespace Zemv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ZemvFuzz::initGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString script = ZemvFuzz::text(data, size);
    Report report;
    ReportPage *page = report.addPage();
    page->setName(QStringLiteral("Page1"));
    auto *band = new Band(BandKind::MasterData);
    page->insertChild(band);
    band->setName(QStringLiteral("MasterData1"));
    band->setDataSetName(QStringLiteral("DS"));
    band->setBounds(0, 20, 600, 20);
    auto *memo = new TextObject;
    band->insertChild(memo);
    memo->setName(QStringLiteral("Memo1"));
    memo->setBounds(0, 0, 300, 20);
    memo->setText(QStringLiteral("[DS.\"Name\"] [V1]"));
    report.setVariables({{QStringLiteral("V1"), QStringLiteral("1")}});
    report.setForeignAttribute(QStringLiteral("ScriptText.Text"), script);
    // Handlers only where the script declares them: otherwise every input
    // would stop at the missing procedure.
    if (script.contains(QLatin1String("MemoBefore"), Qt::CaseInsensitive))
        memo->setForeignAttribute(QStringLiteral("OnBeforePrint"), QStringLiteral("MemoBefore"));
    if (script.contains(QLatin1String("RowBefore"), Qt::CaseInsensitive))
        band->setForeignAttribute(QStringLiteral("OnBeforePrint"), QStringLiteral("RowBefore"));
    MemoryDataSet ds(QStringLiteral("DS"));
    ds.addField(QStringLiteral("Name"));
    ds.addField(QStringLiteral("Qty"), FieldType::Integer);
    ds.addRow({QStringLiteral("Bolt"), 3});
    ds.addRow({QString(), std::numeric_limits<qint64>::min()});
    report.addDataSet(&ds);
    PreparedReport out;
    ReportPreparer preparer(&report);
    preparer.prepare(&out);
    return 0;
}
