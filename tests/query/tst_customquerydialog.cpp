/*
 * Drives CustomQueryDialog against an SQLInfo that it edits in place, finding each control by
 * object name through child(). Parameter records come from readParamText, and Get Params rebuilds
 * the parameter list from the :names in the statement text. Selecting a list row binds the name,
 * prompt, default and type boxes to that parameter, so edits write straight into it. The statement
 * text reaches SQLInfo through Run SQL and the closing button, not through Cancel or Get Params.
 */
#include "zemvtest.h"

#include "core/userdialogs.h"
#include "query/sqlinfo.h"
#include "query/ui/customquerydialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace Zemv;

namespace {

template<typename T>
T *child(QWidget &w, const char *name)
{
    // qFatal ends the whole run and names the missing control, so a renamed control is reported
    // instead of causing a crash on a null pointer later.
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("missing control %s", name);
    return c;
}

} // namespace

class TestCustomQueryDialog : public QObject
{
    Q_OBJECT

private slots:
    void bindShowsStatementAndNames();
    void getParams();
    void getParamsTooManyShowsMessage();
    void selectingShowsParameter_data();
    void selectingShowsParameter();
    void editsGoStraightToTheParameter();
    void editsWithoutSelectionChangeNothing();
    void saveCancelAndRun();
};

void TestCustomQueryDialog::bindShowsStatementAndNames()
{
    SQLInfo info;
    info.setStatementText(QStringLiteral("select *\nfrom Sched"));
    // Each record is a quoted, comma-separated list of key=value pairs; fType 9 shows as Date in
    // the type box, as selectingShowsParameter checks.
    QVERIFY(info.readParamText(QStringLiteral("\"fType=9,ParamName=From\",\"fType=9,ParamName=To\"")));
    CustomQueryDialog form(&info);
    QCOMPARE(form.windowTitle(), QStringLiteral("Custom SQL Designer"));
    QVERIFY(!form.isModal());
    QCOMPARE(child<QPlainTextEdit>(form, "CustSQL")->toPlainText(), QStringLiteral("select *\nfrom Sched"));
    auto *list = child<QListWidget>(form, "ParamList");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("To"));
    // Binding selects no row, so the edit boxes are not yet tied to any parameter.
    QCOMPARE(list->currentRow(), -1);
    QCOMPARE(child<QComboBox>(form, "TypeBox")->count(), 4);
    QCOMPARE(child<QPushButton>(form, "BitBtn3")->text(), QStringLiteral("Get Params"));
    QCOMPARE(child<QPushButton>(form, "BitBtn4")->text(), QStringLiteral("Run SQL"));
}

void TestCustomQueryDialog::getParams()
{
    SQLInfo info;
    CustomQueryDialog form(&info);
    form.show();
    auto *memo = child<QPlainTextEdit>(form, "CustSQL");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("select * from Sched where Start >= :From and Finish < :To or Due = :From"));
    child<QPushButton>(form, "BitBtn3")->click();
    auto *list = child<QListWidget>(form, "ParamList");
    // From appears twice in the statement but is listed once, in first-appearance order, and each
    // name gets the prompt Enter <name>.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("From"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("To"));
    QCOMPARE(info.count(), 2);
    QCOMPARE(info.param(0).prompt, QStringLiteral("Enter From"));
    QCOMPARE(info.param(1).prompt, QStringLiteral("Enter To"));
    // Get Params alone does not take the statement.
    QVERIFY(info.statement().isEmpty());
}

void TestCustomQueryDialog::getParamsTooManyShowsMessage()
{
    ScriptedUserDialogs dialogs;
    // Routes message boxes to the scripted dialogs for this scope, so the limit message is
    // recorded instead of blocking the test.
    ScopedUserDialogs scope(&dialogs);
    SQLInfo info;
    QVERIFY(info.readParamText(QStringLiteral("\"fType=1,ParamName=Only\"")));
    CustomQueryDialog form(&info);
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral(":P%1").arg(i);
    child<QPlainTextEdit>(form, "CustSQL")->setPlainText(QStringLiteral("select ") + many.join(u','));
    child<QPushButton>(form, "BitBtn3")->click();
    // 25 names exceed the 20 that the message allows; the refusal leaves both the list box and
    // SQLInfo with the one parameter read above.
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.lastMessage().contains(QStringLiteral("at most 20")));
    QCOMPARE(child<QListWidget>(form, "ParamList")->count(), 1);
    QCOMPARE(info.count(), 1);
}

void TestCustomQueryDialog::selectingShowsParameter_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("type");
    QTest::newRow("date parameter") << 0 << "From" << "Enter From" << "01/01/2007" << "Date";
    QTest::newRow("number parameter") << 1 << "Count" << "" << "5" << "Number";
    // fType 77 has no entry in the type box.
    QTest::newRow("unknown type keeps the previous choice") << 2 << "Odd" << "o" << "" << "Date";
}

void TestCustomQueryDialog::selectingShowsParameter()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, prompt);
    QFETCH(QString, value);
    QFETCH(QString, type);
    SQLInfo info;
    // The first record quotes its PromptText pair with doubled quotes and still yields Enter From
    // as the prompt.
    QVERIFY(info.readParamText(QStringLiteral(
        "\"fType=9,ParamName=From,\"\"PromptText=Enter From\"\",Value=01/01/2007\","
        "\"fType=3,ParamName=Count,Value=5\",\"fType=77,ParamName=Odd,PromptText=o\"")));
    CustomQueryDialog form(&info);
    auto *list = child<QListWidget>(form, "ParamList");
    list->setCurrentRow(0); // the type box starts from the first parameter's choice
    list->setCurrentRow(row);
    QCOMPARE(child<QLineEdit>(form, "NameBox")->text(), name);
    QCOMPARE(child<QLineEdit>(form, "PromptBox")->text(), prompt);
    QCOMPARE(child<QLineEdit>(form, "DefaultBox")->text(), value);
    QCOMPARE(child<QComboBox>(form, "TypeBox")->currentText(), type);
    // Showing a parameter never changes it.
    QCOMPARE(int(info.param(2).type), 77);
}

void TestCustomQueryDialog::editsGoStraightToTheParameter()
{
    SQLInfo info;
    QVERIFY(info.readParamText(QStringLiteral("\"fType=1,ParamName=From\"")));
    CustomQueryDialog form(&info);
    form.show();
    child<QListWidget>(form, "ParamList")->setCurrentRow(0);
    auto *defaultBox = child<QLineEdit>(form, "DefaultBox");
    QTest::keyClicks(defaultBox, QStringLiteral("03/05/2007"));
    // Index 3 of the type box is stored as type 11, as the SQLParam compared below shows.
    child<QComboBox>(form, "TypeBox")->setCurrentIndex(3);
    QTest::keyClicks(child<QLineEdit>(form, "PromptBox"), QStringLiteral("?"));
    auto *nameBox = child<QLineEdit>(form, "NameBox");
    // selectAll makes the typed text replace From instead of being appended to it.
    nameBox->selectAll();
    QTest::keyClicks(nameBox, QStringLiteral("Start"));
    // SQLParam fields here are type, name, prompt and default value.
    QCOMPARE(info.param(0), (SQLParam{11, "Start", "?", "03/05/2007"}));
    // The list keeps the old name until Get Params refills it.
    QCOMPARE(child<QListWidget>(form, "ParamList")->item(0)->text(), QStringLiteral("From"));

    // Cancel keeps parameter edits.
    child<QPushButton>(form, "BitBtn2")->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(info.param(0).value, QStringLiteral("03/05/2007"));
}

void TestCustomQueryDialog::editsWithoutSelectionChangeNothing()
{
    SQLInfo info;
    QVERIFY(info.readParamText(QStringLiteral("\"fType=9,ParamName=From,Value=v\"")));
    CustomQueryDialog form(&info);
    // No list row is selected, so none of these edits reaches the parameter.
    QTest::keyClicks(child<QLineEdit>(form, "DefaultBox"), QStringLiteral("changed"));
    QTest::keyClicks(child<QLineEdit>(form, "NameBox"), QStringLiteral("changed"));
    child<QComboBox>(form, "TypeBox")->setCurrentIndex(1);
    QCOMPARE(info.param(0), (SQLParam{9, "From", "", "v"}));
}

void TestCustomQueryDialog::saveCancelAndRun()
{
    SQLInfo info;
    info.setStatementText(QStringLiteral("select 1"));
    {
        // Each block builds its own dialog on the same SQLInfo and destroys it at the closing
        // brace.
        CustomQueryDialog form(&info);
        form.show();
        child<QPlainTextEdit>(form, "CustSQL")->setPlainText(QStringLiteral("select 2"));
        // Cancel discards the edited statement, leaving select 1.
        child<QPushButton>(form, "BitBtn2")->click();
        QCOMPARE(info.statementText(), QStringLiteral("select 1"));
    }
    {
        CustomQueryDialog form(&info);
        form.show();
        QSignalSpy run(&form, &CustomQueryDialog::runSqlRequested);
        child<QPlainTextEdit>(form, "CustSQL")->setPlainText(QStringLiteral("select 3\nfrom T"));
        // Run SQL stores the statement as one entry per line, emits runSqlRequested once and keeps
        // the dialog open.
        child<QPushButton>(form, "BitBtn4")->click();
        QCOMPARE(run.count(), 1);
        QCOMPARE(info.statement(), (QStringList{"select 3", "from T"}));
        QVERIFY(form.isVisible());
        child<QPlainTextEdit>(form, "CustSQL")->setPlainText(QStringLiteral("select 4"));
        // This button closes the dialog and also stores the statement.
        child<QPushButton>(form, "BitBtn1")->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(info.statementText(), QStringLiteral("select 4"));
    }
}

ZEMV_TEST_MAIN(TestCustomQueryDialog)
#include "tst_customquerydialog.moc"
