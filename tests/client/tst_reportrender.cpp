// What the report window supplies to layouts (the ZemvParam variables, the
// company logo), where views are found, and how exports are named.

#include "client/clientreportevents.h"
#include "client/exportnaming.h"
#include "client/reportrender.h"

#include "query/sqlinfo.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "zemvtest.h"

#include <QDir>
#include <QImage>

using namespace Zemv;

namespace {

// Wraps the given objects in a title band on a single page, so a test can find them on page 0 of
// the prepared report.
QByteArray layout(const QString &titleObjects)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1" PaperSize="1">
<TfrxReportTitle Name="Title1" Left="0" Top="0" Width="700" Height="60">%1</TfrxReportTitle>
</TfrxReportPage></TfrxReport>)")
        .arg(titleObjects)
        .toUtf8();
}

// The prepared object of that name on the first page.
int objectIndex(const PreparedReport &prepared, const QString &name)
{
    // A linear search of page 0 that returns the first object with the exact name, or -1 when none
    // has it.
    const PreparedPage &page = prepared.page(0);
    for (int i = 0; i < page.objectCount(); ++i)
        if (page.object(i).name() == name)
            return i;
    return -1;
}

} // namespace

class TestReportRender : public QObject
{
    Q_OBJECT

private slots:
    void parameterIndex_data();
    void parameterIndex();
    void parameterVariables();
    void companyLogo_data();
    void companyLogo();
    void viewPath_data();
    void viewPath();
    void exportFileName_data();
    void exportFileName();
    void exportsFolderCreated();
};

// Only the prefix ZemvParam, in any letter case, followed by decimal digits alone gives an index;
// anything else gives -1.
void TestReportRender::parameterIndex_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("first parameter") << QStringLiteral("ZemvParam0") << 0;
    QTest::newRow("two digits") << QStringLiteral("ZemvParam12") << 12;
    QTest::newRow("any letter case") << QStringLiteral("zemvparam3") << 3;
    QTest::newRow("no number") << QStringLiteral("ZemvParam") << -1;
    QTest::newRow("not a decimal number") << QStringLiteral("ZemvParamX") << -1;
    QTest::newRow("sign is no digit") << QStringLiteral("ZemvParam-1") << -1;
    QTest::newRow("another variable") << QStringLiteral("Customer") << -1;
}

void TestReportRender::parameterIndex()
{
    QFETCH(QString, name);
    QTEST(ClientReportEvents::parameterIndex(name), "index");
}

void TestReportRender::parameterVariables()
{
    SQLInfo sql;
    // The parameters are numbered in the order they appear in the statement, so :Status is 0 and
    // :MinHours is 1, which ZemvParam0 and ZemvParam1 then print.
    QVERIFY(sql.getParams(QStringLiteral("select * from Sched where Status = :Status and Hours >= :MinHours"), false));
    sql.param(0).value = QStringLiteral("Open");
    sql.param(1).value = QStringLiteral("2.5");
    ReportRender render;
    render.setSqlInfo(&sql);
    QVERIFY(render.report().loadFromData(layout(QStringLiteral(
        R"(<TfrxMemoView Name="P" Left="0" Top="0" Width="600" Height="20" Text="[ZemvParam0]/[ZemvParam1]/[ZemvParam5]/"/>)"))));
    PreparedReport prepared;
    ZEMV_VERIFY_OK(render.prepare(&prepared));
    const int i = objectIndex(prepared, QStringLiteral("P"));
    QVERIFY(i >= 0);
    // a number that is no parameter position prints empty
    QCOMPARE(prepared.page(0).object(i).text(), QStringLiteral("Open/2.5//"));
}

// A logo file replaces only the picture of the object named CompanyLogo, at the image's own 40 by
// 20 size rather than the object's 80 by 40 frame.
void TestReportRender::companyLogo_data()
{
    QTest::addColumn<bool>("logoFile");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QSize>("pictureSize"); // empty: no picture
    QTest::newRow("CompanyLogo.jpg in the base folder") << true << QStringLiteral("CompanyLogo") << QSize(40, 20);
    QTest::newRow("no logo file: the layout's picture stays") << false << QStringLiteral("CompanyLogo") << QSize();
    QTest::newRow("other picture objects are left alone") << true << QStringLiteral("Picture1") << QSize();
}

void TestReportRender::companyLogo()
{
    QFETCH(bool, logoFile);
    QFETCH(QString, objectName);
    QFETCH(QSize, pictureSize);
    const QString base = ZemvTest::makeTempFolder();
    if (logoFile) {
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(base + QStringLiteral("/CompanyLogo.jpg"), "JPG"));
    }
    ReportRender render;
    render.setBaseFolder(base);
    QVERIFY(render.report().loadFromData(layout(QStringLiteral(
        R"(<TfrxPictureView Name="%1" Left="0" Top="0" Width="80" Height="40"/>)").arg(objectName))));
    PreparedReport prepared;
    QVERIFY(render.prepare(&prepared));
    const int i = objectIndex(prepared, objectName);
    QVERIFY(i >= 0);
    const QImage picture = prepared.page(0).object(i).picture();
    QCOMPARE(picture.isNull() ? QSize() : picture.size(), pictureSize);
    // logoLoaded follows the object's name alone: it is true in the row with no logo file as well.
    QCOMPARE(render.events().logoLoaded(), objectName == QLatin1String("CompanyLogo"));
}

// Backslashes become slashes and a leading backslash is dropped before the name is joined to the
// reports folder. A name that leaves the folder, or an empty name, is refused.
void TestReportRender::viewPath_data()
{
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<QString>("relative"); // empty: refused
    QTest::newRow("default name in a folder") << QStringLiteral("Sched\\Daily.fr3") << QStringLiteral("Sched/Daily.fr3");
    QTest::newRow("chosen name with a leading backslash") << QStringLiteral("\\Shared\\Weekly.fr3")
                                                          << QStringLiteral("Shared/Weekly.fr3");
    QTest::newRow("leaving the reports folder") << QStringLiteral("..\\..\\etc\\passwd") << QString();
    QTest::newRow("no view") << QString() << QString();
}

void TestReportRender::viewPath()
{
    QFETCH(QString, viewName);
    QFETCH(QString, relative);
    const QString reports = ZemvTest::makeTempFolder();
    ReportRender render;
    render.setReportsFolder(reports);
    const Result<QString> path = render.viewPath(viewName);
    if (relative.isEmpty()) {
        QVERIFY(!path.ok());
        QVERIFY(!path.errorString().isEmpty());
        // A refused name also makes loadView fail, so no file outside the reports folder is read.
        QVERIFY(!render.loadView(viewName));
    } else {
        QVERIFY(path.ok());
        QCOMPARE(path.value(), QDir(reports).filePath(relative));
    }
}

// The .fr3 extension is replaced by the format name in its given case, and a name with no
// extension gets the format appended. The filter and the failure message reuse that same case.
void TestReportRender::exportFileName_data()
{
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("default view name") << QStringLiteral("Sched\\Daily.fr3") << QStringLiteral("PDF")
                                       << QStringLiteral("Sched\\Daily.PDF");
    QTest::newRow("chosen view name") << QStringLiteral("\\Shared\\Weekly.fr3") << QStringLiteral("Txt")
                                      << QStringLiteral("\\Shared\\Weekly.Txt");
    QTest::newRow("dot only in a folder name") << QStringLiteral("v1.2\\Daily") << QStringLiteral("CSV")
                                               << QStringLiteral("v1.2\\Daily.CSV");
}

void TestReportRender::exportFileName()
{
    QFETCH(QString, viewName);
    QFETCH(QString, format);
    QTEST(ExportNaming::fileName(viewName, format), "fileName");
    QCOMPARE(ExportNaming::saveFilter(format), QStringLiteral("*.") + format);
    QCOMPARE(ExportNaming::failedMessage(format), format + QStringLiteral(" Export failed."));
}

// ensureExportsFolder creates the missing parent folders as well, here three levels deep, before
// the Exports folder itself. The format names come back in a fixed order.
void TestReportRender::exportsFolderCreated()
{
    const QString base = ZemvTest::makeTempFolder() + QStringLiteral("/not/yet/there");
    QVERIFY(ExportNaming::ensureExportsFolder(base));
    QVERIFY(QFileInfo(base + QStringLiteral("/Exports")).isDir());
    QCOMPARE(ExportNaming::formatNames(), (QStringList{QStringLiteral("PDF"), QStringLiteral("HTML"), QStringLiteral("CSV"),
                                                      QStringLiteral("Txt"), QStringLiteral("RTF"), QStringLiteral("XML")}));
}

ZEMV_TEST_MAIN(TestReportRender)
#include "tst_reportrender.moc"
