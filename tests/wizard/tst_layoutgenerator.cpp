// Layout generation from a choices record over in-memory data sets: the
// objects, names, expressions, sizes and positions it builds, the wrap rule
// at the printable width, the logo from the base folder, and the layout file
// written and read back.

#include "zemvtest.h"

#include "report/model/band.h"
#include "report/datasets/memorydataset.h"
#include "report/model/pictureobject.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/model/reportpage.h"
#include "report/preparation/reportpreparer.h"
#include "report/model/textobject.h"
#include "wizard/layoutgenerator.h"

#include <QImage>

using namespace Zemv;

namespace {

// Sched-like data: ItemID, Date, Start, Status(12), CustID, Customer(40),
// MechID (small), Hours (float), Notes (memo).
std::unique_ptr<MemoryDataSet> schedSet(int rows = 3)
{
    // Field order matters: defaultFields copies the first N fields, and the wrap test relies on
    // these nine widths in this order.
    auto s = std::make_unique<MemoryDataSet>(QStringLiteral("Sched"));
    s->addField(QStringLiteral("ItemID"), FieldType::Integer);
    s->addField(QStringLiteral("Date"), FieldType::Date);
    s->addField(QStringLiteral("Start"), FieldType::DateTime);
    s->addField(QStringLiteral("Status"), FieldType::String, 12);
    s->addField(QStringLiteral("CustID"), FieldType::Integer);
    s->addField(QStringLiteral("Customer"), FieldType::String, 40);
    s->addField(QStringLiteral("MechID"), FieldType::Smallint);
    s->addField(QStringLiteral("Hours"), FieldType::Float);
    s->addField(QStringLiteral("Notes"), FieldType::Memo);
    // Row i has ItemID i, MechID i and Hours 1.5 × i, so the three default rows each have their
    // own MechID and the group test gets one group per row.
    for (int i = 1; i <= rows; ++i)
        s->addRow({i, QDate(2026, 3, i), QDateTime(QDate(2026, 3, i), QTime(8, 0)), QStringLiteral("Open"), 10 + i,
                   QStringLiteral("Customer %1").arg(i), i, 1.5 * i, QStringLiteral("Note %1").arg(i)});
    return s;
}

std::unique_ptr<MemoryDataSet> taskSet(const QString &name)
{
    // Three fields, so Table.* stands for three columns, as detailBands counts.
    auto s = std::make_unique<MemoryDataSet>(name);
    s->addField(QStringLiteral("TaskID"), FieldType::Integer);
    s->addField(QStringLiteral("LineNo"), FieldType::Smallint);
    s->addField(QStringLiteral("Descr"), FieldType::String, 60);
    s->addRow({1, 1, QStringLiteral("Inspect unit")});
    return s;
}

// Collects only direct children of kind Text, in child order; pictures and deeper objects are
// skipped.
QList<TextObject *> textsOf(const ReportComponent *parent)
{
    QList<TextObject *> out;
    for (ReportComponent *c : parent->children())
        if (c->kind() == ObjectKind::Text)
            out.append(static_cast<TextObject *>(c));
    return out;
}

// Searches page 0 only and keeps the page's band order.
QList<Band *> bandsOf(const Report &r, BandKind kind)
{
    QList<Band *> out;
    for (Band *b : r.page(0)->bands())
        if (b->bandKind() == kind)
            out.append(b);
    return out;
}

Band *bandOf(const Report &r, BandKind kind)
{
    const QList<Band *> b = bandsOf(r, kind);
    // Returns null when the page has no band of that kind.
    return b.isEmpty() ? nullptr : b.first();
}

// Members are built in declaration order, so master exists before the constructor stores its
// pointer in sources.
struct Fixture {
    std::unique_ptr<MemoryDataSet> master = schedSet();
    // The vector owns the detail data sets while sources.details keeps raw pointers to them;
    // unique_ptr keeps each data set at one address when the vector grows.
    std::vector<std::unique_ptr<MemoryDataSet>> details;
    LayoutSources sources;
    LayoutChoices choices;
    Report report;
    LayoutGenerator generator;

    Fixture()
    {
        sources.master = master.get();
        sources.masterKeyFields = {QStringLiteral("ItemID")};
        choices.title = QStringLiteral("Daily Report");
    }
    void addDetail(const QString &table, const QStringList &fields, bool hasSlot = true)
    {
        details.push_back(taskSet(table));
        // The last list, TaskID, is the key field list; detailBands finds each detail text tagged
        // with it.
        sources.details.append({table, hasSlot, details.back().get(), fields, {QStringLiteral("TaskID")}});
    }
    // Builds into the fixture's own report; logo() calls this twice on one fixture.
    bool build() { return generator.build(choices, sources, &report); }
    // The master band is found by its fixed name, MasterData.
    Band *master_() const { return report.page(0)->findBand(QStringLiteral("MasterData")); }
};

} // namespace

class TestLayoutGenerator : public QObject
{
    Q_OBJECT

private slots:
    void pageFrame();
    void defaultFields_data();
    void defaultFields();
    void fieldWidths_data();
    void fieldWidths();
    void groups();
    void systemTexts_data();
    void systemTexts();
    void detailBands();
    void detailsStopAtTableWithoutFields();
    void margins_data();
    void margins();
    void fontSizeTen();
    void wrapAtPrintableWidth_data();
    void wrapAtPrintableWidth();
    void formLabels();
    void logo();
    void badChoices_data();
    void badChoices();
    void savedLayoutReadsBack();
    void preparedPagesStayInsideMargins();
    void titleIsPlainText_data();
    void titleIsPlainText();
    void marginsThatAreNoNumbers();
};

void TestLayoutGenerator::pageFrame()
{
    Fixture f;
    f.choices.fields = {QStringLiteral("Sched.ItemID"), QStringLiteral("Sched.Customer")};
    QVERIFY2(f.build(), qPrintable(f.generator.errorString()));
    QCOMPARE(f.report.reportName(), QStringLiteral("Daily Report"));
    QCOMPARE(f.report.pageCount(), 1);
    ReportPage *page = f.report.page(0);
    // Paper code 1 with default orientation gives 816 by 1056: 8.5 and 11 inches at 96 pixels
    // each.
    QCOMPARE(page->paperSize(), 1);
    QCOMPARE(page->pageWidth(), 816.0);
    QCOMPARE(page->pageHeight(), 1056.0);

    Band *title = bandOf(f.report, BandKind::ReportTitle);
    QVERIFY(title);
    QCOMPARE(title->top(), 0.0);
    QCOMPARE(title->height(), 40.0);
    QCOMPARE(title->isStretched(), false);
    const QList<TextObject *> titleTexts = textsOf(title);
    QCOMPARE(titleTexts.size(), 1);
    QCOMPARE(titleTexts[0]->text(), QStringLiteral("Daily Report"));
    QCOMPARE(titleTexts[0]->font().pointSizeF(), 10.0);
    QVERIFY(titleTexts[0]->font().bold());
    QCOMPARE(titleTexts[0]->height(), 17.0); // 10 pt: 13 pixels + 4
    QCOMPARE(titleTexts[0]->bandAlign(), BandAlign::Width);
    QCOMPARE(titleTexts[0]->hAlign(), HAlign::Center);

    // y starts at 14: the page header is at 14 + 150
    Band *header = bandOf(f.report, BandKind::PageHeader);
    QCOMPARE(header->top(), 164.0);
    const QList<TextObject *> headerTexts = textsOf(header);
    // The date and time text sits at the left from 20 and the page number at the right edge: 816 −
    // 200 = 616.
    QCOMPARE(headerTexts[0]->rect(), QRectF(20, 0, 200, 15));
    QCOMPARE(headerTexts[0]->bandAlign(), BandAlign::Left);
    QCOMPARE(headerTexts[1]->rect(), QRectF(816 - 200, 0, 200, 15));
    QCOMPARE(headerTexts[1]->bandAlign(), BandAlign::Right);
    QCOMPARE(headerTexts[1]->hAlign(), HAlign::Right);
    // tabular: captions at row 20, bold and underlined, the header 46 high without wraps
    QCOMPARE(headerTexts.size(), 4);
    QCOMPARE(headerTexts[2]->text(), QStringLiteral("ItemID"));
    // Captions take their column widths: ItemID, an integer, 45 wide; Customer, a 40-character
    // string, 160 wide, after a 5 gap at 20 + 45 + 5 = 70.
    QCOMPARE(headerTexts[2]->rect(), QRectF(20, 20, 45, 15));
    QVERIFY(headerTexts[2]->font().bold() && headerTexts[2]->font().underline());
    QCOMPARE(headerTexts[3]->rect(), QRectF(70, 20, 160, 15));
    QCOMPARE(header->height(), 46.0);

    Band *footer = bandOf(f.report, BandKind::PageFooter);
    QCOMPARE(footer->top(), 0.0);
    QCOMPARE(footer->height(), 25.0);
    const QList<TextObject *> footerTexts = textsOf(footer);
    QCOMPARE(footerTexts.size(), 1);
    QCOMPARE(footerTexts[0]->text(), QStringLiteral("Zemvora Reporting Tool"));
    QCOMPARE(footerTexts[0]->textColor(), QColor(128, 128, 128));
    QCOMPARE(footerTexts[0]->bandAlign(), BandAlign::Center);
    // 22.5 is one and a half times the 15-high line of the default font; fontSizeTen finds 25.5
    // from 17 the same way.
    QCOMPARE(footerTexts[0]->height(), 22.5);

    // the master band after the frame (y = 14 + 515)
    Band *master = f.master_();
    QVERIFY(master);
    QCOMPARE(master->top(), 529.0);
    QCOMPARE(master->height(), 15.0);
    QCOMPARE(master->dataSetName(), QStringLiteral("Sched"));
    QVERIFY(master->isStretched());
    QVERIFY(master->printIfDetailEmpty());
    QVERIFY(!master->startNewPage());
    // Outline and data texts use the table name with the field name in double quotes.
    QCOMPARE(master->outlineText(), QStringLiteral("<Sched.\"ItemID\">"));
    const QList<TextObject *> data = textsOf(master);
    QCOMPARE(data.size(), 2);
    QCOMPARE(data[0]->text(), QStringLiteral("[Sched.\"ItemID\"]"));
    QCOMPARE(data[0]->tagText(), QStringLiteral("[Sched.\"ItemID\"]"));
    // HTML tags are allowed in data texts; form mode relies on this for its bold values.
    QVERIFY(data[0]->allowHtmlTags());
    QCOMPARE(data[1]->rect(), QRectF(70, 0, 160, 15));
    // names: unique per kind, fixed where layouts rely on them
    QStringList names;
    for (ReportComponent *c : master->children())
        names.append(c->name());
    // No two components of the master band share a name: the list and its set have the same size.
    QCOMPARE(names.size(), QSet<QString>(names.begin(), names.end()).size());
    QCOMPARE(f.report.layoutDataSets().size(), 1);
    // Only the master is a data set of the report here, since no details were added.
    QCOMPARE(f.report.dataSets(), QList<DataSet *>{f.master.get()});
}

void TestLayoutGenerator::defaultFields_data()
{
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two fields: none placed") << 2 << QStringList();
    QTest::newRow("three fields: the third") << 3 << QStringList{"Start"};
    QTest::newRow("nine fields: positions 2 to 7")
        << 9 << QStringList{"Start", "Status", "CustID", "Customer", "MechID", "Hours"};
}

// With no fields chosen, the generator places the master's fields at positions 2 to 7, as many as
// exist: two fields give none, three give Start, nine give six.
void TestLayoutGenerator::defaultFields()
{
    QFETCH(int, fieldCount);
    QFETCH(QStringList, expected);
    auto full = schedSet(1);
    MemoryDataSet cut(QStringLiteral("Sched"));
    for (int i = 0; i < fieldCount; ++i)
        cut.addField(full->field(i).name, full->field(i).type, full->field(i).size);
    Fixture f;
    f.sources.master = &cut;
    // The build succeeds even when no field gets placed, as the two-field row shows.
    QVERIFY(f.build());
    QStringList texts;
    for (TextObject *t : textsOf(f.master_()))
        texts.append(t->text().mid(8).chopped(2)); // [Sched."X"] -> X
    QCOMPARE(texts, expected);
}

// The string rows fit four pixels per character kept between 30 and 200: 5 gives 30, 20 gives 80,
// 100 gives 200. Only the small integer differs between bands: 30 in the master, 45 in a detail.
void TestLayoutGenerator::fieldWidths_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("master");
    QTest::addColumn<int>("detail");
    QTest::newRow("string 5") << int(FieldType::String) << 5 << 30 << 30;
    QTest::newRow("string 20") << int(FieldType::String) << 20 << 80 << 80;
    QTest::newRow("string 100") << int(FieldType::String) << 100 << 200 << 200;
    QTest::newRow("integer") << int(FieldType::Integer) << 0 << 45 << 45;
    QTest::newRow("small integer") << int(FieldType::Smallint) << 0 << 30 << 45;
    QTest::newRow("float") << int(FieldType::Float) << 0 << 60 << 60;
    QTest::newRow("date") << int(FieldType::Date) << 0 << 80 << 80;
    QTest::newRow("date and time") << int(FieldType::DateTime) << 0 << 80 << 80;
    QTest::newRow("memo") << int(FieldType::Memo) << 0 << 200 << 200;
    QTest::newRow("boolean") << int(FieldType::Boolean) << 0 << 30 << 30;
    QTest::newRow("currency") << int(FieldType::Currency) << 0 << 30 << 30;
    QTest::newRow("big integer") << int(FieldType::Largeint) << 0 << 30 << 30;
}

void TestLayoutGenerator::fieldWidths()
{
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(int, master);
    QFETCH(int, detail);
    MemoryDataSet m(QStringLiteral("T"));
    m.addField(QStringLiteral("F"), type, size);
    MemoryDataSet d(QStringLiteral("D"));
    d.addField(QStringLiteral("F"), type, size);
    Fixture f;
    f.sources.master = &m;
    // A detail entry holds the name, the slot flag, the data set, the fields, and here no key
    // fields.
    f.sources.details.append({QStringLiteral("D"), true, &d, {QStringLiteral("D.F")}, {}});
    f.choices.fields = {QStringLiteral("T.F")};
    QVERIFY(f.build());
    QCOMPARE(textsOf(f.master_()).first()->width(), double(master));
    Band *det = f.report.page(0)->findBand(QStringLiteral("Linked_D"));
    QVERIFY(det);
    QCOMPARE(textsOf(det).first()->width(), double(detail));
    // Detail texts start at 30, ten to the right of the master's 20.
    QCOMPARE(textsOf(det).first()->left(), 30.0);
}

void TestLayoutGenerator::groups()
{
    Fixture f;
    f.choices.groupFields = {QStringLiteral("Sched.Status"), QStringLiteral("Sched.MechID")};
    f.choices.newPagePerGroup = true;
    QVERIFY(f.build());
    const QList<Band *> gh = bandsOf(f.report, BandKind::GroupHeader);
    const QList<Band *> gf = bandsOf(f.report, BandKind::GroupFooter);
    QCOMPARE(gh.size(), 2);
    QCOMPARE(gf.size(), 2);
    const QStringList fields{QStringLiteral("Status"), QStringLiteral("MechID")};
    for (int i = 0; i < 2; ++i) {
        // Levels are named GH1/GF1, GH2/GF2 in the order of groupFields.
        QCOMPARE(gh[i]->name(), QStringLiteral("GH%1").arg(i + 1));
        QCOMPARE(gf[i]->name(), QStringLiteral("GF%1").arg(i + 1));
        // Each group header is 130 below the one before it, starting at the master's usual 529,
        // and the master moves down 130 per level: 529 + 260 with two levels.
        QCOMPARE(gh[i]->top(), 529.0 + 130 * i);
        QCOMPARE(gh[i]->height(), 17.0);
        // The break condition is the field expression itself; the outline text wraps it in angle
        // brackets.
        QCOMPARE(gh[i]->condition(), QStringLiteral("Sched.\"%1\"").arg(fields[i]));
        QCOMPARE(gh[i]->outlineText(), QStringLiteral("<Sched.\"%1\">").arg(fields[i]));
        QVERIFY(gh[i]->startNewPage());
        const QList<TextObject *> t = textsOf(gh[i]);
        QCOMPARE(t.size(), 1);
        // Group texts indent 5 more per level, from 10.
        QCOMPARE(t[0]->left(), 10.0 + 5 * i);
        QCOMPARE(t[0]->text(), QStringLiteral("[Sched.\"%1\"]").arg(fields[i]));
        QVERIFY(t[0]->font().bold());
        // Both footers share one top, 50 above the page height of 1056.
        QCOMPARE(gf[i]->top(), 1056.0 - 50);
    }
    QCOMPARE(f.master_()->top(), 529.0 + 260);

    // one group level with a new page per group: a page per value
    Fixture g;
    g.choices.groupFields = {QStringLiteral("Sched.MechID")};
    g.choices.newPagePerGroup = true;
    QVERIFY(g.build());
    PreparedReport prepared;
    ReportPreparer preparer(&g.report);
    QVERIFY2(preparer.prepare(&prepared), qPrintable(preparer.errorString()));
    // MechID is 1, 2 and 3 on the three rows, so a new page per group gives three pages, each with
    // its outline entry.
    QCOMPARE(prepared.pageCount(), 3);
    QCOMPARE(prepared.outline().size(), 3);
}

void TestLayoutGenerator::systemTexts_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("time");
    QTest::addColumn<bool>("pageNo");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("page");
    QTest::newRow("all") << true << true << true << "[DATE] [TIME]" << "Page [PAGE#]";
    // With the time off, the date text keeps its trailing space.
    QTest::newRow("date and page number") << true << false << true << "[DATE] " << "Page [PAGE#]";
    QTest::newRow("time only") << false << true << false << "[TIME]" << "";
    // Both header texts exist even when empty, so indices 0 and 1 hold for every row.
    QTest::newRow("none") << false << false << false << "" << "";
}

void TestLayoutGenerator::systemTexts()
{
    QFETCH(bool, date);
    QFETCH(bool, time);
    QFETCH(bool, pageNo);
    QFETCH(QString, dateTime);
    QFETCH(QString, page);
    Fixture f;
    f.choices.printDate = date;
    f.choices.printTime = time;
    f.choices.pageNumber = pageNo;
    QVERIFY(f.build());
    const QList<TextObject *> t = textsOf(bandOf(f.report, BandKind::PageHeader));
    QCOMPARE(t[0]->text(), dateTime);
    QCOMPARE(t[1]->text(), page);
}

void TestLayoutGenerator::detailBands()
{
    Fixture f;
    f.addDetail(QStringLiteral("Task"), {QStringLiteral("Task.LineNo"), QStringLiteral("Task.Descr")});
    // Parts.* stands for every field of the data set, three here.
    f.addDetail(QStringLiteral("Parts"), {QStringLiteral("Parts.*")});
    f.addDetail(QStringLiteral("Notes"), {QStringLiteral("Notes.Descr")});
    QVERIFY(f.build());
    const QList<Band *> details = bandsOf(f.report, BandKind::DetailData);
    QCOMPARE(details.size(), 3);
    const QStringList names{QStringLiteral("Task"), QStringLiteral("Parts"), QStringLiteral("Notes")};
    const QList<QColor> text{Qt::black, Qt::white, Qt::black};
    // The three bands alternate between two colour pairs, so the third band has the first band's
    // colours again.
    const QList<QColor> fill{QColor(192, 192, 192), QColor(0, 128, 128), QColor(192, 192, 192)};
    const QList<int> counts{2, 3, 1};
    double lastTop = f.master_()->top();
    for (int k = 0; k < 3; ++k) {
        Band *b = details[k];
        QCOMPARE(b->name(), QStringLiteral("Linked_") + names[k]);
        QCOMPARE(b->dataSetName(), names[k]);
        QVERIFY(b->isStretched());
        QCOMPARE(b->top(), lastTop + 75); // no wraps: 75 below the band before
        lastTop = b->top();
        const QList<TextObject *> t = textsOf(b);
        QCOMPARE(t.size(), counts[k]);
        for (TextObject *o : t) {
            QCOMPARE(o->textColor(), text[k]);
            QCOMPARE(o->fillColor(), fill[k]);
            QCOMPARE(o->tagText(), QStringLiteral("[%1.\"TaskID\"]").arg(names[k]));
            QCOMPARE(o->dataSetName(), names[k]);
            QVERIFY(o->text().startsWith(QStringLiteral("[%1.\"").arg(names[k])));
        }
    }
    // In a detail band a small integer is 45 wide, so the second column starts at 30 + 45 + 5 =
    // 80.
    QCOMPARE(textsOf(details[0])[1]->left(), 30.0 + 45 + 5);
    // The report has the master plus one data set per detail table.
    QCOMPARE(f.report.dataSets().size(), 4);
}

void TestLayoutGenerator::detailsStopAtTableWithoutFields()
{
    Fixture f;
    // The first detail has no fields, so no detail band is made at all, not even for Parts after
    // it; the warning names Parts, the table left out.
    f.addDetail(QStringLiteral("Task"), {});
    f.addDetail(QStringLiteral("Parts"), {QStringLiteral("Parts.Descr")});
    QVERIFY(f.build());
    QVERIFY(bandsOf(f.report, BandKind::DetailData).isEmpty());
    QCOMPARE(f.generator.warnings().size(), 1);
    QVERIFY(f.generator.warnings().first().contains(QLatin1String("Parts")));

    // a table outside the table list has no slot: the same
    Fixture g;
    // hasSlot false on the first detail stops every detail band in the same way.
    g.addDetail(QStringLiteral("Outside"), {QStringLiteral("Outside.Descr")}, false);
    g.addDetail(QStringLiteral("Task"), {QStringLiteral("Task.Descr")});
    QVERIFY(g.build());
    QVERIFY(bandsOf(g.report, BandKind::DetailData).isEmpty());
    QCOMPARE(g.report.dataSets().size(), 2); // the unlisted table's data set is not offered
}

void TestLayoutGenerator::margins_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("mm");
    // Margins are stored in millimetres: 0.5 inch × 25.4 = 12.7, while a Millimetres value is
    // taken as it is.
    QTest::newRow("inches") << int(LayoutChoices::Inches) << 0.5 << 12.7;
    QTest::newRow("cm item is millimetres") << int(LayoutChoices::Millimetres) << 12.7 << 12.7;
    QTest::newRow("one inch") << int(LayoutChoices::Inches) << 1.0 << 25.4;
    // Zero margins are accepted, unlike the negative ones in badChoices.
    QTest::newRow("zero") << int(LayoutChoices::Millimetres) << 0.0 << 0.0;
}

void TestLayoutGenerator::margins()
{
    QFETCH(int, units);
    QFETCH(double, value);
    QFETCH(double, mm);
    Fixture f;
    f.choices.units = LayoutChoices::Units(units);
    f.choices.margins = QMarginsF(value, value, value, value);
    QVERIFY(f.build());
    const ReportPage *p = f.report.page(0);
    QCOMPARE(p->leftMargin(), mm);
    QCOMPARE(p->rightMargin(), mm);
    QCOMPARE(p->topMargin(), mm);
    QCOMPARE(p->bottomMargin(), mm);
}

void TestLayoutGenerator::fontSizeTen()
{
    Fixture f;
    f.choices.fontSize = 10;
    f.choices.groupFields = {QStringLiteral("Sched.Status")};
    QVERIFY(f.build());
    // The title is two points above the chosen size: 12 for 10.
    QCOMPARE(textsOf(bandOf(f.report, BandKind::ReportTitle))[0]->font().pointSizeF(), 12.0);
    const TextObject *dateTime = textsOf(bandOf(f.report, BandKind::PageHeader))[0];
    QCOMPARE(dateTime->height(), 17.0);
    QCOMPARE(dateTime->font().pointSizeF(), 10.0);
    // A group header is the 17-high line plus 2, just as 15 + 2 gives 17 in groups().
    QCOMPARE(bandOf(f.report, BandKind::GroupHeader)->height(), 19.0);
    QCOMPARE(textsOf(bandOf(f.report, BandKind::PageFooter))[0]->height(), 25.5);
    // the master band holds a whole line of 17-high texts
    QVERIFY(f.master_()->height() >= 17.0);
}

void TestLayoutGenerator::wrapAtPrintableWidth_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("marginInches");
    QTest::addColumn<bool>("form");
    QTest::addColumn<int>("printable");
    // masterLines counts the master band's lines. First row: 816 − 2 × 48 = 720 printable; Hours
    // ends at 603, and Notes from 608 would end at 808, so it starts a second line at 30.
    QTest::addColumn<int>("masterLines");
    // columns 45, 80, 80, 48, 45, 160, 30, 60, 200 wide (form mode: twice that)
    QTest::newRow("letter portrait, 0.5 in: the memo wraps") << 1 << false << 0.5 << false << 720 << 2;
    // Landscape gives 1056 − 96 = 960, and Notes ends at 808, inside it.
    QTest::newRow("letter landscape, 0.5 in: one line") << 1 << true << 0.5 << false << 960 << 1;
    // Doubled widths: Customer from 641 would end at 961 and starts line two at 30; Notes from 545
    // would end at 945 and starts line three.
    QTest::newRow("letter portrait, form: doubled widths") << 1 << false << 0.5 << true << 720 << 3;
    // Printable 324: CustID from 293 would end at 338 and wraps, then Hours from 280 would end at
    // 340 and wraps again, giving three lines.
    QTest::newRow("envelope monarch, 0.25 in") << 37 << false << 0.25 << false << 324 << 3;
    // A4 is about 793.7 wide, so less two inches leaves 601.7, which the int() below cuts to 601;
    // Hours ends at 603, so it and Notes move to line two.
    QTest::newRow("A4 portrait, 1 in: Hours passes 601") << 9 << false << 1.0 << false << 601 << 2;
}

void TestLayoutGenerator::wrapAtPrintableWidth()
{
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(double, marginInches);
    QFETCH(bool, form);
    QFETCH(int, printable);
    QFETCH(int, masterLines);
    Fixture f;
    f.choices.paperCode = paper;
    f.choices.orientation = landscape ? ReportPage::Landscape : ReportPage::Portrait;
    // The margins are taken as inches here, the unit the printable widths in the rows come from.
    f.choices.margins = QMarginsF(marginInches, marginInches, marginInches, marginInches);
    f.choices.reportType = form ? LayoutChoices::Form : LayoutChoices::Tabular;
    // every field: 45+80+80+48+45+160+30+60+200 wide, 9 columns
    for (int i = 0; i < f.master->fieldCount(); ++i)
        f.choices.fields.append(QStringLiteral("Sched.") + f.master->field(i).name);
    // Task.* plus four repeats of Descr make a detail row wide enough to wrap at every width
    // tested; continued below checks that it did.
    f.addDetail(QStringLiteral("Task"), {QStringLiteral("Task.*"), QStringLiteral("Task.Descr"),
                                         QStringLiteral("Task.Descr"), QStringLiteral("Task.Descr"),
                                         QStringLiteral("Task.Descr")});
    QVERIFY(f.build());
    QCOMPARE(int(f.report.page(0)->printableRect().width()), printable);

    for (Band *b : {f.master_(), f.report.page(0)->findBand(QStringLiteral("Linked_Task")),
                    bandOf(f.report, BandKind::PageHeader)}) {
        QSet<double> tops;
        for (TextObject *t : textsOf(b)) {
            // Texts aligned to the band edges, such as the header's date and page number, are
            // placed by alignment and left out of the width and line checks.
            if (t->bandAlign() != BandAlign::None)
                continue;
            QVERIFY2(t->left() + t->width() <= printable,
                     qPrintable(QStringLiteral("%1 ends at %2").arg(t->text()).arg(t->left() + t->width())));
            tops.insert(t->top());
        }
        if (b == f.master_()) {
            // The number of distinct tops is the number of lines in the master band.
            QCOMPARE(tops.size(), masterLines);
            // first line from 20, continuation lines from 30; the band holds every line
            for (TextObject *t : textsOf(b)) {
                if (t == textsOf(b).first())
                    QCOMPARE(t->left(), 20.0);
                else if (t->left() < 30)
                    QFAIL("a continuation line starts left of 30");
                QVERIFY(t->top() + t->height() <= b->height());
            }
        }
    }
    // a continuation line of a detail band starts at 40
    Band *detail = f.report.page(0)->findBand(QStringLiteral("Linked_Task"));
    bool continued = false;
    for (TextObject *t : textsOf(detail))
        if (t->top() > 0) {
            continued = true;
            QVERIFY(t->left() >= 40);
        }
    QVERIFY(continued);
    // The detail band's height is its last line's top plus one 15-high line.
    QCOMPARE(detail->height(), textsOf(detail).last()->top() + 15);
}

void TestLayoutGenerator::formLabels()
{
    Fixture f;
    f.choices.reportType = LayoutChoices::Form;
    f.choices.fields = {QStringLiteral("Sched.ItemID"), QStringLiteral("Sched.Hours")};
    QVERIFY(f.build());
    Band *master = f.master_();
    // Form mode starts a new page for each master record.
    QVERIFY(master->startNewPage());
    const QList<TextObject *> t = textsOf(master);
    QCOMPARE(t.size(), 2);
    // The field name becomes the label, with the value made bold through HTML tags.
    QCOMPARE(t[0]->text(), QStringLiteral("ItemID: <b>[Sched.\"ItemID\"]</b>"));
    QCOMPARE(t[0]->width(), 90.0); // twice the integer width
    // The second field begins at 20 + 90 + 5 = 115 and is 120 wide, twice the float's 60.
    QCOMPARE(t[1]->left(), 20.0 + 90 + 5);
    QCOMPARE(t[1]->width(), 120.0);
    // Without column captions the header holds only the date and time text and the page text.
    QCOMPARE(textsOf(bandOf(f.report, BandKind::PageHeader)).size(), 2); // no captions
    QCOMPARE(bandOf(f.report, BandKind::PageHeader)->height(), 65.0);

    // a doubled width that would pass the limit starts a new line:
    // the float at x = 691 takes 120 and would end at 811 > 720
    Fixture g;
    g.choices.reportType = LayoutChoices::Form;
    g.choices.fields = {QStringLiteral("Notes"), QStringLiteral("Date"), QStringLiteral("Status"),
                        QStringLiteral("Hours")};
    QVERIFY(g.build());
    const QList<TextObject *> u = textsOf(g.master_());
    QCOMPARE(u[3]->top(), 15.0);
    QCOMPARE(u[3]->left(), 30.0);
}

void TestLayoutGenerator::logo()
{
    const QString base = ZemvTest::makeTempFolder();
    Fixture f;
    // The logo is looked up in this base folder, which is a fresh empty folder at first.
    f.generator.setBaseFolder(base);
    f.choices.logo = true;
    // missing: the layout without the picture, and a warning saying so
    QVERIFY(f.build());
    QVERIFY(!f.report.findComponent(QStringLiteral("CompanyLogo")));
    QCOMPARE(f.generator.warnings().size(), 1);
    QVERIFY(f.generator.warnings().first().contains(QLatin1String("CompanyLogo.jpg")));

    // present: read from the base folder, whatever the current folder is
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(QColor(20, 60, 140));
    img.setDotsPerMeterX(3780); // 96 dpi
    img.setDotsPerMeterY(3780);
    QVERIFY(img.save(base + QStringLiteral("/CompanyLogo.jpg"), "JPG"));
    // The same fixture builds again, and the warning list comes back empty, so the earlier warning
    // is not carried over.
    QVERIFY(f.build());
    QVERIFY(f.generator.warnings().isEmpty());
    auto *p = dynamic_cast<PictureObject *>(f.report.findComponent(QStringLiteral("CompanyLogo")));
    QVERIFY(p);
    QCOMPARE(p->parent(), bandOf(f.report, BandKind::ReportTitle));
    // The 120 by 60 image saved at 96 dpi keeps that size in the layout.
    QCOMPARE(p->rect(), QRectF(0, 0, 120, 60));
    QVERIFY(p->autoSize());
    QVERIFY(!p->isStretched());
    QVERIFY(!p->picture().isNull());
    Band *title = bandOf(f.report, BandKind::ReportTitle);
    // The title band stretches only when it holds a logo; pageFrame finds stretching off without
    // one.
    QVERIFY(title->isStretched());
    QCOMPARE(title->height(), 60.0); // grown to hold the picture
}

void TestLayoutGenerator::badChoices_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("paper");
    QTest::addColumn<double>("margin");
    QTest::addColumn<bool>("master");
    QTest::addColumn<QString>("error");
    // Each row breaks one choice and keeps the others valid; the error text must contain the given
    // word, in any case.
    QTest::newRow("no data set") << 8 << 1 << 0.5 << false << "search";
    QTest::newRow("font size 0") << 0 << 1 << 0.5 << true << "font size";
    QTest::newRow("font size 101") << 101 << 1 << 0.5 << true << "font size";
    QTest::newRow("paper 40") << 8 << 40 << 0.5 << true << "paper";
    // Four-inch margins on each side leave nothing of an 8.5-inch width.
    QTest::newRow("margins cover the page") << 8 << 1 << 4.0 << true << "no room";
    QTest::newRow("negative margin") << 8 << 1 << -0.5 << true << "negative";
}

void TestLayoutGenerator::badChoices()
{
    QFETCH(int, fontSize);
    QFETCH(int, paper);
    QFETCH(double, margin);
    QFETCH(bool, master);
    QFETCH(QString, error);
    Fixture f;
    f.choices.fontSize = fontSize;
    f.choices.paperCode = paper;
    f.choices.margins = QMarginsF(margin, margin, margin, margin);
    if (!master)
        f.sources.master = nullptr;
    QVERIFY(!f.build());
    QVERIFY2(f.generator.errorString().contains(error, Qt::CaseInsensitive), qPrintable(f.generator.errorString()));
    // A refused build leaves the report without pages.
    QCOMPARE(f.report.pageCount(), 0);
}

void TestLayoutGenerator::savedLayoutReadsBack()
{
    Fixture f;
    f.choices.groupFields = {QStringLiteral("Sched.Status")};
    f.choices.fields = {QStringLiteral("Sched.ItemID"), QStringLiteral("Sched.Customer")};
    f.addDetail(QStringLiteral("Task"), {QStringLiteral("Task.Descr")});
    QVERIFY(f.build());
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/New.fr3");
    QVERIFY(f.report.save(path));
    const QByteArray xml = ZemvTest::readFile(path);
    // An attribute quote may be written as &quot; or as &#34;, so each expected string is also
    // tried in the second form.
    for (const char *expected : {"Name=\"MasterData\"", "Name=\"GH1\"", "Name=\"GF1\"", "Name=\"Linked_Task\"",
                                 "TagStr=\"[Sched.&quot;ItemID&quot;]\"", "Condition=\"Sched.&quot;Status&quot;\"",
                                 "Zemvora Reporting Tool", "Page [PAGE#]"})
        QVERIFY2(xml.contains(expected) || xml.contains(QByteArray(expected).replace("&quot;", "&#34;")),
                 expected);

    Report back;
    QVERIFY2(back.load(path), qPrintable(back.errorString()));
    // Loading the saved file and saving it again gives the generated report's data, so nothing is
    // lost in the round trip.
    QCOMPARE(back.saveToData(), f.report.saveToData());
    auto *m = dynamic_cast<Band *>(back.findComponent(QStringLiteral("MasterData")));
    QVERIFY(m);
    QCOMPARE(m->dataSetName(), QStringLiteral("Sched"));
}

void TestLayoutGenerator::preparedPagesStayInsideMargins()
{
    // every prepared object lies inside the printable area, and long values
    // grow their row instead of being cut
    Fixture f;
    // This adds a fourth row with long customer and notes text and a null Start.
    f.master->addRow({99, QDate(2026, 3, 9), QDateTime(), QStringLiteral("Open"), 1,
                      QStringLiteral("A customer name long enough to need two lines at this width"), 1, 2.0,
                      QStringLiteral("Notes that go on and on, well past the width of their column, "
                                     "so that they continue below")});
    // Bare field names without the table prefix are accepted as well.
    for (int i = 0; i < f.master->fieldCount(); ++i)
        f.choices.fields.append(f.master->field(i).name);
    f.addDetail(QStringLiteral("Task"), {QStringLiteral("Task.*")});
    QVERIFY(f.build());
    PreparedReport prepared;
    ReportPreparer preparer(&f.report);
    QVERIFY2(preparer.prepare(&prepared), qPrintable(preparer.errorString()));
    QVERIFY(prepared.pageCount() >= 1);
    const QRectF area = f.report.page(0)->printableRect();
    for (int p = 0; p < prepared.pageCount(); ++p) {
        const PreparedPage &page = prepared.page(p);
        for (int i = 0; i < page.objectCount(); ++i) {
            const auto &it = page.item(i);
            // The 0.01 allowance absorbs rounding in the prepared positions.
            QVERIFY2(it.x >= area.left() - 0.01 && it.x + it.w <= area.right() + 0.01,
                     qPrintable(QStringLiteral("object %1 of page %2: %3..%4").arg(i).arg(p).arg(it.x).arg(it.x + it.w)));
        }
    }
}


// A title is printed as typed: brackets in it are no expression.
void TestLayoutGenerator::titleIsPlainText_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("expression") << QStringLiteral("Cost [6*7]");
    QTest::newRow("quote and bracket") << QStringLiteral("O'Neil's [list]");
    QTest::newRow("open bracket only") << QStringLiteral("Left [ only");
    QTest::newRow("format tag") << QStringLiteral("Sum [1 #n%2.2f]");
    QTest::newRow("no bracket") << QStringLiteral("Plain 6*7");
}

void TestLayoutGenerator::titleIsPlainText()
{
    QFETCH(QString, title);
    Fixture f;
    f.choices.title = title;
    f.choices.fields = {QStringLiteral("Sched.ItemID")};
    QVERIFY2(f.build(), qPrintable(f.generator.errorString()));
    PreparedReport prepared;
    ReportPreparer preparer(&f.report);
    QVERIFY2(preparer.prepare(&prepared), qPrintable(preparer.errorString()));
    // The title must appear on the first prepared page exactly as typed, so [6*7] is not computed
    // and an unmatched bracket causes no error.
    QVERIFY2(prepared.pageTexts(0).contains(title), qPrintable(prepared.pageTexts(0).join(u'|')));
    // The report name keeps the same text.
    QCOMPARE(f.report.reportName(), title);
}

// NaN passed every range comparison and wrote LeftMargin="nan".
void TestLayoutGenerator::marginsThatAreNoNumbers()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN on one side, infinity on another: each build must be refused with an error that mentions
    // numbers, leaving no pages.
    for (const QMarginsF &m : {QMarginsF(nan, 0.5, 0.5, 0.5), QMarginsF(0.5, 0.5, inf, 0.5)}) {
        Fixture f;
        f.choices.margins = m;
        QVERIFY(!f.build());
        QVERIFY2(f.generator.errorString().contains(QLatin1String("numbers")), qPrintable(f.generator.errorString()));
        QCOMPARE(f.report.pageCount(), 0);
    }
}

ZEMV_TEST_MAIN(TestLayoutGenerator)
#include "tst_layoutgenerator.moc"
