// Prepares the same 100,000-row report twice per round: without a script,
// and with a band handler that does a few assignments per row (a running
// total, a counter, the note's text and colour). Prints both times and their
// ratio; the handler should cost at most half again the plain report.
//
//   zemv_bench_script [rows] [repeats]

#include "benchutil.h"

#include <report/datasets/memorydataset.h>
#include <report/model/band.h>
#include <report/model/report.h>
#include <report/model/reportpage.h>
#include <report/model/textobject.h>
#include <report/preparation/reportpreparer.h>

#include <QGuiApplication>

#include <cstdio>
#include <memory>

using namespace Zemv;

namespace {

const char *const handlerScript = R"(var Total: Double; Count: Integer;
procedure RowBefore(Sender: TfrxComponent);
begin
  Total := Total + <Sched."Hours">;
  Inc(Count);
  if Count mod 2 = 0 then Note.Font.Color := clRed else Note.Font.Color := clBlack;
  MasterData1.Visible := True;
end;
begin
  Total := 0;
end.)";

std::unique_ptr<Report> makeReport(MemoryDataSet *ds, bool withScript)
{
    auto r = std::make_unique<Report>();
    ReportPage *page = r->addPage();
    page->setName(QStringLiteral("Page1"));
    auto *band = new Band(BandKind::MasterData);
    page->insertChild(band);
    band->setName(QStringLiteral("MasterData1"));
    band->setDataSetName(QStringLiteral("Sched"));
    band->setBounds(0, 20, 700, 20);
    auto *item = new TextObject;
    band->insertChild(item);
    item->setName(QStringLiteral("Item"));
    item->setBounds(0, 0, 100, 20);
    item->setText(QStringLiteral("[Sched.\"ItemID\"]"));
    auto *note = new TextObject;
    band->insertChild(note);
    note->setName(QStringLiteral("Note"));
    note->setBounds(100, 0, 300, 20);
    note->setText(QStringLiteral("[Sched.\"Cust\"] [Sched.\"Hours\"]"));
    r->addDataSet(ds);
    if (withScript) {
        r->setForeignAttribute(QStringLiteral("ScriptText.Text"), QString::fromLatin1(handlerScript));
        band->setForeignAttribute(QStringLiteral("OnBeforePrint"), QStringLiteral("RowBefore"));
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    MemoryDataSet ds(QStringLiteral("Sched"));
    ds.addField(QStringLiteral("ItemID"), FieldType::Integer);
    ds.addField(QStringLiteral("Cust"), FieldType::String, 20);
    ds.addField(QStringLiteral("Hours"), FieldType::Float);
    for (int i = 1; i <= rows; ++i)
        ds.addRow({i, QStringLiteral("C%1").arg(i % 97), i * 0.5});

    int pages[2] = {0, 0};
    auto prepare = [&](bool withScript) {
        return ZemvBench::bestMs(repeats, [&] {
            std::unique_ptr<Report> r = makeReport(&ds, withScript);
            PreparedReport out;
            ReportPreparer p(r.get());
            if (!p.prepare(&out)) {
                std::fprintf(stderr, "preparation failed: %s\n", qPrintable(p.errorString()));
                std::exit(1);
            }
            pages[withScript] = out.pageCount();
        });
    };
    const double plain = prepare(false);
    const double scripted = prepare(true);
    if (pages[0] != pages[1]) {
        std::fprintf(stderr, "page counts differ: %d without, %d with the handler\n", pages[0], pages[1]);
        return 1;
    }
    std::printf("rows %d, pages %d\n", rows, pages[0]);
    std::printf("without script  %9.1f ms\n", plain);
    std::printf("with handler    %9.1f ms\n", scripted);
    std::printf("ratio           %9.2fx (aim: at most 1.5x)\n", scripted / plain);
    return 0;
}
