/*
 * Checks the static ReportWindow::renameView. It is given the old and new definition paths and
 * rewrites the [View] ReportName in the old definition file, moving the layout file when the view
 * is the report's default one. Each data row writes a definition, and optionally a layout file,
 * into a fresh temporary folder. It then calls renameView and reads the definition back with
 * IniText to compare the view name, the other keys and where the layout file ended up.
 */
#include "zemvtest.h"

#include "client/ui/reportwindow.h"
#include "core/initext.h"

#include <QFile>

using namespace Zemv;

// RenameView: the default view follows its report to the new name; any other
// view stays where it is.
class TestRenameView : public QObject
{
    Q_OBJECT

private slots:
    void renameView_data();
    void renameView();
};

void TestRenameView::renameView_data()
{
    QTest::addColumn<QString>("oldReport");  // relative to the reports folder, "/"-separated
    QTest::addColumn<QString>("newReport");
    // Written as stored in a definition, with backslash separators and any letter case.
    QTest::addColumn<QString>("viewName");   // in the old definition
    QTest::addColumn<QString>("layoutFile"); // the layout file that exists
    QTest::addColumn<QString>("expectedView");
    QTest::addColumn<QString>("expectedLayout"); // where the layout is afterwards

    QTest::newRow("root report: layout and view follow")
        << "Daily" << "Weekly" << "Daily.fr3" << "Daily.fr3" << "Weekly.fr3" << "Weekly.fr3";
    QTest::newRow("letter case of the view name does not matter")
        << "Daily" << "Weekly" << "DAILY.FR3" << "Daily.fr3" << "Weekly.fr3" << "Weekly.fr3";
    // Inside a subfolder the view name keeps its "Sched\" prefix, and both it and the layout are
    // left unchanged.
    QTest::newRow("report in a subfolder: view and layout stay")
        << "Sched/Daily" << "Sched/Weekly" << "Sched\\Daily.fr3" << "Sched/Daily.fr3" << "Sched\\Daily.fr3"
        << "Sched/Daily.fr3";
    QTest::newRow("a chosen view stays") << "Daily" << "Weekly" << "\\Shared\\Daily.fr3" << "Shared/Daily.fr3"
                                         << "\\Shared\\Daily.fr3" << "Shared/Daily.fr3";
    // An empty layoutFile writes no layout, and an empty expectedLayout skips the check for where
    // the layout went.
    QTest::newRow("default view without a layout file: definition untouched")
        << "Daily" << "Weekly" << "Daily.fr3" << "" << "Daily.fr3" << "";
}

void TestRenameView::renameView()
{
    QFETCH(QString, oldReport);
    QFETCH(QString, newReport);
    QFETCH(QString, viewName);
    QFETCH(QString, layoutFile);
    QFETCH(QString, expectedView);
    QFETCH(QString, expectedLayout);
    const QString reports = ZemvTest::makeTempFolder();
    const QString oldPath = reports + "/" + oldReport + ".rpt";
    const QString newPath = reports + "/" + newReport + ".rpt";
    QVERIFY(ZemvTest::writeFile(oldPath, ("[Search]\nTableNumber=0\n\n[View]\nReportName=" + viewName
                                          + "\nOnTop=1\n\n[Sched=>Task]\nAlias=T\n").toUtf8()));
    if (!layoutFile.isEmpty())
        QVERIFY(ZemvTest::writeFile(reports + "/" + layoutFile, "<TfrxReport/>"));

    // Only the old definition file is rewritten. The new path is used only to derive the new view
    // name.
    ReportWindow::renameView(oldPath, newPath);

    IniText ini;
    QVERIFY(ini.load(oldPath));
    QCOMPARE(ini.value("View", "ReportName"), expectedView);
    // Everything else of the definition is kept.
    QCOMPARE(ini.value("View", "OnTop"), QString("1"));
    QCOMPARE(ini.value("Sched=>Task", "Alias"), QString("T"));
    if (!expectedLayout.isEmpty())
        QVERIFY(QFile::exists(reports + "/" + expectedLayout));
    // When the layout moved, nothing may remain under its old name.
    if (!layoutFile.isEmpty() && layoutFile != expectedLayout)
        QVERIFY(!QFile::exists(reports + "/" + layoutFile));
    // The definition file itself is the navigator's to move.
    QVERIFY(!QFile::exists(newPath));
}

ZEMV_TEST_MAIN(TestRenameView)
#include "tst_renameview.moc"
