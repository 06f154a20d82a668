/*
 * Checks that a saved report and a direct render print the same CSV for one SQLite table, whatever
 * the declared type of its column V. Each row of sameOutput_data gives a declared type and a few
 * SQL literals. sameOutput builds table T from them in a fresh base folder, then writes an ini, a
 * report definition and the layout. It then runs zemvreport twice: once through the alias and the
 * saved report, once with render, --sqlite and an explicit dataset query. The two output files
 * must match line for line and as text.
 */
#include "dbtest.h"
#include "programrun.h"
#include "zemvtest.h"

#include "data/dsn.h"

#include <QDir>

// render --sqlite reads a database file straight; a saved report reads the
// same file through its alias. Both must print a column the same way: the
// same layout over the same table gives the same CSV, whatever the
// column's declared type.
class TestRenderParity : public QObject
{
    Q_OBJECT
private slots:
    void sameOutput_data();
    void sameOutput();

private:
    // Runs the program at the build-time ZEMVREPORT_PATH with the given arguments, passing the
    // limit 120000 to runProgram; the caller reads the exit code and error text from the returned
    // ProgramRun.
    ZemvTest::ProgramRun zemvreport(const QStringList &args)
    {
        return ZemvTest::runProgram(QStringLiteral(ZEMVREPORT_PATH), args, 120000);
    }
};

namespace {

// One data band over T, one text per column, with the value alone and with
// a format the type decides.
const char layoutXml[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" PaperSize="9">
    <TfrxMasterData Name="MasterData1" Left="0" Top="0" Width="700" Height="18" DataSetName="T">
      <TfrxMemoView Name="MN" Left="0" Top="0" Width="60" Height="16" Text="[T.&#34;N&#34;]"/>
      <TfrxMemoView Name="MV" Left="70" Top="0" Width="300" Height="16" Text="[T.&#34;V&#34;]"/>
      <TfrxMemoView Name="ML" Left="380" Top="0" Width="200" Height="16" Text="[Length(&#60;T.&#34;V&#34;&#62;)]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

} // namespace

// Each literal is pasted into the SQL as it stands, so strings carry their own quotes and doubled
// quotes, as in 'O''Neil & Sons'. NULL and '' test a missing value against an empty one. The DATE
// and DATETIME rows mix in values that do not fit the declared type, such as a time in a DATE
// column or a bare date in a DATETIME column.
void TestRenderParity::sameOutput_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QStringList>("literals");

    QTest::newRow("VARCHAR with a length") << "VARCHAR(40)" << QStringList{"'O''Neil & Sons'", "NULL", "''"};
    QTest::newRow("bare VARCHAR") << "VARCHAR" << QStringList{"'Open'", "'a, b'"};
    QTest::newRow("TEXT") << "TEXT" << QStringList{"'first line'", "NULL"};
    QTest::newRow("NUMERIC with a scale") << "NUMERIC(10,2)" << QStringList{"1234.5", "0", "-7.25"};
    QTest::newRow("bare NUMERIC") << "NUMERIC" << QStringList{"7", "2.5"};
    QTest::newRow("DATE") << "DATE" << QStringList{"'2026-01-05'", "'2026-12-31 08:30:00'", "NULL"};
    QTest::newRow("DATETIME") << "DATETIME" << QStringList{"'2026-01-05 08:30:00'", "'2026-06-30'"};
    QTest::newRow("DATETIME without seconds") << "DATETIME" << QStringList{"'2026-01-05 08:30'", "'2026-01-05T17:45:10.250'"};
    QTest::newRow("TIME") << "TIME" << QStringList{"'08:30'", "'23:59:59'"};
    QTest::newRow("BOOLEAN") << "BOOLEAN" << QStringList{"1", "0", "NULL"};
}

// The first run goes through the report machinery and the second through render. Any difference
// between them in how a type is formatted shows up as a CSV mismatch.
void TestRenderParity::sameOutput()
{
    QFETCH(QString, declared);
    QFETCH(QStringList, literals);

    const QString base = ZemvTest::makeTempFolder();
    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(QStringLiteral("sqlite"));
    QString error;
    {
        // The DSN lives only inside this block, so it is destroyed before either zemvreport run
        // touches the database file.
        std::unique_ptr<Zemv::DSN> dsn = ZemvDbTest::freshDsn(db, base, Zemv::TableList(), &error);
        QVERIFY2(dsn, qPrintable(error));
        QStringList statements{QStringLiteral("CREATE TABLE T (N INTEGER, V %1)").arg(declared)};
        // Rows are numbered from 1 in literal order; three literals give N = 1, 2, 3. The report
        // orders by T.N and the render by N, so both list rows the same way.
        for (int i = 0; i < literals.size(); ++i)
            statements << QStringLiteral("INSERT INTO T VALUES (%1, %2)").arg(i + 1).arg(literals.at(i));
        QVERIFY2(ZemvDbTest::execAll(*dsn, statements, &error), qPrintable(error));
    }
    // T is the first and only entry under [Tables], which is why the report's TableNumber=0
    // selects it.
    QVERIFY(ZemvTest::writeFile(base + QStringLiteral("/Zemvora.ini"), "[Tables]\nT=N\n"));
    // Order=T.N matches the ORDER BY N of the render's dataset, and ReportName points the saved
    // report at the same Parity.fr3 layout that render is given.
    QVERIFY(ZemvTest::writeFile(base + QStringLiteral("/Reports/Parity.rpt"),
                                "[Search]\nTableNumber=0\nOrder=T.N\n\n[View]\nReportName=Parity.fr3\n"));
    QVERIFY(ZemvTest::writeFile(base + QStringLiteral("/Reports/Parity.fr3"), layoutXml));

    const QString saved = base + QStringLiteral("/saved.csv");
    // The report is found by name through the alias ZemvTest under --base, and its output goes to
    // saved.csv.
    const ZemvTest::ProgramRun run = zemvreport({QStringLiteral("--base"), base, QStringLiteral("--alias"),
                                                 QStringLiteral("ZemvTest"), QStringLiteral("run"),
                                                 QStringLiteral("Parity"), QStringLiteral("-o"), saved});
    QVERIFY2(run.code == 0, qPrintable(run.err));

    const QString rendered = base + QStringLiteral("/rendered.csv");
    // aliasEntry supplies the database path that render opens directly. The dataset name T must
    // match the DataSetName of the layout's data band.
    const ZemvTest::ProgramRun render = zemvreport(
        {QStringLiteral("render"), base + QStringLiteral("/Reports/Parity.fr3"), QStringLiteral("--sqlite"),
         ZemvDbTest::aliasEntry(db, base).database, QStringLiteral("--dataset"),
         QStringLiteral("T=SELECT * FROM T ORDER BY N"), QStringLiteral("-o"), rendered});
    QVERIFY2(render.code == 0, qPrintable(render.err));

    const QByteArray fromReport = ZemvTest::readFile(saved);
    const QByteArray fromRender = ZemvTest::readFile(rendered);
    // Without this check, two empty outputs would pass the comparisons below.
    QVERIFY(!fromReport.isEmpty());
    // Comparing line counts first gives a plainer failure when a row is missing or doubled, before
    // the full text comparison.
    QCOMPARE(fromRender.split('\n').size(), fromReport.split('\n').size());
    QCOMPARE(QString::fromUtf8(fromRender), QString::fromUtf8(fromReport));
}

ZEMV_TEST_MAIN(TestRenderParity)
#include "tst_renderparity.moc"
