// Linked rows through zemvreport on a generated database: 20 visits with 5
// tasks each, and the [Sched=>Task] link written parent field first, linked
// field first, with qualified names, and with a field the table lacks. The
// first three print exactly each visit's own tasks; the last prints none and
// says why.

#include "dbtest.h"
#include "zemvtest.h"

#include <QProcess>
#include <QRegularExpression>

using namespace Zemv;

namespace {

// Twenty visits give two-digit numbers 01 to 20 in the texts, which the regular expressions in
// linkedRows read back as integers.
constexpr int visits = 20;
// Each visit owns exactly five tasks, T1 to T5, so the expected list per visit has five entries
// when tasks are shown.
constexpr int tasksPerVisit = 5;

// The master band prints one line per Sched row and the detail band one line per Task row.
// PrintIfDetailEmpty keeps each visit line even when the link yields no tasks, which the
// missing-field case needs in order to still count twenty visits.
const char layout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ReportOptions.Name="Visits">
  <TfrxReportPage Name="Page1" PaperSize="1" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Left="0" Top="0" Width="700" Height="18" DataSetName="Sched" PrintIfDetailEmpty="True">
      <TfrxMemoView Name="MCust" Left="0" Top="0" Width="300" Height="16" Text="[Sched.&#34;Customer&#34;]"/>
    </TfrxMasterData>
    <TfrxDetailData Name="DetailData1" Left="0" Top="30" Width="700" Height="16" DataSetName="Task">
      <TfrxMemoView Name="DDescr" Left="100" Top="0" Width="300" Height="14" Text="[Task.&#34;Descr&#34;]"/>
    </TfrxDetailData>
  </TfrxReportPage>
</TfrxReport>
)";

} // namespace

class TestZemvReportLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linkedRows_data();
    void linkedRows();

private:
    // Holds the database, Zemvora.ini and the Reports folder; it is built once in initTestCase and
    // shared by every data row.
    QString m_base;
    // Receives one text output per report, named after the report, so data rows do not overwrite
    // each other.
    QString m_out;
};

void TestZemvReportLinks::initTestCase()
{
    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(QStringLiteral("sqlite"));
    m_base = ZemvTest::makeTempFolder();
    m_out = ZemvTest::makeTempFolder();
    QString error;
    std::unique_ptr<DSN> dsn = ZemvDbTest::freshDsn(db, m_base, ZemvDbTest::sampleTableList(), &error);
    QVERIFY2(dsn, qPrintable(error));
    QStringList schema{
        QStringLiteral("CREATE TABLE Sched (ItemID INTEGER NOT NULL PRIMARY KEY, Customer VARCHAR(40))"),
        QStringLiteral("CREATE TABLE Task (TaskID INTEGER NOT NULL PRIMARY KEY, SchedID INTEGER, Descr VARCHAR(40))")};
    // Task numbers do not follow visit numbers, so a join on the wrong
    // columns could not pass by accident.
    int taskId = 1000;
    for (int v = 1; v <= visits; ++v) {
        // Customers read 'Visit 01' through 'Visit 20', padded to two digits.
        schema << QStringLiteral("INSERT INTO Sched VALUES (%1, 'Visit %2')").arg(v).arg(v, 2, 10, QLatin1Char('0'));
        for (int t = 1; t <= tasksPerVisit; ++t) {
            // Example: visit 1 gets task ids 1000, 1007 and so on up to 1028 with texts V01-T1 to
            // V01-T5, and visit 2 starts at 1035.
            schema << QStringLiteral("INSERT INTO Task VALUES (%1, %2, 'V%3-T%4')")
                          .arg(taskId)
                          .arg(v)
                          .arg(v, 2, 10, QLatin1Char('0'))
                          .arg(t);
            taskId += 7;
        }
    }
    QVERIFY2(ZemvDbTest::execAll(*dsn, schema, &error), qPrintable(error));
    // The DSN is destroyed here, so the test keeps no connection open while zemvreport runs.
    dsn.reset();

    // Registers the key field of each table: ItemID for Sched and TaskID for Task.
    QVERIFY(ZemvTest::writeFile(m_base + QStringLiteral("/Zemvora.ini"), "[Tables]\nSched=ItemID\nTask=TaskID\n"));
    const QString reports = m_base + QStringLiteral("/Reports/");
    QVERIFY(ZemvTest::writeFile(reports + QStringLiteral("Visits.fr3"), layout));
    // The first element names the .rpt file and the second is the link line under test. TaskNo is
    // no column of Task.
    const QList<QPair<const char *, const char *>> links{
        {"ParentFirst", "ItemID=SchedID"},
        {"LinkedFirst", "SchedID=ItemID"},
        {"Qualified", "Sched.ItemID=Task.SchedID"},
        {"MissingField", "ItemID=TaskNo"},
    };
    for (const auto &link : links) {
        // Each definition searches all of Sched ordered by ItemID, shows it through Visits.fr3,
        // and ends with a Sched=>Task link aliased Task whose last line is the pair under test.
        const QByteArray rpt = QByteArray("[Search]\nTableNumber=0\nConditions=\nOrder=Sched.ItemID\n\n"
                                          "[View]\nReportName=Visits.fr3\n\n[Sched=>Task]\nAlias=Task\n")
                               + link.second + "\n";
        QVERIFY(ZemvTest::writeFile(reports + QLatin1String(link.first) + QStringLiteral(".rpt"), rpt));
    }
}

void TestZemvReportLinks::linkedRows_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("tasksShown");
    // An empty warning means stderr must not contain "warning" at all; otherwise the exact
    // two-line text must appear in stderr.
    QTest::addColumn<QString>("warning");
    QTest::newRow("parent field first") << QStringLiteral("ParentFirst") << true << QString();
    QTest::newRow("linked field first") << QStringLiteral("LinkedFirst") << true << QString();
    QTest::newRow("qualified names") << QStringLiteral("Qualified") << true << QString();
    QTest::newRow("a field the table lacks")
        << QStringLiteral("MissingField") << false
        << QStringLiteral("zemvreport: warning: Link Sched=>Task: the pair \"ItemID\" = \"TaskNo\" does not pair a "
                          "field of Sched with a field of Task; the pair is ignored.\n"
                          "zemvreport: warning: Link Sched=>Task has no usable linking fields; no Task rows are shown.\n");
}

void TestZemvReportLinks::linkedRows()
{
    QFETCH(QString, report);
    QFETCH(bool, tasksShown);
    QFETCH(QString, warning);
    const QString out = m_out + QLatin1Char('/') + report + QStringLiteral(".txt");
    QProcess p;
    p.start(QStringLiteral(ZEMVREPORT_PATH), {QStringLiteral("--base"), m_base, QStringLiteral("--alias"),
                                              QStringLiteral("ZemvTest"), QStringLiteral("run"), report,
                                              QStringLiteral("-o"), out});
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // zemvreport must exit with 0 even when it warns about an unusable link.
    QVERIFY2(p.exitCode() == 0, qPrintable(err));
    if (warning.isEmpty())
        QVERIFY2(!err.contains(QLatin1String("warning")), qPrintable(err));
    else
        QVERIFY2(err.contains(warning), qPrintable(err));

    // Every visit line, followed by the tasks printed under it.
    static const QRegularExpression visitLine(QStringLiteral("Visit (\\d+)"));
    static const QRegularExpression taskLine(QStringLiteral("V(\\d+)-T(\\d+)"));
    // Maps each visit number to the task texts printed after its line; QMap keeps the visits in
    // ascending order.
    QMap<int, QStringList> printed;
    // Stays -1 until the first visit line, so a task printed before any visit fails the check
    // below.
    int current = -1;
    const QString text = QString::fromUtf8(ZemvTest::readFile(out));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = visitLine.match(line); m.hasMatch()) {
            current = m.captured(1).toInt();
            // A visit printed twice would mean the master band repeated a row.
            QVERIFY2(!printed.contains(current), qPrintable(line));
            // operator[] inserts an empty list, so a visit with no tasks still counts toward the
            // twenty.
            printed[current];
        } else if (const QRegularExpressionMatch m = taskLine.match(line); m.hasMatch()) {
            QVERIFY2(current > 0, qPrintable(line));
            // captured(0) is the whole match, such as V03-T2, which matches the form of the
            // expected entries.
            printed[current].append(m.captured(0));
        }
    }
    // Every visit must appear, in the missing-field case too.
    QCOMPARE(printed.size(), visits);
    for (int v = 1; v <= visits; ++v) {
        QStringList own;
        if (tasksShown)
            for (int t = 1; t <= tasksPerVisit; ++t)
                own.append(QStringLiteral("V%1-T%2").arg(v, 2, 10, QLatin1Char('0')).arg(t));
        // QCOMPARE on lists also compares order, so a visit's tasks must be printed T1 to T5, and
        // with tasksShown false its list must be empty.
        QCOMPARE(printed.value(v), own);
    }
}

ZEMV_TEST_MAIN(TestZemvReportLinks)
#include "tst_zemvreport_links.moc"
