// No export replaces a file the session works from, and none writes into a
// special file: every format through each way out (the unattended run
// behind zemvreport run and Zemv_RunReportToFile, and zemvreport's run and
// render commands) against the database in use, the report's definition and
// layout, the settings and alias files, the message table, the mail account
// file, a link to the database, a FIFO, a device and a folder. Each is
// refused with the reason and left byte for byte (or kind for kind) as it was.

#include "programrun.h"
#include "client/reportdefinition.h"
#include "client/reportrunner.h"
#include "core/session.h"
#include "data/dsn.h"
#include "data/tablelist.h"
#include "report/export/exportregistry.h"
#include "demobase.h"
#include "zemvtest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Zemv;

namespace {

const char layout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ReportOptions.Name="Daily">
  <TfrxReportPage Name="Page1" PaperSize="1" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Left="0" Top="0" Width="700" Height="18" DataSetName="Sched">
      <TfrxMemoView Name="MItem" Left="0" Top="0" Width="60" Height="16" Text="[Sched.&#34;ItemID&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// What a target is, to compare before and after: its bytes for a file (a
// FIFO is never read), else its kind.
QByteArray state(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "absent";
    if (S_ISLNK(st.st_mode))
        return "link to " + QFile::encodeName(QFileInfo(path).symLinkTarget()) + ": " + state(QFileInfo(path).symLinkTarget());
    if (S_ISREG(st.st_mode))
        return "file " + ZemvTest::readFile(path);
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISDIR(st.st_mode))
        return "folder " + QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u',').toUtf8();
    if (S_ISCHR(st.st_mode))
        return "device";
    return "other";
}

// The reason names what is wrong with the target.
bool refusal(const QString &error)
{
    return error.contains(QLatin1String("Cannot write")) || error.contains(QLatin1String("is a folder, not a file"));
}

bool isImage(const QString &format)
{
    return format.compare(QLatin1String("PNG"), Qt::CaseInsensitive) == 0
           || format.compare(QLatin1String("JPEG"), Qt::CaseInsensitive) == 0;
}

} // namespace

class TestProtectedTargets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void unattendedRun_data();
    void unattendedRun();
    void zemvreportRun_data();
    void zemvreportRun();
    void zemvreportRender_data();
    void zemvreportRender();

private:
    // Every target by name, as paths; the same for all entry points.
    void addTargetRows(bool everyFormat);
    // The path an export of `format` to `output` writes first: the file itself,
    // or the first page image beside it.
    static QString firstWritten(const QString &output, const QString &format);
    // A link named as `format`'s output to `target` (the only way to aim a
    // format at a file whose name has another extension); the output name.
    QString aimAt(const QString &target, const QString &format, const QString &suffix);

    QString m_base;
    QString m_links;
    QMap<QString, QString> m_targets;
    std::unique_ptr<DSN> m_dsn;
    int m_linkCount = 0;
};

void TestProtectedTargets::initTestCase()
{
    ZemvTest::DemoBase demo;
    ZEMV_SET_UP_DEMO(demo);
    m_base = demo.base;
    m_dsn = std::move(demo.dsn);
    const TableList &tables = demo.tables;
    const QString tmp = ZemvTest::makeTempFolder();
    m_links = tmp + QStringLiteral("/links");
    QVERIFY(QDir().mkpath(m_links));
    const QString reports = m_base + QStringLiteral("/Reports");
    ReportDefinition daily(tables);
    daily.setTableNumber(tables.tableNumber(QStringLiteral("Sched")));
    daily.setViewName(QStringLiteral("Sched\\Daily.fr3"));
    QVERIFY(QDir().mkpath(reports + QStringLiteral("/Sched")));
    QVERIFY(daily.save(reports + QStringLiteral("/Sched/Daily.rpt")));
    QVERIFY(ZemvTest::writeFile(reports + QStringLiteral("/Sched/Daily.fr3"), layout));
    QVERIFY(ZemvTest::writeFile(m_base + QStringLiteral("/ZemvMail.ini"), "[Account]\nHost=127.0.0.1\n"));
    QVERIFY(QFile::exists(m_base + QStringLiteral("/ResourceTbl.txt")));

    m_targets = {
        {QStringLiteral("database"), m_base + QStringLiteral("/zemvdemo.db")},
        {QStringLiteral("definition"), reports + QStringLiteral("/Sched/Daily.rpt")},
        {QStringLiteral("layout"), reports + QStringLiteral("/Sched/Daily.fr3")},
        {QStringLiteral("settings"), m_base + QStringLiteral("/Zemvora.ini")},
        {QStringLiteral("aliases"), m_base + QStringLiteral("/Aliases.ini")},
        {QStringLiteral("message table"), m_base + QStringLiteral("/ResourceTbl.txt")},
        {QStringLiteral("mail account"), m_base + QStringLiteral("/ZemvMail.ini")},
        {QStringLiteral("FIFO"), tmp + QStringLiteral("/fifo")},
        {QStringLiteral("device"), QStringLiteral("/dev/null")},
        {QStringLiteral("folder"), tmp + QStringLiteral("/folder")},
    };
    QVERIFY(::mkfifo(QFile::encodeName(m_targets.value(QStringLiteral("FIFO"))).constData(), 0600) == 0);
    QVERIFY(QDir().mkpath(m_targets.value(QStringLiteral("folder"))));

#ifdef ZEMVREPORT_PATH
    // The engine's start-up fills its message table into the database once:
    // that write comes before any target is looked at.
    const ZemvTest::ProgramRun list = ZemvTest::runProgram(
        QStringLiteral(ZEMVREPORT_PATH),
        {QStringLiteral("--base"), m_base, QStringLiteral("--alias"), QStringLiteral("ZemvDemo"), QStringLiteral("list")},
        120000);
    QVERIFY2(list.code == 0, qPrintable(list.err));
#endif
}

void TestProtectedTargets::cleanupTestCase()
{
    m_dsn.reset();
}

void TestProtectedTargets::addTargetRows(bool everyFormat)
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target");
    const QStringList formats = everyFormat ? ExportRegistry::formatNames() : QStringList{QStringLiteral("PDF")};
    const QStringList names{QStringLiteral("database"), QStringLiteral("definition"), QStringLiteral("layout"),
                            QStringLiteral("settings"), QStringLiteral("aliases"), QStringLiteral("message table"),
                            QStringLiteral("mail account"), QStringLiteral("FIFO"), QStringLiteral("device"),
                            QStringLiteral("folder")};
    for (const QString &format : formats)
        for (const QString &name : names)
            QTest::newRow(qPrintable(format + QStringLiteral(" into the ") + name)) << format << name;
}

QString TestProtectedTargets::firstWritten(const QString &output, const QString &format)
{
    if (!isImage(format))
        return output;
    const QFileInfo info(output);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("-1.") + info.suffix();
}

QString TestProtectedTargets::aimAt(const QString &target, const QString &format, const QString &suffix)
{
    const QString output = QStringLiteral("%1/out%2.%3").arg(m_links).arg(++m_linkCount).arg(suffix);
    QFile::link(target, firstWritten(output, format));
    return output;
}

void TestProtectedTargets::unattendedRun_data()
{
    addTargetRows(true);
}

// The run behind Zemv_RunReportToFile and zemvreport run, for each format;
// straight at the target, and through a link named as the format's file.
void TestProtectedTargets::unattendedRun()
{
    QFETCH(QString, format);
    QFETCH(QString, target);
    const QString path = m_targets.value(target);
    const QByteArray before = state(path);
    const QString suffix = ExportRegistry::create(format)->fileExtension();
    QStringList outputs{aimAt(path, format, suffix)};
    if (!isImage(format))
        outputs.prepend(path);
    for (const QString &output : outputs) {
        ReportRunner runner(m_dsn->session());
        const ReportRunner::RunOutcome outcome = runner.run(QStringLiteral("Sched\\Daily"), QString(), format, output);
        QVERIFY2(outcome == ReportRunner::OutputFailed, qPrintable(output + QStringLiteral(": ") + runner.errorString()));
        QVERIFY2(refusal(runner.errorString()), qPrintable(runner.errorString()));
        QCOMPARE(state(path), before);
    }
}

void TestProtectedTargets::zemvreportRun_data()
{
    addTargetRows(true);
}

void TestProtectedTargets::zemvreportRun()
{
#ifndef ZEMVREPORT_PATH
    QSKIP("zemvreport is not built");
#else
    QFETCH(QString, format);
    QFETCH(QString, target);
    if (isImage(format))
        QSKIP("page images never write the target itself: the unattended run aims at the first page");
    const QString path = m_targets.value(target);
    const QByteArray before = state(path);
    const ZemvTest::ProgramRun r =
        ZemvTest::runProgram(QStringLiteral(ZEMVREPORT_PATH),
                             {QStringLiteral("--base"), m_base, QStringLiteral("--alias"), QStringLiteral("ZemvDemo"),
                              QStringLiteral("run"), QStringLiteral("Sched\\Daily"), QStringLiteral("-o"), path,
                              QStringLiteral("--format"), format},
                             120000);
    QVERIFY2(r.code != 0 && r.code != -1, qPrintable(QString::number(r.code) + u' ' + r.err));
    QVERIFY2(refusal(r.err), qPrintable(r.err));
    QCOMPARE(state(path), before);
#endif
}

void TestProtectedTargets::zemvreportRender_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("target");
    for (const char *suffix : {"pdf", "png", "html", "csv", "txt", "rtf", "xml"})
        for (const char *name : {"database", "layout", "FIFO", "device", "folder"})
            QTest::newRow(qPrintable(QStringLiteral("%1 into the %2").arg(QLatin1String(suffix), QLatin1String(name))))
                << QString::fromLatin1(suffix) << QString::fromLatin1(name);
}

// render reads a layout and a database of its own: neither is an output,
// whatever the output's name.
void TestProtectedTargets::zemvreportRender()
{
#ifndef ZEMVREPORT_PATH
    QSKIP("zemvreport is not built");
#else
    QFETCH(QString, suffix);
    QFETCH(QString, target);
    const QString path = m_targets.value(target);
    const QByteArray before = state(path);
    const QString format = suffix == QLatin1String("png") ? QStringLiteral("PNG") : QString();
    const QString output = aimAt(path, format, suffix);
    const ZemvTest::ProgramRun r = ZemvTest::runProgram(
        QStringLiteral(ZEMVREPORT_PATH),
        {QStringLiteral("render"), m_targets.value(QStringLiteral("layout")), QStringLiteral("--sqlite"),
         m_targets.value(QStringLiteral("database")), QStringLiteral("-o"), output},
        120000);
    QVERIFY2(r.code != 0 && r.code != -1, qPrintable(QString::number(r.code) + u' ' + r.err));
    QVERIFY2(refusal(r.err), qPrintable(r.err));
    QCOMPARE(state(path), before);
#endif
}

ZEMV_TEST_MAIN(TestProtectedTargets)
#include "tst_protectedtargets.moc"
