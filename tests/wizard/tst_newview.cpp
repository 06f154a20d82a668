// zemvreport new-view over the demo base folder: a generated view for every
// demo report runs over the demo data, and its PDF shows every chosen field
// of every selected row (pdftotext against the rows the SQL selects) with no
// word past the right margin; the command's refusals leave files alone.

#include "programrun.h"
#include "dbtest.h"
#include "demobase.h"
#include "zemvtest.h"

#include "client/reportdefinition.h"
#include "core/logs.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tablelist.h"
#include "report/model/band.h"
#include "report/model/report.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

using namespace Zemv;

namespace {

// The engine's text for a value as the SQL layer gives it: whole numbers
// without decimals, other numbers as they are.
QString engineText(const QString &sqlText)
{
    // Examples: "7.00" becomes "7"; "12.5" stays as given; "-3" stays "-3" because of the minus;
    // values at or above 1e15 are left as text, which keeps the qint64 cast within range.
    bool ok = false;
    const double v = sqlText.toDouble(&ok);
    if (ok && !sqlText.contains(QLatin1Char('-')) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return sqlText;
}

// Texts without any white space: a long value may wrap inside its column.
QString words(const QString &text)
{
    QString out = text;
    // Removing all white space lets a value wrapped over several PDF lines still match, e.g. "Oil
    // change" is compared as "Oilchange".
    out.remove(QRegularExpression(QStringLiteral("\\s+")));
    return out;
}

} // namespace

// Runs the built zemvreport program over the demo base: new-view writes a layout, run renders it
// to PDF, and pdftotext reads the PDF back. Rows come from the demo DSN through SQL and are
// compared with the PDF's text, and word boxes are checked against the page's right margin.
class TestNewView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyDemoReport_data();
    void everyDemoReport();
    void refusals_data();
    void refusals();
    void existingViewNeedsForce();
    void defaultViewName();

private:
    // Each run may take up to 240000 ms, four minutes, before it is abandoned.
    ZemvTest::ProgramRun zemvreport(const QStringList &args)
    {
        return ZemvTest::runProgram(QStringLiteral(ZEMVREPORT_PATH), args, 240000);
    }
    QStringList base() const
    {
        // Every command gets the demo base folder and its ZemvDemo alias before the subcommand.
        return {QStringLiteral("--base"), m_base, QStringLiteral("--alias"), QStringLiteral("ZemvDemo")};
    }
    QList<QStringList> selectRows(const QString &sql) { return ZemvDbTest::selectRows(m_demo.dsn.get(), sql); }
    QString pdfText(const QString &pdf, const QString &mode);

    QString m_base;
    QString m_out;
    ZemvTest::DemoBase m_demo;
};



QString TestNewView::pdfText(const QString &pdf, const QString &mode)
{
    // mode is "-raw" (text in content order) or "-bbox" (words with their boxes); output goes to
    // stdout through "-", and a run taking over 60 s gives an empty string.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {mode, pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

void TestNewView::initTestCase()
{
    ZEMV_SET_UP_DEMO(m_demo);
    m_base = m_demo.base;
    // PDFs go to a temporary folder, not into the demo base.
    m_out = ZemvTest::makeTempFolder();
    // a file where a view's folder would be made
    QVERIFY(ZemvTest::writeFile(m_base + QStringLiteral("/Reports/Blocked"), "x"));
}

void TestNewView::cleanupTestCase()
{
    m_demo.dsn.reset();
}

void TestNewView::everyDemoReport_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("options");  // new-view options
    QTest::addColumn<QStringList>("params");   // run's -p values
    QTest::addColumn<QString>("masterSql");    // the chosen fields of the selected rows
    QTest::addColumn<QStringList>("labels");   // form mode: the label before each field
    QTest::addColumn<QString>("detailSql");    // empty: no detail band
    QTest::addColumn<double>("rightEdge");     // printable right edge, points

    // Letter is 612 pt wide; the default right margin of 0.5 in is 36 pt, so the printable edge is
    // 576 pt.
    QTest::newRow("Sched\\Daily: tabular, a group, the tasks linked")
        << "Sched\\Daily"
        << QStringList{"--fields", "Sched.ItemID,Sched.Date,Sched.Start,Sched.Status,Sched.Customer,Sched.Hours,Sched.Notes",
                       "--group", "Sched.Date", "--detail", "Task=Descr,Qty,Price"}
        << QStringList{"Status=Open"}
        << "SELECT ItemID, Date, Start, Status, Customer, Hours, Notes FROM Sched WHERE Status = 'Open'"
        << QStringList()
        << "SELECT t.Descr, t.Qty, t.Price FROM Task t JOIN Sched s ON s.ItemID = t.SchedID WHERE s.Status = 'Open'"
        << 612.0 - 36;
    // Margins are top,bottom,left,right, so the right margin is 20 mm, i.e. 20 / 25.4 × 72 ≈ 56.7
    // pt, giving an edge of ≈ 735.3 pt on landscape Letter.
    QTest::newRow("Mechanics\\Roster: the default fields, landscape, mm margins")
        << "Mechanics\\Roster"
        << QStringList{"--landscape", "--units", "mm", "--margins", "10,10,20,20", "--font-size", "10"}
        << QStringList()
        << "SELECT Phone, EMail, Skill, Hired FROM Mechanic"
        << QStringList() << QString() << 792.0 - 20 / 25.4 * 72;
    // A4 is 595.3 pt wide; less 36 pt of right margin gives 559.3 pt.
    QTest::newRow("Customers\\OpenVisits: the custom query as a form on A4")
        << "Customers\\OpenVisits"
        << QStringList{"--form", "--paper", "9", "--fields",
                       "CustomSQL.ItemID,CustomSQL.Date,CustomSQL.Customer,CustomSQL.Mechanic,CustomSQL.Phone,"
                       "CustomSQL.Hours"}
        << QStringList{"Status=Open", "FromDate=2026-03-23"}
        << "SELECT s.ItemID, s.Date, s.Customer, m.Name, m.Phone, s.Hours FROM Sched s JOIN Mechanic m "
           "ON m.MechID = s.MechID WHERE s.Status = 'Open' AND s.Date >= '2026-03-23'"
        << QStringList{"ItemID:", "Date:", "Customer:", "Mechanic:", "Phone:", "Hours:"} << QString()
        << 595.3 - 36;
}

void TestNewView::everyDemoReport()
{
    // Without pdftotext nothing could be read back from the PDF, so the slot is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(QString, report);
    QFETCH(QStringList, options);
    QFETCH(QStringList, params);
    QFETCH(QString, masterSql);
    QFETCH(QStringList, labels);
    QFETCH(QString, detailSql);
    QFETCH(double, rightEdge);

    // The demo's own view is replaced (with --force) by a generated one.
    ZemvTest::ProgramRun r = zemvreport(base() << QStringLiteral("new-view") << report << QStringLiteral("--force") << options);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString layout = r.out.trimmed();
    QVERIFY2(QFileInfo(layout).isFile(), qPrintable(r.out));
    Report generated;
    QVERIFY2(generated.load(layout), qPrintable(generated.errorString()));
    QVERIFY(generated.findComponent(QStringLiteral("MasterData")));

    // The report name with its backslash turned into "_" names the PDF, e.g. Sched\Daily becomes
    // Sched_Daily.pdf.
    const QString pdf = m_out + QLatin1Char('/') + QString(report).replace(QLatin1Char('\\'), QLatin1Char('_')) + ".pdf";
    QStringList run = base() << QStringLiteral("run") << report << QStringLiteral("-o") << pdf;
    // Each parameter goes to run as its own -p value, e.g. "-p Status=Open".
    for (const QString &p : params)
        run << QStringLiteral("-p") << p;
    r = zemvreport(run);
    QVERIFY2(r.code == 0, qPrintable(r.err));

    // Content stream order: a band's texts come one after another, each whole.
    const QString raw = words(pdfText(pdf, QStringLiteral("-raw")));
    const QList<QStringList> rows = selectRows(masterSql);
    // At least two rows are required so that more than one record is checked; on failure the first
    // row is shown.
    QVERIFY2(rows.size() > 1, qPrintable(rows.value(0).join(',')));
    for (const QStringList &row : rows) {
        QStringList expected;
        for (int c = 0; c < row.size(); ++c) {
            // In form mode each value follows its label; empty values add no text, so only the
            // label is expected.
            if (!labels.isEmpty())
                expected.append(labels.at(c));
            if (!row.at(c).isEmpty())
                expected.append(engineText(row.at(c)));
        }
        // A row's values, stripped of white space, must appear together in the raw text, e.g.
        // "12", "2026-03-23" give "122026-03-23".
        const QString line = words(expected.join(QLatin1Char(' ')));
        QVERIFY2(raw.contains(line), qPrintable(QStringLiteral("row not in the PDF: ") + line));
    }
    if (!detailSql.isEmpty()) {
        // Each detail row's values must likewise appear together in the raw text.
        const QList<QStringList> details = selectRows(detailSql);
        QVERIFY(!details.isEmpty());
        for (const QStringList &row : details) {
            QStringList expected;
            for (const QString &v : row)
                expected.append(engineText(v));
            const QString line = words(expected.join(QLatin1Char(' ')));
            QVERIFY2(raw.contains(line), qPrintable(QStringLiteral("detail row not in the PDF: ") + line));
        }
    }

    // Every word lies left of the right margin.
    const QString bbox = pdfText(pdf, QStringLiteral("-bbox"));
    // Only xMax, the right end of each word, is compared with the edge, with 0.5 pt allowed for
    // rounding.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""));
    int count = 0;
    for (auto m = word.globalMatch(bbox); m.hasNext(); ++count) {
        const auto w = m.next();
        QVERIFY2(w.captured(2).toDouble() <= rightEdge + 0.5,
                 qPrintable(QStringLiteral("a word ends at %1 pt, past %2").arg(w.captured(2)).arg(rightEdge)));
    }
    // More words than master rows guards against a bbox output that is empty or no longer matches
    // the pattern, which would pass the loop with no checks.
    QVERIFY(count > rows.size());
}

void TestNewView::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Every row below writes, if anything, Refused.fr3, so one existence check covers them all.
    const QStringList daily{"new-view", "Sched\\Daily", "--view", "Refused.fr3"};
    // The messages show the margin order: first top, second bottom, third left.
    QTest::newRow("margin not a number") << (daily + QStringList{"--margins", "0.5,x,0.5,0.5"}) << 2
                                         << "The bottom margin \"x\" is not a number.";
    QTest::newRow("margin nan") << (daily + QStringList{"--margins", "nan,0.5,0.5,0.5"}) << 2
                                << "The top margin \"nan\" is not a number.";
    QTest::newRow("margin inf") << (daily + QStringList{"--margins", "0.5,0.5,inf,0.5"}) << 2
                                << "The left margin \"inf\" is not a number.";
    QTest::newRow("view name with a line break")
        << QStringList{"new-view", "Sched\\Daily", "--view", "Refused.fr3\nFake=1\\x.fr3"} << 2 << "line break";
    QTest::newRow("margins beyond 4 inches") << (daily + QStringList{"--margins", "5,0.5,0.5,0.5"}) << 2
                                             << "Margins must be between 0 and 4 inches";
    // Left and right of 4 in each pass the range check but leave no room between them.
    QTest::newRow("margins that leave no room") << (daily + QStringList{"--margins", "0.5,0.5,4,4"}) << 2
                                                << "no room on the page";
    QTest::newRow("field not in the data set") << (daily + QStringList{"--fields", "Sched.Nope"}) << 2
                                               << "The field Sched.Nope is not in the data set Sched";
    QTest::newRow("group field not in the data set") << (daily + QStringList{"--group", "Sched.Nope"}) << 2
                                                     << "Sched.Nope is not in the data set";
    QTest::newRow("detail of a table that is not linked") << (daily + QStringList{"--detail", "Mechanic=Name"}) << 2
                                                          << "Mechanic is not a linked table of the report";
    QTest::newRow("detail field not in the linked table") << (daily + QStringList{"--detail", "Task=Nope"}) << 2
                                                          << "The field Task.Nope is not in the linked table Task";
    QTest::newRow("view leaving the reports folder")
        << QStringList{"new-view", "Sched\\Daily", "--view", "..\\..\\Escape.fr3"} << 2 << "Invalid view name";
    QTest::newRow("view that is no layout") << QStringList{"new-view", "Sched\\Daily", "--view", "Daily.txt"} << 2
                                            << "does not end in .fr3";
    // Exit code 6 for a folder that cannot be made, 7 for a report not found, 2 for bad options.
    QTest::newRow("view folder that cannot be made")
        << QStringList{"new-view", "Sched\\Daily", "--view", "Blocked\\Refused.fr3"} << 6 << "Unable to";
    QTest::newRow("report that does not exist") << QStringList{"new-view", "Nowhere\\Nothing"} << 7 << "not found";
    QTest::newRow("paper code 40") << (daily + QStringList{"--paper", "40"}) << 2 << "--paper wants";
    QTest::newRow("unknown unit") << (daily + QStringList{"--units", "ft"}) << 2 << "--units wants in or mm";
}

void TestNewView::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const ZemvTest::ProgramRun r = zemvreport(base() + args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Refusals must not write: neither the view nor the file the escaping name points at may
    // exist.
    QVERIFY(!QFileInfo::exists(m_base + QStringLiteral("/Reports/Refused.fr3")));
    QVERIFY(!QFileInfo::exists(m_base + QStringLiteral("/Escape.fr3")));
}

void TestNewView::existingViewNeedsForce()
{
    const QString view = m_base + QStringLiteral("/Reports/Sched/Kept.fr3");
    QVERIFY(ZemvTest::writeFile(view, "<TfrxReport/>"));
    const QStringList args = base() << QStringLiteral("new-view") << QStringLiteral("Sched\\Daily")
                                    << QStringLiteral("--view") << QStringLiteral("Sched\\Kept.fr3");
    // Without --force an existing view is refused with code 6 and kept unchanged.
    ZemvTest::ProgramRun r = zemvreport(args);
    QCOMPARE(r.code, 6);
    QVERIFY2(r.err.contains(QLatin1String("already exists")), qPrintable(r.err));
    QCOMPARE(ZemvTest::readFile(view), QByteArray("<TfrxReport/>"));

    // With --force it is replaced whole, and the report is given the view.
    r = zemvreport(QStringList(args) << QStringLiteral("--force") << QStringLiteral("--title")
                                     << QStringLiteral("Kept & Replaced"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    Report replaced;
    QVERIFY(replaced.load(view));
    QCOMPARE(replaced.reportName(), QStringLiteral("Kept & Replaced"));
    // Replacement leaves no temporary or hidden copies in the folder.
    QVERIFY(QDir(m_base + QStringLiteral("/Reports/Sched")).entryList({QStringLiteral("*.tmp*"), QStringLiteral(".*Kept*")},
                                                                      QDir::Files | QDir::Hidden).isEmpty());
    TableList tables;
    QVERIFY(tables.loadFile(m_base + QStringLiteral("/Zemvora.ini")));
    // The definition is reloaded from disk to check that new-view pointed the report at the new
    // view.
    ReportDefinition def(tables);
    QVERIFY(def.load(m_base + QStringLiteral("/Reports/Sched/Daily.rpt")));
    QCOMPARE(def.viewName(), QStringLiteral("Sched\\Kept.fr3"));
    QVERIFY2(r.err.contains(QLatin1String("now shows the view")), qPrintable(r.err));

    // The hand-made view it replaced is kept, byte for byte, and the run says where.
    const QString backup = view + QStringLiteral(".bak");
    QCOMPARE(ZemvTest::readFile(backup), QByteArray("<TfrxReport/>"));
    QVERIFY2(r.err.contains(QLatin1String("kept as")) && r.err.contains(QLatin1String("Kept.fr3.bak")), qPrintable(r.err));

    // Replaced once more: the backup is the view just replaced, not the first one.
    const QByteArray generated = ZemvTest::readFile(view);
    r = zemvreport(QStringList(args) << QStringLiteral("--force") << QStringLiteral("--title") << QStringLiteral("Third"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The .bak now holds the view that was just replaced; the hand-made one it held before is
    // gone.
    QCOMPARE(ZemvTest::readFile(backup), generated);
    Report third;
    QVERIFY(third.load(view));
    QCOMPARE(third.reportName(), QStringLiteral("Third"));
}

void TestNewView::defaultViewName()
{
    // A report without a view gets NAME.fr3 beside it and the title from that name.
    TableList tables;
    QVERIFY(tables.loadFile(m_base + QStringLiteral("/Zemvora.ini")));
    ReportDefinition def(tables);
    def.setTableNumber(tables.tableNumber(QStringLiteral("AddrBook")));
    QVERIFY(def.save(m_base + QStringLiteral("/Reports/Customers/Contacts.rpt")));
    const ZemvTest::ProgramRun r = zemvreport(base() << QStringLiteral("new-view") << QStringLiteral("Customers\\Contacts"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString view = m_base + QStringLiteral("/Reports/Customers/Contacts.fr3");
    // Paths are compared in canonical form, so a different spelling of the same file still
    // matches.
    QCOMPARE(QFileInfo(r.out.trimmed()).canonicalFilePath(), QFileInfo(view).canonicalFilePath());
    Report made;
    QVERIFY(made.load(view));
    // The title is the report name plus " Report": Contacts gives "Contacts Report".
    QCOMPARE(made.reportName(), QStringLiteral("Contacts Report"));
    QVERIFY(def.load(m_base + QStringLiteral("/Reports/Customers/Contacts.rpt")));
    QCOMPARE(def.viewName(), QStringLiteral("Customers\\Contacts.fr3"));
    // and a second run refuses to replace it
    QCOMPARE(zemvreport(base() << QStringLiteral("new-view") << QStringLiteral("Customers\\Contacts")).code, 6);
}

ZEMV_TEST_MAIN(TestNewView)
#include "tst_newview.moc"
