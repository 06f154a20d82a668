// Prepares the same 100,000-row report twice per round: without a script,
// and with a band handler that does a few assignments per row (a running
// total, a counter, the note's text and colour). Prints both times and their
// ratio; the handler should cost at most half again the plain report.
//
//   zemv_bench_script [rows] [repeats] [only]
//
// `only` (plain, handler or recolour) prepares just that case, once per
// repeat, for a profiler to look at one case alone.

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

// A few assignments per row: a running total from the row, a counter, a
// text kept in a variable, the band's visibility.
const char *const handlerScript = R"(var Total: Double; Count: Integer; Last: String;
procedure RowBefore(Sender: TfrxComponent);
begin
  Total := Total + <Sched."Hours">;
  Inc(Count);
  Last := 'row ' + IntToStr(Count);
  MasterData1.Visible := Count > 0;
end;
begin
  Total := 0;
end.)";

// The same plus a text recoloured on every other row: the engine then
// compiles that text object again for each row it changed on.
const char *const recolourScript = R"(var Total: Double; Count: Integer; Last: String;
procedure RowBefore(Sender: TfrxComponent);
begin
  Total := Total + <Sched."Hours">;
  Inc(Count);
  Last := 'row ' + IntToStr(Count);
  if Count mod 2 = 0 then Note.Font.Color := clRed else Note.Font.Color := clBlack;
end;
begin
  Total := 0;
end.)";

std::unique_ptr<Report> makeReport(MemoryDataSet *ds, const char *script)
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
    if (script) {
        r->setForeignAttribute(QStringLiteral("ScriptText.Text"), QString::fromLatin1(script));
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

    const QByteArray only = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    int pages[3] = {0, 0, 0};
    auto prepare = [&](int which, const char *script) {
        return ZemvBench::bestMs(repeats, [&] {
            std::unique_ptr<Report> r = makeReport(&ds, script);
            PreparedReport out;
            ReportPreparer p(r.get());
            if (!p.prepare(&out)) {
                std::fprintf(stderr, "preparation failed: %s\n", qPrintable(p.errorString()));
                std::exit(1);
            }
            pages[which] = out.pageCount();
        });
    };
    if (!only.isEmpty()) {
        const char *const scripts[3] = {nullptr, handlerScript, recolourScript};
        const int which = only == "handler" ? 1 : only == "recolour" ? 2 : 0;
        std::printf("%s %9.1f ms\n", only.constData(), prepare(which, scripts[which]));
        return 0;
    }
    const double plain = prepare(0, nullptr);
    const double scripted = prepare(1, handlerScript);
    const double recoloured = prepare(2, recolourScript);
    if (pages[0] != pages[1] || pages[0] != pages[2]) {
        std::fprintf(stderr, "page counts differ: %d without, %d and %d with handlers\n", pages[0], pages[1], pages[2]);
        return 1;
    }
    std::printf("rows %d, pages %d\n", rows, pages[0]);
    std::printf("without script            %9.1f ms\n", plain);
    std::printf("handler, 4 assignments    %9.1f ms   ratio %5.2fx (aim: at most 1.5x)\n", scripted, scripted / plain);
    std::printf("handler that recolours    %9.1f ms   ratio %5.2fx\n", recoloured, recoloured / plain);
    return 0;
}
