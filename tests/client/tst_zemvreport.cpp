// zemvreport's report commands over the demo base folder: list, sql and run
// into every format, prompts answered from the command line, the numbers and
// texts of the PDF against the rows the SQL selects, and the failures with
// their exit codes.

#include "programrun.h"
#include "dbtest.h"
#include "client/reportdefinition.h"
#include "client/reportrunner.h"

#include "core/logs.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tablelist.h"
#include "demobase.h"
#include "zemvtest.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Zemv;

namespace {

// A report layout: the title shows CompanyInfo's name, a master band lists four Sched fields, and
// a detail band lists two Task fields. The &#34; entities are XML-escaped double quotes around
// each field name. pdfEqualsSelectedRows relies on these four and two columns, and on the detail
// memos starting further right than the master ones.
const char dailyLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ReportOptions.Name="Daily">
  <TfrxReportPage Name="Page1" PaperSize="1" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="Title1" Left="0" Top="0" Width="700" Height="24">
      <TfrxMemoView Name="Company" Left="0" Top="0" Width="400" Height="20" Text="[CompanyInfo.&#34;Name&#34;]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Left="0" Top="40" Width="700" Height="18" DataSetName="Sched">
      <TfrxMemoView Name="MItem" Left="0" Top="0" Width="60" Height="16" Text="[Sched.&#34;ItemID&#34;]"/>
      <TfrxMemoView Name="MStatus" Left="80" Top="0" Width="100" Height="16" Text="[Sched.&#34;Status&#34;]"/>
      <TfrxMemoView Name="MCust" Left="200" Top="0" Width="250" Height="16" Text="[Sched.&#34;Customer&#34;]"/>
      <TfrxMemoView Name="MHours" Left="470" Top="0" Width="60" Height="16" Text="[Sched.&#34;Hours&#34;]"/>
    </TfrxMasterData>
    <TfrxDetailData Name="DetailData1" Left="0" Top="70" Width="700" Height="16" DataSetName="Task">
      <TfrxMemoView Name="DDescr" Left="100" Top="0" Width="250" Height="14" Text="[Task.&#34;Descr&#34;]"/>
      <TfrxMemoView Name="DQty" Left="380" Top="0" Width="50" Height="14" Text="[Task.&#34;Qty&#34;]"/>
    </TfrxDetailData>
  </TfrxReportPage>
</TfrxReport>
)";

// A layout for the custom query. Its master band reads CustomSQL, and its title mixes fixed text
// with ZemvParam1 and ZemvParam5. promptAnswers expects the title to come out as "From <MinHours>
// hours.".
const char customLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ReportOptions.Name="Open">
  <TfrxReportPage Name="Page1" PaperSize="1" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="Title1" Left="0" Top="0" Width="700" Height="24">
      <TfrxMemoView Name="Params" Left="0" Top="0" Width="400" Height="20" Text="From [ZemvParam1] hours[ZemvParam5]."/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Left="0" Top="40" Width="700" Height="18" DataSetName="CustomSQL">
      <TfrxMemoView Name="MItem" Left="0" Top="0" Width="60" Height="16" Text="[CustomSQL.&#34;ItemID&#34;]"/>
      <TfrxMemoView Name="MHours" Left="80" Top="0" Width="60" Height="16" Text="[CustomSQL.&#34;Hours&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

} // namespace

class TestZemvReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void list();
    void sqlStatements();
    void runEveryFormat_data();
    void runEveryFormat();
    void pdfEqualsSelectedRows_data();
    void pdfEqualsSelectedRows();
    void promptAnswers_data();
    void promptAnswers();
    void failures_data();
    void failures();
    void runnerExportsFolder_data();
    void runnerExportsFolder();

private:
    // Runs the built program with a 120000 ms limit. The password, when given, is passed to
    // runProgram as bytes, not as an argument.
    ZemvTest::ProgramRun zemvreport(const QStringList &args, const QByteArray &password = {})
    {
        return ZemvTest::runProgram(QStringLiteral(ZEMVREPORT_PATH), args, 120000, {}, password);
    }
    // The base folder and alias that every command needs. Tests append them before or after the
    // command word.
    QStringList base() const
    {
        return {QStringLiteral("--base"), m_base, QStringLiteral("--alias"), QStringLiteral("ZemvDemo")};
    }
    // Reference rows read through the test's own DSN, independent of the program under test.
    QList<QStringList> selectRows(const QString &sql) { return ZemvDbTest::selectRows(m_dsn.get(), sql); }

    QString m_base;
    QString m_out;
    // Held open for reference queries over the whole run and released in cleanupTestCase.
    std::unique_ptr<DSN> m_dsn;
};



// Builds the demo base and adds four report definitions: a linked table report, a parameterised
// custom query, one with no view and one whose view file is missing.
void TestZemvReport::initTestCase()
{
    ZemvTest::DemoBase demo;
    ZEMV_SET_UP_DEMO(demo);
    m_base = demo.base;
    m_dsn = std::move(demo.dsn);
    const TableList &tables = demo.tables;
    // Every output file of the tests goes into this fresh folder.
    m_out = ZemvTest::makeTempFolder() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(m_out));
    const QString reports = m_base + QStringLiteral("/Reports");

    // A table report on Sched with its tasks linked.
    ReportDefinition daily(tables);
    daily.setTableNumber(tables.tableNumber(QStringLiteral("Sched")));
    daily.setOrder(QStringLiteral("ItemID"));
    // Written relative with backslashes. The layout file is placed at Reports/Sched/Daily.fr3, so
    // the name resolves under the Reports folder.
    daily.setViewName(QStringLiteral("Sched\\Daily.fr3"));
    // The link section is written into the .rpt before save. sqlStatements later finds the Task
    // statement, so save keeps the section; reversing the order would overwrite the saved
    // definition.
    QVERIFY(ZemvTest::writeFile(reports + QStringLiteral("/Sched/Daily.rpt"),
                                "[Sched=>Task]\nAlias=T\nSchedID=ItemID\n"));
    QVERIFY(daily.save(reports + QStringLiteral("/Sched/Daily.rpt")));
    QVERIFY(ZemvTest::writeFile(reports + QStringLiteral("/Sched/Daily.fr3"), dailyLayout));

    // A custom query with two parameters, the second one asked.
    int configured = 0;
    // Counts leading table names until the first blank one. That position is where the custom
    // query table number lies.
    while (configured < tables.count() && !tables.tableName(configured).trimmed().isEmpty())
        ++configured;
    ReportDefinition custom(tables);
    custom.setTableNumber(configured);
    // Two parameters, Status and MinHours, in that order. getParams is told there are no backslash
    // escapes.
    custom.sqlInfo().setStatement({QStringLiteral("select ItemID, Hours from Sched"),
                                   QStringLiteral("where Status = :Status and Hours >= :MinHours order by ItemID")});
    QVERIFY(custom.sqlInfo().getParams(custom.sqlInfo().statementText(), false));
    // MinHours gets a prompt text, so it is asked when the host does not give it.
    custom.sqlInfo().param(1).type = 1;
    custom.sqlInfo().param(1).prompt = QStringLiteral("Minimum hours");
    // A leading backslash; the layout is written at Reports/Shared/Open.fr3.
    custom.setViewName(QStringLiteral("\\Shared\\Open.fr3"));
    QVERIFY(QDir().mkpath(reports + QStringLiteral("/Custom")));
    QVERIFY(custom.save(reports + QStringLiteral("/Custom/Open.rpt")));
    QVERIFY(ZemvTest::writeFile(reports + QStringLiteral("/Shared/Open.fr3"), customLayout));

    // Reports that cannot run unattended.
    ReportDefinition noView(tables);
    // No view name at all, so running it must fail with "has no view".
    QVERIFY(noView.save(reports + QStringLiteral("/NoView.rpt")));
    ReportDefinition lostView(tables);
    // Names a layout file that is never written.
    lostView.setViewName(QStringLiteral("Gone.fr3"));
    QVERIFY(lostView.save(reports + QStringLiteral("/LostView.rpt")));
}

void TestZemvReport::cleanupTestCase()
{
    m_dsn.reset();
}

void TestZemvReport::list()
{
    const ZemvTest::ProgramRun r = zemvreport(base() << QStringLiteral("list"));
    QCOMPARE(r.code, 0);
    // The list command prints one report name per line.
    const QStringList names = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // every definition file of the tree (the demo brings reports of its own), sorted
    QStringList files;
    const QString reports = m_base + QStringLiteral("/Reports");
    QDirIterator it(reports, {QStringLiteral("*.rpt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(reports).relativeFilePath(it.next()).chopped(4).replace(QLatin1Char('/'), QLatin1Char('\\')));
    QCOMPARE(QSet<QString>(names.begin(), names.end()), QSet<QString>(files.begin(), files.end()));
    // The sets hide duplicates, so the sizes are compared as well.
    QCOMPARE(names.size(), files.size());
    for (const QString &mine : {QStringLiteral("Custom\\Open"), QStringLiteral("LostView"), QStringLiteral("NoView"),
                                QStringLiteral("Sched\\Daily")})
        QVERIFY(names.contains(mine));
    QStringList sorted = names;
    // The expected order ignores case and follows locale-aware comparison.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; });
    QCOMPARE(names, sorted);
}

void TestZemvReport::sqlStatements()
{
    // options after the command work as well as before it
    const ZemvTest::ProgramRun r = zemvreport(QStringList{QStringLiteral("sql"), QStringLiteral("Sched\\Daily"), QStringLiteral("-p"),
                                            QStringLiteral("Status=Open")}
                                << base());
    QCOMPARE(r.code, 0);
    // The sql command separates statements with ";" and a blank line.
    const QStringList statements = r.out.split(QStringLiteral(";\n\n"), Qt::SkipEmptyParts);
    QCOMPARE(statements.size(), 2);
    QVERIFY2(statements.at(0).contains(QLatin1String("from Sched")), qPrintable(r.out));
    // The host value Open reaches the main statement.
    QVERIFY(statements.at(0).contains(QLatin1String("open"), Qt::CaseInsensitive));
    // The saved order ItemID comes out qualified with the table name.
    QVERIFY(statements.at(0).contains(QLatin1String("Order By Sched.ItemID")));
    QVERIFY(statements.at(1).contains(QLatin1String("from Task")));
}

void TestZemvReport::runEveryFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("magic"); // how the file begins; empty: text checked for the rows
    QTest::newRow("pdf from the extension") << QStringLiteral("daily.pdf") << QString() << QByteArray("%PDF");
    QTest::newRow("html from the extension") << QStringLiteral("daily.html") << QString() << QByteArray();
    QTest::newRow("csv from the extension") << QStringLiteral("daily.csv") << QString() << QByteArray();
    QTest::newRow("txt from the extension") << QStringLiteral("daily.txt") << QString() << QByteArray();
    QTest::newRow("rtf from the extension") << QStringLiteral("daily.rtf") << QString() << QByteArray("{\\rtf");
    QTest::newRow("xml from the extension") << QStringLiteral("daily.xml") << QString() << QByteArray("<?xml");
    // The extension .out names no format, so only --format decides it.
    QTest::newRow("--format overrides the extension") << QStringLiteral("daily.out") << QStringLiteral("csv") << QByteArray();
    // A format name spelled with a capital letter is accepted as well.
    QTest::newRow("--format in list spelling") << QStringLiteral("daily2.out") << QStringLiteral("Txt") << QByteArray();
}

void TestZemvReport::runEveryFormat()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QByteArray, magic);
    const QString path = m_out + QLatin1Char('/') + file;
    QStringList args = base() << QStringLiteral("run") << QStringLiteral("Sched\\Daily") << QStringLiteral("-p")
                              << QStringLiteral("Status=Open") << QStringLiteral("-p") << QStringLiteral("MechID=3")
                              << QStringLiteral("-o") << path;
    if (!format.isEmpty())
        args << QStringLiteral("--format") << format;
    const ZemvTest::ProgramRun r = zemvreport(args);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Standard output holds only the written path.
    QCOMPARE(r.out.trimmed(), path);
    QVERIFY(r.err.contains(QLatin1String("searching Sched"))); // progress goes to stderr
    const QByteArray bytes = ZemvTest::readFile(path);
    QVERIFY(!bytes.isEmpty());
    if (!magic.isEmpty()) {
        // Binary formats are only checked by their first bytes.
        QVERIFY(bytes.startsWith(magic));
        return;
    }
    // the text formats hold every selected customer
    const QList<QStringList> rows = selectRows(QStringLiteral(
        "SELECT Customer FROM Sched WHERE lower(Status) = 'open' AND MechID = 3 ORDER BY ItemID"));
    QVERIFY(!rows.isEmpty());
    const QString text = QString::fromUtf8(bytes);
    for (const QStringList &row : rows) {
        QString customer = row.at(0);
        // HTML output escapes names, e.g. "&" becomes "&amp;", so the expected text is escaped the
        // same way.
        if (file.endsWith(QLatin1String(".html")))
            customer = customer.toHtmlEscaped();
        QVERIFY2(text.contains(customer), qPrintable(row.at(0)));
    }
}

void TestZemvReport::pdfEqualsSelectedRows_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("where");
    QTest::newRow("two host parameters, one page")
        << QStringList{QStringLiteral("Status=Open"), QStringLiteral("MechID=3")}
        << QStringLiteral("lower(Status) = 'open' AND MechID = 3");
    QTest::newRow("one host parameter, several pages")
        << QStringList{QStringLiteral("Status=Completed")} << QStringLiteral("lower(Status) = 'completed'");
    QTest::newRow("customer name with an ampersand")
        << QStringList{QStringLiteral("Customer=Oak & Ember Grill")} << QStringLiteral("lower(Customer) = 'oak & ember grill'");
}

void TestZemvReport::pdfEqualsSelectedRows()
{
    // The PDF text is read through pdftotext. Without it the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(QStringList, params);
    QFETCH(QString, where);
    const QString pdf = m_out + QStringLiteral("/rows.pdf");
    QStringList args = base() << QStringLiteral("run") << QStringLiteral("Sched\\Daily") << QStringLiteral("-o") << pdf;
    for (const QString &p : params)
        args << QStringLiteral("-p") << p;
    const ZemvTest::ProgramRun r = zemvreport(args);
    QVERIFY2(r.code == 0, qPrintable(r.err));

    QProcess text;
    // -layout keeps columns apart with runs of spaces, and "-" writes the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());

    // Master lines: ItemID, Status, Customer, Hours; detail lines: Descr, Qty.
    QList<QStringList> master;
    QList<QStringList> detail;
    QStringList titles;
    // Two or more spaces end a cell, so single spaces inside a customer name stay in one cell.
    static const QRegularExpression columns(QStringLiteral("\\s{2,}"));
    // Form feeds separate pages, so each page's lines are parsed like the rest.
    for (const QString &line : out.split(QRegularExpression(QStringLiteral("[\\n\\f]")), Qt::SkipEmptyParts)) {
        const QStringList cells = line.trimmed().split(columns, Qt::SkipEmptyParts);
        if (cells.isEmpty())
            continue;
        bool number = false;
        // A line is a master row when it has four cells and the first is a number (ItemID). It is
        // a detail row when it is indented and has two cells. Anything else, such as the title, is
        // kept for the company check.
        cells.first().toLongLong(&number);
        if (number && cells.size() == 4)
            master.append(cells);
        else if (line.startsWith(QLatin1Char(' ')) && cells.size() == 2)
            detail.append(cells);
        else
            titles.append(line.trimmed());
    }

    const QList<QStringList> rows = selectRows(
        QStringLiteral("SELECT ItemID, Status, Customer, Hours FROM Sched WHERE %1 ORDER BY ItemID").arg(where));
    QVERIFY(!rows.isEmpty());
    QCOMPARE(master.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(master.at(i).at(0), rows.at(i).at(0));
        QCOMPARE(master.at(i).at(1), rows.at(i).at(1));
        QCOMPARE(master.at(i).at(2), rows.at(i).at(2));
        // Hours are compared as numbers, so "2" and "2.0" count as equal.
        QCOMPARE(master.at(i).at(3).toDouble(), rows.at(i).at(3).toDouble());
    }
    // The same filter as the master check, joined to Task, in the order the report prints tasks:
    // by parent ItemID, then TaskID.
    const QList<QStringList> tasks = selectRows(QStringLiteral(
        "SELECT t.Descr, t.Qty FROM Task t JOIN Sched s ON t.SchedID = s.ItemID WHERE %1 ORDER BY s.ItemID, t.TaskID")
                                                    .arg(QString(where).replace(QLatin1String("Status"), QLatin1String("s.Status"))
                                                             .replace(QLatin1String("MechID"), QLatin1String("s.MechID"))
                                                             .replace(QLatin1String("Customer"), QLatin1String("s.Customer"))));
    // Detail rows are compared whole and in order, with Qty as the printed text.
    QCOMPARE(detail, tasks);
    const QList<QStringList> company = selectRows(QStringLiteral("SELECT Name FROM CompanyInfo"));
    // The company name from CompanyInfo appears as a title line of the PDF.
    QVERIFY(titles.contains(company.value(0).value(0)));
}

void TestZemvReport::promptAnswers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("minHours"); // empty: the run must fail

    // -a answers a prompt by its prompt text, here filling MinHours with 2.
    QTest::newRow("host parameter and an answer by prompt text")
        << QStringList{QStringLiteral("-p"), QStringLiteral("Status=Open"), QStringLiteral("-a"),
                       QStringLiteral("Minimum hours=2")}
        << 0 << QStringLiteral("2");
    // The lower-case name fills :MinHours, so nothing is prompted.
    QTest::newRow("both parameters from the host")
        << QStringList{QStringLiteral("-p"), QStringLiteral("Status=Open"), QStringLiteral("-p"),
                       QStringLiteral("minhours=3.5")}
        << 0 << QStringLiteral("3.5");
    // MinHours is neither given nor answered. The run must end with exit code 8 and name the
    // prompt.
    QTest::newRow("unanswered prompt fails and names it")
        << QStringList{QStringLiteral("-p"), QStringLiteral("Status=Open")} << 8 << QString();
}

void TestZemvReport::promptAnswers()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, minHours);
    const QString csv = m_out + QStringLiteral("/custom.csv");
    // Removes the file of an earlier row, so the failing row can check that none was written.
    QFile::remove(csv);
    const ZemvTest::ProgramRun r = zemvreport(base() << QStringLiteral("run") << QStringLiteral("Custom\\Open") << args
                                       << QStringLiteral("-o") << csv);
    QCOMPARE(r.code, code);
    if (minHours.isEmpty()) {
        QVERIFY2(r.err.contains(QLatin1String("\"Minimum hours\"")), qPrintable(r.err));
        QVERIFY(!QFile::exists(csv));
        return;
    }
    const QString text = QString::fromUtf8(ZemvTest::readFile(csv));
    // ZemvParam1 prints the answered value; ZemvParam5 (no such parameter) prints nothing
    QVERIFY2(text.contains(QStringLiteral("From %1 hours.").arg(minHours)), qPrintable(text));
    const QList<QStringList> rows = selectRows(
        QStringLiteral("SELECT ItemID FROM Sched WHERE Status = 'Open' AND Hours >= %1 ORDER BY ItemID").arg(minHours));
    QVERIFY(!rows.isEmpty());
    QStringList ids;
    // CSV lines end in CRLF. Only lines with a comma are data rows, so the title line "From 2
    // hours." is skipped. The first field is ItemID.
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (line.contains(QLatin1Char(',')))
            ids.append(line.section(QLatin1Char(','), 0, 0));
    QStringList expected;
    for (const QStringList &row : rows)
        expected.append(row.at(0));
    QCOMPARE(ids, expected);
}

void TestZemvReport::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // One path shared by every row. failures checks after each run that it was never created.
    const QString out = QStringLiteral("/tmp/zemvreport-never-written.pdf");
    QTest::newRow("unknown report") << QStringList{QStringLiteral("run"), QStringLiteral("Sched\\Nope"), QStringLiteral("-o"), out}
                                    << 7 << QStringLiteral("not found");
    QTest::newRow("report name leaving the reports folder")
        << QStringList{QStringLiteral("run"), QStringLiteral("..\\..\\etc\\passwd"), QStringLiteral("-o"), out} << 7
        << QStringLiteral("Invalid report name");
    QTest::newRow("report without a view") << QStringList{QStringLiteral("run"), QStringLiteral("NoView"), QStringLiteral("-o"), out}
                                           << 3 << QStringLiteral("has no view");
    QTest::newRow("view that does not load") << QStringList{QStringLiteral("run"), QStringLiteral("LostView"), QStringLiteral("-o"), out}
                                             << 3 << QStringLiteral("Unable to load report");
    QTest::newRow("format not known") << QStringList{QStringLiteral("run"), QStringLiteral("Sched\\Daily"), QStringLiteral("-o"), out,
                                                     QStringLiteral("--format"), QStringLiteral("docx")}
                                      << 6 << QStringLiteral("Unknown export format");
    // The name "1=1 or 1=1" is no field name. The search refuses it and the program exits with 4.
    QTest::newRow("host parameter that is no field name")
        << QStringList{QStringLiteral("run"), QStringLiteral("Sched\\Daily"), QStringLiteral("-p"),
                       QStringLiteral("1=1 or 1=1"), QStringLiteral("-o"), out}
        << 4 << QStringLiteral("Unable to open table");
    QTest::newRow("run without -o") << QStringList{QStringLiteral("run"), QStringLiteral("Sched\\Daily")} << 2
                                    << QStringLiteral("needs -o");
    // A password given as an argument is refused with exit code 2, even for list.
    QTest::newRow("password on the command line") << QStringList{QStringLiteral("list"), QStringLiteral("--password"), QStringLiteral("x")}
                                                   << 2 << QStringLiteral("never given on the command line");
    QTest::newRow("password file missing") << QStringList{QStringLiteral("list"), QStringLiteral("--password-file"),
                                                          QStringLiteral("/nonexistent/pw")}
                                           << 9 << QStringLiteral("password file");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("print")} << 2 << QStringLiteral("unknown command");
}

void TestZemvReport::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // base() goes first, so each row's args begin with the command.
    const ZemvTest::ProgramRun r = zemvreport(base() << args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/zemvreport-never-written.pdf")));
}

void TestZemvReport::runnerExportsFolder_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("written"); // under the base folder; empty: refused
    // A backslash name with no folder of its own is written under Exports in the base folder,
    // keeping its subfolder and its letter case.
    QTest::newRow("relative name goes under Exports")
        << QStringLiteral("Sched\\Daily.PDF") << QStringLiteral("Exports/Sched/Daily.PDF");
    // The name climbs out of Exports. The export is refused with OutputFailed.
    QTest::newRow("relative name leaving Exports is refused") << QStringLiteral("..\\..\\escaped.pdf") << QString();
}

void TestZemvReport::runnerExportsFolder()
{
    // The class behind the library's headless export: files without a
    // folder of their own go into the exports folder, never outside it.
    QFETCH(QString, fileName);
    QFETCH(QString, written);
    // The runner uses the session of the test's DSN rather than starting the program.
    ReportRunner runner(m_dsn->session());
    const ReportRunner::RunOutcome status =
        runner.run(QStringLiteral("Sched\\Daily"), QStringLiteral("Status=Open"), QStringLiteral("PDF"), fileName);
    if (written.isEmpty()) {
        QCOMPARE(status, ReportRunner::OutputFailed);
        QVERIFY(runner.errorString().startsWith(QLatin1String("PDF Export failed.")));
        // The refused name would have landed in the base folder's parent, so that file must not
        // exist.
        QVERIFY(!QFile::exists(QDir(m_base).filePath(QStringLiteral("../escaped.pdf"))));
        return;
    }
    QVERIFY2(status == ReportRunner::Ok, qPrintable(runner.errorString()));
    // Canonical paths are compared, so differences such as ".." in the path do not matter.
    QCOMPARE(QFileInfo(runner.writtenFile()).canonicalFilePath(),
             QFileInfo(QDir(m_base).filePath(written)).canonicalFilePath());
    // At least one page was rendered, and the file begins like a PDF.
    QVERIFY(runner.pageCount() > 0);
    QVERIFY(ZemvTest::readFile(runner.writtenFile()).startsWith("%PDF"));
}

ZEMV_TEST_MAIN(TestZemvReport)
#include "tst_zemvreport.moc"
