// The report definition file and the rules of the report window's core that
// need no database: defaults, value forms, foreign sections, the custom SQL
// lines, the modified flag and the source-table list.

#include "client/reportclient.h"
#include "client/reportdefinition.h"
#include "client/sourcetables.h"

#include "core/commatext.h"
#include "core/initext.h"
#include "data/dsn.h"
#include "data/joinedtables.h"
#include "data/tablelist.h"
#include "zemvtest.h"

#include <QDir>

using namespace Zemv;

namespace {

// Builds a TableList of count entries, each with an empty second argument. The first seven take
// fixed names and the rest are numbered, so tables(9) gives Sched, Task, Mechanic, AddrBook, Cust,
// Parts, Misc, T7, T8.
TableList tables(int count)
{
    static const char *names[] = {"Sched", "Task", "Mechanic", "AddrBook", "Cust", "Parts", "Misc"};
    TableList list;
    for (int i = 0; i < count; ++i)
        list.append(i < 7 ? QString::fromLatin1(names[i]) : QStringLiteral("T%1").arg(i), QString());
    return list;
}

// The lines of one section as the file holds them, header included.
QStringList sectionLines(const QString &text, const QString &section)
{
    QStringList out;
    bool in = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Carriage returns are dropped so that files with CRLF line ends give the same lines as LF
        // files.
        const QString l = QString(line).remove(QLatin1Char('\r'));
        // Every header line switches the state. Only a header equal to the wanted one in any
        // letter case turns it on, so lines after a later header are left out.
        if (l.startsWith(QLatin1Char('[')))
            in = l.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
        // Blank lines are skipped, so a blank separator line at the end of a section does not
        // affect comparisons. For "[A]\nx=1\n\n[B]\n" and section "a" the result is "[A]", "x=1".
        if (in && !l.isEmpty())
            out.append(l);
    }
    return out;
}

} // namespace

class TestReportDefinition : public QObject
{
    Q_OBJECT

private slots:
    void loadValues_data();
    void loadValues();
    void customSqlLines_data();
    void customSqlLines();
    void saveKeepsLinkAndForeignSections();
    void zoomWrittenNotRead();
    void saveFailureKeepsModified();
    void tableNumberSelection_data();
    void tableNumberSelection();
    void modifiedFlag_data();
    void modifiedFlag();
    void linkFieldLists();
    void sourceTables_data();
    void sourceTables();
    void mailSubject_data();
    void mailSubject();
    void defaultViewName_data();
    void defaultViewName();
    void runModeView_data();
    void runModeView();
    void strayCharactersBeforeSearch_data();
    void strayCharactersBeforeSearch();
};

// When a value is missing, the defaults are table 0, empty texts, every flag off and a size of 589
// by 612. The current width and OnTop set before the load show which values survive an unreadable
// entry.
void TestReportDefinition::loadValues_data()
{
    QTest::addColumn<QString>("file");      // null: no file at all
    QTest::addColumn<int>("currentWidth");  // the window's size before the read
    QTest::addColumn<bool>("currentOnTop");
    QTest::addColumn<int>("tableNumber");
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<QList<bool>>("flags"); // OnTop, Dockable, OutlineVisible, wheelZoom
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // All four flags off, in the order of the flags column.
    const QList<bool> up{false, false, false, false};
    QTest::newRow("only TableNumber 2: third table, nothing else, designed size")
        << QStringLiteral("[Search]\nTableNumber=2\n") << 589 << false << 2 << QString() << QString() << up
        << 589 << 612;
    QTest::newRow("missing file: every default") << QString() << 589 << false << 0 << QString() << QString()
                                                 << up << 589 << 612;
    // The table number also accepts a 0x prefix, so 0x3 loads as 3.
    QTest::newRow("hexadecimal table number")
        << QStringLiteral("[Search]\nTableNumber=0x3\n") << 589 << false << 3 << QString() << QString() << up << 589
        << 612;
    // Height=640 is taken while Width=abc leaves the 700 set before the load.
    QTest::newRow("Width abc keeps the current width")
        << QStringLiteral("[Window]\nWidth=abc\nHeight=640\n") << 700 << false << 0 << QString() << QString() << up
        << 700 << 640;
    QTest::newRow("flags: any value but 0 is on")
        << QStringLiteral("[View]\nOnTop=5\nDockable=0\nOutlineVisible=1\nwheelZoom=-1\n") << 589 << false << 0
        << QString() << QString() << QList<bool>{true, false, true, true} << 589 << 612;
    // OnTop=yes is no number, so the true set beforehand stays, while the flags not named keep
    // their defaults.
    QTest::newRow("unreadable flag keeps the current state")
        << QStringLiteral("[View]\nOnTop=yes\n") << 589 << true << 0 << QString() << QString()
        << QList<bool>{true, false, false, false} << 589 << 612;
    // Sections and keys match in any case, and the report name keeps its leading backslash as
    // written.
    QTest::newRow("keys and sections in any letter case")
        << QStringLiteral("[search]\ntablenumber=1\nCONDITIONS=Status,0,0,Open,0,1,0,0~\n[VIEW]\nreportname=\\Shared\\Weekly.fr3\n")
        << 589 << false << 1 << QStringLiteral("Status,0,0,Open,0,1,0,0~") << QStringLiteral("\\Shared\\Weekly.fr3")
        << up << 589 << 612;
    // A byte-order mark is no part of the first header: the search is kept.
    const QString cond = QStringLiteral("Status,0,0,Open,0,1,0,0~");
    QTest::newRow("byte-order mark before [Search]")
        << QStringLiteral("\uFEFF[Search]\nTableNumber=1\nConditions=") + cond + u'\n' << 589 << false << 1 << cond
        << QString() << up << 589 << 612;
    // Two marks in a row are both passed over, and the search is still found.
    QTest::newRow("two byte-order marks before [Search]")
        << QStringLiteral("\uFEFF\uFEFF[Search]\nTableNumber=1\nConditions=") + cond + u'\n' << 589 << false << 1
        << cond << QString() << up << 589 << 612;
}

// The missing-file row goes through the same load check as every other row, with only the defaults
// to compare.
void TestReportDefinition::loadValues()
{
    QFETCH(QString, file);
    QFETCH(int, currentWidth);
    QFETCH(bool, currentOnTop);
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/R.rpt");
    if (!file.isNull())
        QVERIFY(ZemvTest::writeFile(path, file.toUtf8()));

    // Four tables, so the rows' table numbers 1, 2 and 3 all fall inside the list.
    const TableList list = tables(4);
    ReportDefinition d(list);
    d.setWidth(currentWidth);
    d.setOnTop(currentOnTop);
    ZEMV_VERIFY_OK(d.load(path));

    QTEST(d.tableNumber(), "tableNumber");
    QTEST(d.conditions(), "conditions");
    // No row sets Order, CustSQL or a link section, so these three stay empty throughout.
    QCOMPARE(d.order(), QString());
    QTEST(d.viewName(), "viewName");
    QFETCH(QList<bool>, flags);
    QCOMPARE((QList<bool>{d.onTop(), d.dockable(), d.outlineVisible(), d.wheelZoom()}), flags);
    QTEST(d.width(), "width");
    QTEST(d.height(), "height");
    QCOMPARE(d.sqlInfo().statement(), QStringList());
    QCOMPARE(d.links().count(), 0);
}

// The stored form is comma text. A line with a blank, quote or control character is quoted, with
// its quotes doubled. An empty line in the middle is written as nothing between two commas, but a
// last empty line is written as "" so that rereading still gives it.
void TestReportDefinition::customSqlLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("reread");

    QTest::newRow("empty middle line survives as nothing between two commas")
        << QStringList{QStringLiteral("select *"), QString(), QStringLiteral("from Sched")}
        << QStringLiteral("\"select *\",,\"from Sched\"")
        << QStringList{QStringLiteral("select *"), QString(), QStringLiteral("from Sched")};
    QTest::newRow("trailing empty line is written quoted and kept")
        << QStringList{QStringLiteral("select"), QString()} << QStringLiteral("select,\"\"")
        << QStringList{QStringLiteral("select"), QString()};
    QTest::newRow("two trailing empty lines")
        << QStringList{QStringLiteral("select"), QString(), QString()} << QStringLiteral("select,,\"\"")
        << QStringList{QStringLiteral("select"), QString(), QString()};
    // A NUL and a control character force quoting and must come back unchanged.
    QTest::newRow("control characters and a NUL")
        << QStringList{QStringLiteral(".Start\x01") + QChar(0), QString()} << QStringLiteral("\".Start\x01") + QChar(0) + QStringLiteral("\",\"\"")
        << QStringList{QStringLiteral(".Start\x01") + QChar(0), QString()};
    QTest::newRow("line with a blank is quoted, quotes doubled")
        << QStringList{QStringLiteral("where Name = \"A\"")} << QStringLiteral("\"where Name = \"\"A\"\"\"")
        << QStringList{QStringLiteral("where Name = \"A\"")};
}

// Saves the lines, reads the raw CustSQL value back with IniText, then loads the file into a fresh
// definition to check that the lines come back as they went in.
void TestReportDefinition::customSqlLines()
{
    QFETCH(QStringList, lines);
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/R.rpt");
    const TableList list = tables(2);
    ReportDefinition d(list);
    d.sqlInfo().setStatement(lines);
    ZEMV_VERIFY_OK(d.save(path));

    IniText ini;
    QVERIFY(ini.load(path));
    QTEST(ini.value(QStringLiteral("Search"), QStringLiteral("CustSQL")), "stored");

    ReportDefinition again(list);
    QVERIFY(again.load(path));
    QTEST(again.sqlInfo().statement(), "reread");
}

// The file has a hand-written comment line, a link section named by an arrow and an unknown
// section. After a load, an Order change and a save, all three must be kept. tables(5) includes
// Cust, so the arrow section loads as one link.
void TestReportDefinition::saveKeepsLinkAndForeignSections()
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/R.rpt");
    const QByteArray original = "; written by hand\n"
                                "[Search]\nTableNumber=0\nConditions=\n\n"
                                "[Sched=>Cust]\nAlias=C\nCustID=CustID\nSelectFields=C.Name,C.City\n\n"
                                "[Foreign]\nColour=blue\n\n";
    QVERIFY(ZemvTest::writeFile(path, original));
    const TableList list = tables(5);
    ReportDefinition d(list);
    QVERIFY(d.load(path));
    QCOMPARE(d.links().count(), 1);
    d.setOrder(QStringLiteral("Sched.ItemID"));
    // Marked modified before saving so that the check after the save shows the save itself clears
    // the flag.
    d.setModified();
    QVERIFY(d.save(path));
    QVERIFY(!d.isModified());

    const QString before = QString::fromUtf8(original);
    const QString after = QString::fromUtf8(ZemvTest::readFile(path));
    QCOMPARE(sectionLines(after, QStringLiteral("Sched=>Cust")), sectionLines(before, QStringLiteral("Sched=>Cust")));
    QCOMPARE(sectionLines(after, QStringLiteral("Foreign")), sectionLines(before, QStringLiteral("Foreign")));
    QVERIFY(after.startsWith(QLatin1String("; written by hand")));
    IniText ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value(QStringLiteral("Search"), QStringLiteral("Order")), QStringLiteral("Sched.ItemID"));
    // the Search, View and Window keys in the order the window writes them
    QCOMPARE(ini.keys(QStringLiteral("View")),
             (QStringList{QStringLiteral("ReportName"), QStringLiteral("Zoom"), QStringLiteral("OnTop"),
                          QStringLiteral("Dockable"), QStringLiteral("OutlineVisible"), QStringLiteral("wheelZoom")}));
    // The Window keys are written in this order even though the original file had no Window
    // section.
    QCOMPARE(ini.keys(QStringLiteral("Window")),
             (QStringList{QStringLiteral("State"), QStringLiteral("StartDocked"), QStringLiteral("Width"),
                          QStringLiteral("Height")}));
}

// Zoom is saved, for example as "1.5", but a reload gives 1.0, so a stored zoom is never applied
// on load.
void TestReportDefinition::zoomWrittenNotRead()
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/R.rpt");
    const TableList list = tables(2);
    ReportDefinition d(list);
    d.setZoom(1.5);
    QVERIFY(d.save(path));
    IniText ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value(QStringLiteral("View"), QStringLiteral("Zoom")), QStringLiteral("1.5"));

    ReportDefinition reopened(list);
    QVERIFY(reopened.load(path));
    QCOMPARE(reopened.zoom(), 1.0);
}

// After a failed save the flag stays set, so the change is not taken as saved. The folder standing
// at the file's path is left in place.
void TestReportDefinition::saveFailureKeepsModified()
{
    // A folder where the definition file should be: nothing can be written.
    const QString folder = ZemvTest::makeTempFolder();
    const QString path = folder + QStringLiteral("/R.rpt");
    QVERIFY(QDir().mkpath(path));
    const TableList list = tables(2);
    ReportDefinition d(list);
    d.setConditions(QStringLiteral("Status,0,0,Open,0,1,0,0~"));
    d.setModified();
    const Status saved = d.save(path);
    QVERIFY(!saved.ok());
    QVERIFY(!saved.errorString().isEmpty());
    QVERIFY(d.isModified());
    QVERIFY(QFileInfo(path).isDir());
}

// With seven tables, positions 0 to 6 are tables and 7 is <CustomQuery>. Numbers outside 0 to 7,
// such as 60, -1 or 8, load as -1 and select nothing. A number that cannot be read falls back to
// 0.
void TestReportDefinition::tableNumberSelection_data()
{
    QTest::addColumn<QString>("tableNumber");
    QTest::addColumn<int>("configured");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("custom");

    QTest::newRow("TableNumber 60 selects nothing") << QStringLiteral("60") << 7 << -1 << false;
    QTest::newRow("-1 selects nothing") << QStringLiteral("-1") << 7 << -1 << false;
    QTest::newRow("position of <CustomQuery> after seven tables") << QStringLiteral("7") << 7 << 7 << true;
    QTest::newRow("one past <CustomQuery> selects nothing") << QStringLiteral("8") << 7 << -1 << false;
    QTest::newRow("a configured table") << QStringLiteral("2") << 7 << 2 << false;
    QTest::newRow("unreadable number: the first table") << QStringLiteral("x") << 7 << 0 << false;
}

void TestReportDefinition::tableNumberSelection()
{
    QFETCH(QString, tableNumber);
    QFETCH(int, configured);
    QFETCH(int, selected);
    QFETCH(bool, custom);
    const QString base = ZemvTest::makeTempFolder();
    QVERIFY(ZemvTest::writeFile(base + QStringLiteral("/Reports/Sched/Daily.rpt"),
                                QStringLiteral("[Search]\nTableNumber=%1\n").arg(tableNumber).toUtf8()));
    // This DSN is never opened here; it only carries the base folder through its session and the
    // table list.
    DSN dsn(QStringLiteral("NotOpened"), DbType::SQLite, Session(base));
    dsn.setTableList(tables(configured));
    // The report is named relative to the Reports folder with a backslash, and the file is written
    // at Reports/Sched/Daily.rpt.
    ReportClient client(dsn.session(), QStringLiteral("Sched\\Daily.rpt"));
    QVERIFY(client.load());
    QCOMPARE(client.definition().tableNumber(), selected);
    QCOMPARE(client.hasSelection(), selected >= 0);
    QCOMPARE(client.isCustomQuerySelected(), custom);
    // The caption keeps the report name in the backslash form it was given.
    QCOMPARE(client.caption(), QStringLiteral("Report: Sched\\Daily.rpt"));
}

// Only changes to what the report selects or shows count as modifications; window geometry and
// zoom do not.
void TestReportDefinition::modifiedFlag_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("modified");

    QTest::newRow("another source table sets it") << QStringLiteral("select") << true;
    QTest::newRow("Clear sets it") << QStringLiteral("clear") << true;
    QTest::newRow("moving and resizing do not") << QStringLiteral("resize") << false;
    QTest::newRow("zoom and wheel zoom do not") << QStringLiteral("zoom") << false;
    QTest::newRow("save clears it") << QStringLiteral("save") << false;
}

void TestReportDefinition::modifiedFlag()
{
    QFETCH(QString, action);
    const QString base = ZemvTest::makeTempFolder();
    const QString rpt = base + QStringLiteral("/Reports/Daily.rpt");
    QVERIFY(ZemvTest::writeFile(rpt, "[Search]\nTableNumber=0\nConditions=Status,0,0,Open,0,1,0,0~\n"
                                     "[View]\nReportName=Daily.fr3\n"));
    DSN dsn(QStringLiteral("NotOpened"), DbType::SQLite, Session(base));
    dsn.setTableList(tables(3));
    ReportClient client(dsn.session(), QStringLiteral("Daily.rpt"));
    QVERIFY(client.load());
    QVERIFY(!client.definition().isModified());
    const QByteArray before = ZemvTest::readFile(rpt);

    if (action == QLatin1String("select")) {
        // Choosing another source table empties the conditions and the view name that came with
        // table 0.
        client.selectSourceTable(1);
        QCOMPARE(client.definition().tableNumber(), 1);
        QCOMPARE(client.definition().conditions(), QString());
        QCOMPARE(client.definition().viewName(), QString()); // the report has no view any more
    } else if (action == QLatin1String("clear")) {
        client.clearView();
        QCOMPARE(client.definition().viewName(), QString());
    } else if (action == QLatin1String("resize")) {
        client.definition().setWidth(800);
        client.definition().setHeight(500);
        client.definition().setWindowState(ReportDefinition::Maximized);
    } else if (action == QLatin1String("zoom")) {
        client.definition().setZoom(2.0);
        client.definition().setWheelZoom(true);
    } else if (action == QLatin1String("save")) {
        client.definition().setModified();
        QVERIFY(client.save());
    }
    QTEST(client.definition().isModified(), "modified");
    // In no case except save is the report file touched.
    if (action != QLatin1String("save"))
        QCOMPARE(ZemvTest::readFile(rpt), before); // nothing is saved behind the user's back
}

// Slot 1 takes the first link section and slot 2 the second. A link without SelectFields gets its
// alias with .*, as in M.*.
void TestReportDefinition::linkFieldLists()
{
    const QString base = ZemvTest::makeTempFolder();
    const QString rpt = base + QStringLiteral("/Reports/Daily.rpt");
    QVERIFY(ZemvTest::writeFile(rpt, "[Search]\nTableNumber=0\n\n"
                                     "[Sched=>Task]\nAlias=T\nSelectFields=T.Descr,T.Qty\nSchedID=ItemID\n\n"
                                     "[Sched=>Mechanic]\nAlias=M\nMechID=MechID\n\n"));
    DSN dsn(QStringLiteral("NotOpened"), DbType::SQLite, Session(base));
    dsn.setTableList(tables(3));
    ReportClient client(dsn.session(), QStringLiteral("Daily.rpt"));
    QVERIFY(client.load());
    QCOMPARE(client.search().slot(1).fieldList(), (QStringList{QStringLiteral("T.Descr"), QStringLiteral("T.Qty")}));
    QCOMPARE(client.search().slot(2).fieldList(), QStringList{QStringLiteral("M.*")});

    client.search().slot(1).setFieldList({QStringLiteral("T.Price")});
    QVERIFY(client.save());
    // the links take the slots' field lists in memory; the file keeps its link sections as they were
    QCOMPARE(client.definition().links().at(0)->selectFields(), QStringLiteral("T.Price"));
    IniText ini;
    QVERIFY(ini.load(rpt));
    QCOMPARE(ini.value(QStringLiteral("Sched=>Task"), QStringLiteral("SelectFields")), QStringLiteral("T.Descr,T.Qty"));
}

// The list of names ends at the first empty or blank name, and <CustomQuery> follows at the
// position equal to the count shown. For A, "  ", B that gives A then <CustomQuery> at position 1,
// with B never shown.
void TestReportDefinition::sourceTables_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("shown");

    QStringList seven;
    for (int i = 0; i < 7; ++i)
        seven.append(QStringLiteral("T%1").arg(i));
    QTest::newRow("seven names then an empty one: <CustomQuery> is the eighth")
        << (seven + QStringList{QString(), QStringLiteral("Late")}) << 7;
    QTest::newRow("a name of blanks ends the list") << QStringList{QStringLiteral("A"), QStringLiteral("  "), QStringLiteral("B")} << 1;
    QStringList fifty;
    for (int i = 0; i < 50; ++i)
        fifty.append(QStringLiteral("T%1").arg(i));
    QTest::newRow("fifty tables: <CustomQuery> at position 50") << fifty << 50;
    QTest::newRow("no tables: only <CustomQuery>") << QStringList() << 0;
}

void TestReportDefinition::sourceTables()
{
    QFETCH(QStringList, names);
    QFETCH(int, shown);
    TableList list;
    for (const QString &n : names)
        list.append(n, QString());
    const QStringList entries = SourceTables::entries(list);
    QCOMPARE(entries.size(), shown + 1);
    QCOMPARE(entries.mid(0, shown), names.mid(0, shown));
    QCOMPARE(entries.last(), QStringLiteral("<CustomQuery>"));
    QCOMPARE(SourceTables::customQueryPosition(list), shown);
    // The custom query position is the last valid one; one past it is refused.
    QVERIFY(SourceTables::isValidPosition(list, shown));
    QVERIFY(!SourceTables::isValidPosition(list, shown + 1));

    // the custom query has a slot of its own even after fifty tables
    DSN dsn(QStringLiteral("NotOpened"), DbType::SQLite);
    dsn.setTableList(list);
    ReportSearch search(&dsn);
    QVERIFY(search.slot(shown).reportDataSet());
}

// The subject is "ZemvReport: " followed by the view name without its .fr3. A dot in a folder name
// is not taken for an extension.
void TestReportDefinition::mailSubject_data()
{
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<QString>("expectedStart");

    QTest::newRow("view in a folder") << QStringLiteral("Sched\\Daily.fr3") << QStringLiteral("ZemvReport: Sched\\Daily");
    QTest::newRow("chosen view with a leading backslash")
        << QStringLiteral("\\Shared\\Weekly.fr3") << QStringLiteral("ZemvReport: \\Shared\\Weekly");
    QTest::newRow("dot in a folder name only") << QStringLiteral("v1.2\\Daily") << QStringLiteral("ZemvReport: v1.2\\Daily");
    // 600 x's are cut to 499 so that the 12-byte prefix plus the name fill exactly 511 UTF-8
    // bytes.
    QTest::newRow("too long: cut to the field") << QString(600, QLatin1Char('x')) << QStringLiteral("ZemvReport: xxx");
    // Each é takes 2 bytes, so 12 + 2 × 249 = 510 bytes; another é would pass 511.
    QTest::newRow("too long in two-byte characters: never half a character")
        << QString(400, QChar(0xE9)) << QStringLiteral("ZemvReport: ") + QString(3, QChar(0xE9));
    // Each emoji takes 4 bytes and two UTF-16 units, so 12 + 4 × 124 = 508 bytes, and no surrogate
    // half may be left at the end.
    QTest::newRow("too long in surrogate pairs")
        << QString::fromUcs4(U"\U0001F600").repeated(200) << QStringLiteral("ZemvReport: ");
}

void TestReportDefinition::mailSubject()
{
    QFETCH(QString, viewName);
    QFETCH(QString, expectedStart);
    const QString subject = ReportDefinition::mailSubject(viewName);
    QVERIFY(subject.startsWith(expectedStart));
    const QByteArray utf8 = subject.toUtf8();
    QVERIFY(utf8.size() <= 511);
    QCOMPARE(QString::fromUtf8(utf8), subject); // valid UTF-8 throughout
    QVERIFY(!subject.contains(QChar(QChar::ReplacementCharacter)));
    // QString::size counts UTF-16 units, not bytes. Short names must lose .fr3; long ones must
    // keep more than 505 bytes, which allows at most one partly filled character's worth of room
    // left over.
    if (QStringLiteral("ZemvReport: ").size() + viewName.size() < 100)
        QVERIFY(!subject.endsWith(QLatin1String(".fr3")));
    else
        QVERIFY(utf8.size() > 505); // cut only as much as needed
}

// The .rpt extension becomes .fr3, the folder is kept and a leading backslash is dropped.
void TestReportDefinition::defaultViewName_data()
{
    QTest::addColumn<QString>("reportFile");
    QTest::addColumn<QString>("viewName");
    QTest::newRow("report in a folder") << QStringLiteral("Sched\\Daily.rpt") << QStringLiteral("Sched\\Daily.fr3");
    QTest::newRow("root report") << QStringLiteral("Daily.rpt") << QStringLiteral("Daily.fr3");
    QTest::newRow("leading backslash removed") << QStringLiteral("\\Daily.rpt") << QStringLiteral("Daily.fr3");
}

void TestReportDefinition::defaultViewName()
{
    QFETCH(QString, reportFile);
    QTEST(ReportDefinition::defaultViewName(reportFile), "viewName");
}

// ShowView needs a file that exists and reads as a layout. A missing file, content that is not a
// layout and a name with .. all give ViewMissing.
void TestReportDefinition::runModeView_data()
{
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<QByteArray>("layout"); // written at Reports/Sched/Daily.fr3; empty: none
    QTest::addColumn<int>("result");
    const QByteArray good = "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"Page1\"/></TfrxReport>";
    QTest::newRow("default view name that loads") << QStringLiteral("Sched\\Daily.fr3") << good
                                                  << int(ReportClient::ShowView);
    QTest::newRow("view file missing") << QStringLiteral("Sched\\Daily.fr3") << QByteArray()
                                       << int(ReportClient::ViewMissing);
    QTest::newRow("view file that is no layout") << QStringLiteral("Sched\\Daily.fr3") << QByteArray("<html>")
                                                 << int(ReportClient::ViewMissing);
    // The valid layout is written here too, so the file under Sched exists; only the name itself
    // differs from the first row.
    QTest::newRow("view name leaving the reports folder") << QStringLiteral("..\\Daily.fr3") << good
                                                          << int(ReportClient::ViewMissing);
}

// The layout, if any, is written before the client is made. The view name is set directly on the
// definition, without loading a report file.
void TestReportDefinition::runModeView()
{
    QFETCH(QString, viewName);
    QFETCH(QByteArray, layout);
    const QString base = ZemvTest::makeTempFolder();
    if (!layout.isEmpty())
        QVERIFY(ZemvTest::writeFile(base + QStringLiteral("/Reports/Sched/Daily.fr3"), layout));
    DSN dsn(QStringLiteral("NotOpened"), DbType::SQLite, Session(base));
    dsn.setTableList(tables(2));
    ReportClient client(dsn.session(), QStringLiteral("Sched\\Daily.rpt"));
    client.definition().setViewName(viewName);
    QTEST(int(client.runMode()), "result");
    if (client.runMode() == ReportClient::ViewMissing)
        QVERIFY2(client.runModeMessage().startsWith(QLatin1String("Unable to load report: ")),
                 qPrintable(client.runModeMessage()));
    else
        QVERIFY(client.runModeMessage().isEmpty());
}

// Stray characters in front of [Search] hid the section: the report ran on
// every row. Such a file is refused, with the reason.
void TestReportDefinition::strayCharactersBeforeSearch_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray rest = "\nTableNumber=1\nConditions=Status,0,0,Open,0,1,0,0~\n";
    QTest::newRow("letters") << QByteArray("xx[Search]") + rest;
    // The length must be given because the literal starts with a NUL, and building from a plain
    // char pointer would stop at that first byte.
    QTest::newRow("NUL byte") << QByteArray("\0[Search]", 9) + rest;
    // Only the first two of the three bytes of a UTF-8 byte-order mark, unlike the full mark
    // accepted by loadValues.
    QTest::newRow("half a byte-order mark") << QByteArray("\xEF\xBB[Search]") + rest;
    QTest::newRow("byte-order mark of UTF-16") << QByteArray("\xFF\xFE[Search]") + rest;
    // A stray byte in front of a later [Search] header is refused as well, not just one at the
    // start of the file.
    QTest::newRow("after a first section") << QByteArray("[View]\nOnTop=1\n\x01[Search]") + rest;
}

// The load must fail with a reason that names the stray characters, and the file on disk must stay
// byte for byte as it was.
void TestReportDefinition::strayCharactersBeforeSearch()
{
    QFETCH(QByteArray, file);
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/R.rpt");
    QVERIFY(ZemvTest::writeFile(path, file));
    const TableList list = tables(4);
    ReportDefinition d(list);
    const Status loaded = d.load(path);
    QVERIFY(!loaded);
    QVERIFY2(loaded.errorString().contains(QLatin1String("stray characters before its [Search] header")),
             qPrintable(loaded.errorString()));
    QCOMPARE(ZemvTest::readFile(path), file);
}

ZEMV_TEST_MAIN(TestReportDefinition)
#include "tst_reportdefinition.moc"
