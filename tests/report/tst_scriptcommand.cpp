// Layout scripts through zemvreport render: a script's total against the
// database's own sum, dialog values from the layout and from --dialog,
// --no-scripts, and every kind of script error failing the run with exit
// code 5, the reason on stderr and no output file.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace Zemv;

namespace {

// Path that the file-write row's script tries to save to; render checks after every row, in both
// formats, that no file exists there.
const char *const leakFile = "/tmp/zemv-script-command-leak.txt";

// Sched(ItemID, Hours) with 40 rows whose hours are not round numbers.
QString makeDatabase(const QString &dir)
{
    // The database lives in the test's temporary folder, so the runs of every row read the same 40
    // rows.
    const QString path = dir + QStringLiteral("/sched.db");
    {
        // A named connection ("make") keeps this setup apart from the "sum" connection; the inner
        // scope destroys db and the query before removeDatabase, which Qt otherwise reports as a
        // connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(path);
        // An empty path signals failure, and initTestCase stops on it.
        if (!db.open())
            return {};
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE Sched (ItemID INTEGER, Hours REAL)"));
        // Hours are i * 0.75 + (i % 3) * 0.1, for example 0.85 for i = 1 and 2.25 for i = 3, so
        // the total has cents that the script and SQLite must round alike.
        for (int i = 1; i <= 40; ++i)
            q.exec(QStringLiteral("INSERT INTO Sched VALUES (%1, %2)").arg(i).arg(i * 0.75 + (i % 3) * 0.1));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    return path;
}

// The expected total comes from SQLite itself, formatted by printf('%.2f') to match the script's
// FormatFloat('0.00', Sum).
QString sqlSum(const QString &path)
{
    QString sum;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sum"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(QStringLiteral("SELECT printf('%.2f', SUM(Hours)) FROM Sched"), db);
        if (q.next())
            sum = q.value(0).toString();
        db.close();
    }
    // As in makeDatabase, the connection is removed only after the scope has closed its handles.
    QSqlDatabase::removeDatabase(QStringLiteral("sum"));
    return sum;
}

// The layout: rows of Sched, a footer Total, a dialog page with CityEdit
// ("Paris"), the script and its handlers ("Object.Event=Procedure").
QString writeLayout(const QString &path, const QString &script, const QStringList &bindings)
{
    // Builds the layout as a Report model and saves it, returning the path, or an empty string if
    // a binding names no component or the save fails.
    Report r;
    r.setName(QStringLiteral("Scripted"));
    ReportPage *page = ReportTest::addPage(r);
    page->setName(QStringLiteral("Page1"));
    // The master band is bound to Sched, so the Add handler bound to its OnAfterData sees each
    // row's Hours.
    Band *master = ReportTest::addBand(page, BandKind::MasterData, 100, 20, QStringLiteral("MasterData1"));
    master->setDataSetName(QStringLiteral("Sched"));
    r.addLayoutDataSet(QStringLiteral("Sched"));
    ReportTest::addText(master, QStringLiteral("[Sched.\"ItemID\"]"), 0, 0, 100, 20, QStringLiteral("Item"));
    Band *footer = ReportTest::addBand(page, BandKind::Footer, 200, 30, QStringLiteral("Footer1"));
    // Total has no text of its own; "Total <sum>" can only appear if the Foot handler ran on
    // Footer1.OnBeforePrint after the rows.
    ReportTest::addText(footer, QString(), 0, 0, 300, 20, QStringLiteral("Total"));
    // The expression reads the dialog control, so the output shows its designed value, Paris, or
    // the one given by --dialog.
    ReportTest::addText(footer, QStringLiteral("City [CityEdit.Text]"), 300, 0, 300, 20, QStringLiteral("City"));
    // The dialog page and its edit control are foreign components, known only by their class names
    // and foreign attributes.
    auto *dialog = r.insertChild(new ReportComponent(ObjectKind::Foreign, QStringLiteral("TfrxDialogPage")));
    dialog->setName(QStringLiteral("DialogPage1"));
    auto *edit = dialog->insertChild(new ReportComponent(ObjectKind::Foreign, QStringLiteral("TfrxEditControl")));
    edit->setName(QStringLiteral("CityEdit"));
    edit->setForeignAttribute(QStringLiteral("Text"), QStringLiteral("Paris"));
    // The script and its language are stored as report-level foreign attributes.
    r.setForeignAttribute(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
    r.setForeignAttribute(QStringLiteral("ScriptText.Text"), script);
    // A binding such as "Footer1.OnBeforePrint=Foot" gives component Footer1, attribute
    // OnBeforePrint and value Foot; section(..., 1) keeps everything after the first separator.
    for (const QString &b : bindings) {
        const QString target = b.section(QLatin1Char('='), 0, 0);
        ReportComponent *c = r.findComponent(target.section(QLatin1Char('.'), 0, 0));
        // An unknown component name makes the whole layout fail, and render stops on the empty
        // path.
        if (!c)
            return {};
        c->setForeignAttribute(target.section(QLatin1Char('.'), 1), b.section(QLatin1Char('='), 1));
    }
    return r.save(path) ? path : QString();
}

// Main block sets Sum to 0; Add adds the current row's Hours, and Foot writes the total with two
// decimals into Total.
const char *const totalScript =
    "var Sum: Double;\n"
    "procedure Add(Sender: TfrxComponent);\nbegin\n  Sum := Sum + <Sched.\"Hours\">;\nend;\n"
    "procedure Foot(Sender: TfrxComponent);\nbegin\n  Total.Text := 'Total ' + FormatFloat('0.00', Sum);\nend;\n"
    "begin\n  Sum := 0;\nend.";

} // namespace

class TestScriptCommand : public QObject
{
    Q_OBJECT

private slots:
    // Without ZEMVREPORT_BIN, the path of the built tool, every row is skipped, and render's body
    // compiles away too.
    void initTestCase()
    {
#ifndef ZEMVREPORT_BIN
        QSKIP("zemvreport is not built");
#endif
        m_dir = ZemvTest::makeTempFolder();
        m_db = makeDatabase(m_dir);
        QVERIFY(!m_db.isEmpty());
    }

    // Each row gives the script, its event bindings, extra command-line options, the expected exit
    // code, and texts that must appear in the txt output and on stderr.
    void render_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("bindings");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("inOutput"); // "SUM" stands for the database's sum
        QTest::addColumn<QStringList>("inStderr");

        // These two bindings connect the per-row sum and the footer print to totalScript.
        const QStringList totals{"MasterData1.OnAfterData=Add", "Footer1.OnBeforePrint=Foot"};
        QTest::newRow("summary in the script equals the SQL sum")
            << totalScript << totals << QStringList{} << 0 << QStringList{"Total SUM"} << QStringList{};
        QTest::newRow("dialog control with its designed value")
            << totalScript << totals << QStringList{} << 0 << QStringList{"City Paris"} << QStringList{};
        QTest::newRow("dialog control given on the command line")
            << totalScript << totals << QStringList{"--dialog", "CityEdit=Rome"} << 0 << QStringList{"City Rome"} << QStringList{};
        // A --dialog value for an unknown control is exit code 3, apart from the 5 of script
        // errors, and also leaves no output file.
        QTest::newRow("dialog value for no control fails before printing")
            << totalScript << totals << QStringList{"--dialog", "Nowhere=1"} << 3 << QStringList{}
            << QStringList{"Nowhere is not a control of a dialog page"};
        // With scripts off, the report still prints and the dialog's designed value still fills
        // City; Total stays empty, so only City is checked.
        QTest::newRow("scripts turned off print with the warning")
            << totalScript << totals << QStringList{"--no-scripts"} << 0 << QStringList{"City Paris"}
            << QStringList{"warning: Scripted: its script (PascalScript", "is not run"};
        // The main block alone runs ShowMessage, so no bindings are needed; the message goes to
        // stderr as a warning and the run succeeds.
        QTest::newRow("ShowMessage becomes a warning")
            << "begin ShowMessage('Totals are estimates'); end." << QStringList{} << QStringList{} << 0 << QStringList{}
            << QStringList{"warning: Scripted: script message: Totals are estimates"};
        QTest::newRow("syntax error with its line")
            << "var Sum: Double;\nbegin\n  Sum := 1\n  Sum := 2;\nend." << QStringList{} << QStringList{} << 5 << QStringList{}
            << QStringList{"Script line 4, column 3"};
        // n is a local that starts at 0, so the division fails inside the handler; the error names
        // the procedure, its line and the event binding.
        QTest::newRow("division by zero names the procedure")
            << "procedure Foot(Sender: TfrxComponent);\nvar n: Integer;\nbegin\n  Total.Text := IntToStr(100 div n);\nend;\nbegin end."
            << QStringList{"Footer1.OnBeforePrint=Foot"} << QStringList{} << 5 << QStringList{}
            << QStringList{"procedure Foot, line 4", "Footer1.OnBeforePrint", "division by zero"};
        QTest::newRow("unknown property names the procedure")
            << "procedure Foot(Sender: TfrxComponent);\nbegin\n  Total.Blink := True;\nend;\nbegin end."
            << QStringList{"Footer1.OnBeforePrint=Foot"} << QStringList{} << 5 << QStringList{}
            << QStringList{"procedure Foot, line 3", "Blink"};
        // i mod 7 + 1 always lies between 1 and 7, so i >= 0 never becomes false and only the
        // interpreter's limit ends the run.
        QTest::newRow("endless loop is stopped")
            << "procedure Add(Sender: TfrxComponent);\nvar i: Integer;\nbegin\n  i := 0;\n  while i >= 0 do i := i mod 7 + 1;\nend;\nbegin end."
            << QStringList{"MasterData1.OnAfterData=Add"} << QStringList{} << 5 << QStringList{}
            << QStringList{"procedure Add, line 5", "runs too long"};
        QTest::newRow("file write is refused")
            << QStringLiteral("procedure Foot(Sender: TfrxComponent);\nvar L: TStringList;\nbegin\n  L := TStringList.Create;\n"
                              "  L.Text := Total.Text;\n  L.SaveToFile('%1');\nend;\nbegin end.").arg(QLatin1String(leakFile))
            << QStringList{"Footer1.OnBeforePrint=Foot"} << QStringList{} << 5 << QStringList{}
            << QStringList{"procedure Foot, line 6", "SaveToFile is not available"};
    }

    void render()
    {
#ifdef ZEMVREPORT_BIN
        QFETCH(QString, script);
        QFETCH(QStringList, bindings);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QStringList, inOutput);
        QFETCH(QStringList, inStderr);
        // The same layout path is rewritten for each row.
        const QString layout = writeLayout(m_dir + QStringLiteral("/layout.fr3"), script, bindings);
        QVERIFY(!layout.isEmpty());
        // Each row runs twice, to txt and to pdf, so both outputs must keep the exit code and the
        // no-file-on-error rule; only txt is searched for text.
        for (const QString &format : {QStringLiteral("txt"), QStringLiteral("pdf")}) {
            const QString output = m_dir + QStringLiteral("/out.") + format;
            // A file left by an earlier row would make the existence check below pass wrongly.
            QFile::remove(output);
            QProcess p;
            // The command is: render <layout> --sqlite <db> -o <output>, followed by the row's
            // options.
            p.start(QStringLiteral(ZEMVREPORT_BIN), QStringList{QStringLiteral("render"), layout, QStringLiteral("--sqlite"), m_db,
                                                                QStringLiteral("-o"), output} + options);
            // Waits up to 120 seconds; a script loop that is never stopped would fail here instead
            // of hanging the test.
            QVERIFY(p.waitForFinished(120000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(p.exitCode() == exitCode, qPrintable(QStringLiteral("%1: exit %2\n%3").arg(format).arg(p.exitCode()).arg(err)));
            for (const QString &part : inStderr)
                QVERIFY2(err.contains(part), qPrintable(err));
            // The output exists exactly when the run succeeds, so a failing script must not leave
            // a partial file.
            QCOMPARE(QFile::exists(output), exitCode == 0);
            if (format == QLatin1String("txt"))
                for (QString part : inOutput) {
                    // "Total SUM" becomes "Total " followed by SQLite's two-decimal sum.
                    part.replace(QLatin1String("SUM"), sqlSum(m_db));
                    const QString text = QString::fromUtf8(ZemvTest::readFile(output));
                    QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in\n") + text));
                }
        }
        // Checked after both formats, so the script's SaveToFile call wrote nothing in either run.
        QVERIFY(!QFile::exists(QLatin1String(leakFile)));
#endif
    }

private:
    // Temporary folder shared by all rows; it holds the database, the layout and the outputs.
    QString m_dir;
    // Path of the database built once in initTestCase.
    QString m_db;
};

ZEMV_TEST_MAIN(TestScriptCommand)
#include "tst_scriptcommand.moc"
