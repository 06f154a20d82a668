// The layout wizard window over the demo data: its pages and navigation, the
// field lists with their moves and "Field Already Exists.", the linked table's
// detail fields written to the report window's slot at once, the group checks,
// the margin steps and unit switch, Preview in the engine's preview window and
// Create writing the layout file. With ZEMV_WIZARD_SHOTS set to a folder, it
// saves a picture of every page, of the preview and of the designer there.

#include "demobase.h"
#include "zemvtest.h"

#include "client/reportclient.h"
#include "client/rowsetdataset.h"
#include "core/logs.h"
#include "core/userdialogs.h"
#include "data/dsn.h"
#include "data/tablelist.h"
#include "report/model/band.h"
#include "report/model/report.h"
#include "report/ui/designer.h"
#include "report/ui/previewwidget.h"
#include "report/ui/previewwindow.h"
#include "wizard/ui/layoutwizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

using namespace Zemv;

namespace {

// The wizard's choices into *c; false when it refuses them.
bool readChoices(const LayoutWizard &w, LayoutChoices *c)
{
    // choices() returns a Result; the value is copied into *c only on success, so on refusal *c
    // keeps whatever it held before, and the caller learns of the refusal only from the returned
    // ok().
    const Result<LayoutChoices> chosen = w.choices();
    if (chosen)
        *c = chosen.value();
    return chosen.ok();
}

} // namespace

// Each slot builds its own LayoutWizard over a ReportClient and a layout path under the demo's
// Reports folder. The demo base, its DSN, the shared Daily client and the scripted dialogs are set
// up once and shared by all slots. init() clears the recorded messages before each slot so
// lastMessage() belongs to that slot alone.
class TestLayoutWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void startValues();
    void navigation();
    void fieldsPage();
    void linkedTablesPage();
    void groupsPage();
    void marginsPage_data();
    void marginsPage();
    void unitsSwitch();
    void badMarginStopsCreate();
    void createFailureKeepsWindow();
    void previewAndCreate();
    void noLinksHidesPage();

private:
    // The report name gets ".rpt" appended and is opened over the DSN's session. A null result
    // means the definition did not load or the search did not end in Done, and every caller checks
    // for that with QVERIFY.
    std::unique_ptr<ReportClient> openReport(const QString &name);
    // A wrong object name gives a warning naming it and a null pointer; callers dereference the
    // result directly, so the warning is what identifies the missing object in the log.
    template <typename T> T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qWarning("no child %s", name);
        return c;
    }
    // Saves a picture of w only when ZEMV_WIZARD_SHOTS named a folder; otherwise it does nothing.
    void shot(QWidget *w, const QString &name);

    // Root folder of the demo copy; layout paths and the Reports folder are built from it.
    QString m_base;
    ZemvTest::DemoBase m_demo;
    // Borrowed from m_demo.dsn, which owns it; it is valid until cleanupTestCase resets that
    // pointer.
    DSN *m_dsn = nullptr;
    // Daily report shared by slots that only read its search; slots that edit the linked table's
    // fields open their own client so this one keeps its loaded slots.
    std::unique_ptr<ReportClient> m_daily;
    // Stands in for user message boxes and records the last message, which the tests compare, e.g.
    // "Field Already Exists.".
    ScriptedUserDialogs m_dialogs;
    // Keeps m_dialogs installed while it lives; reset last in cleanupTestCase.
    std::unique_ptr<ScopedUserDialogs> m_scoped;
    // Folder for pictures; empty when the variable is unset, which turns shot() into a no-op.
    QString m_shots;
};

std::unique_ptr<ReportClient> TestLayoutWizard::openReport(const QString &name)
{
    auto client = std::make_unique<ReportClient>(m_dsn->session(), name + QStringLiteral(".rpt"));
    if (!client->load() || client->runSearch() != ReportSearch::Done)
        return nullptr;
    return client;
}

void TestLayoutWizard::shot(QWidget *w, const QString &name)
{
    if (m_shots.isEmpty())
        return;
    // mkpath succeeds when the folder already exists, so every call can make it; the file is
    // m_shots/NAME.png, e.g. ".../2-fields.png".
    QDir().mkpath(m_shots);
    QVERIFY(w->grab().save(m_shots + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void TestLayoutWizard::initTestCase()
{
    m_shots = qEnvironmentVariable("ZEMV_WIZARD_SHOTS");
    // m_demo supplies both the base folder and the DSN read on the next lines, so those lines have
    // to come after this one.
    ZEMV_SET_UP_DEMO(m_demo);
    m_base = m_demo.base;
    m_dsn = m_demo.dsn.get();
    // The scripted dialogs are installed before the first report opens, so any message raised
    // while loading goes to m_dialogs.
    m_scoped = std::make_unique<ScopedUserDialogs>(&m_dialogs);
    m_daily = openReport(QStringLiteral("Sched\\Daily"));
    QVERIFY(m_daily);
}

void TestLayoutWizard::cleanupTestCase()
{
    // The client goes first because it holds a session from the DSN; the DSN is released next and
    // the dialogs are uninstalled last.
    m_daily.reset();
    m_demo.dsn.reset();
    m_scoped.reset();
}

void TestLayoutWizard::init()
{
    m_dialogs.clear();
}

void TestLayoutWizard::startValues()
{
    // The title is derived from the layout file name: Jobs.fr3 gives "Jobs Report".
    LayoutWizard w(m_daily.get(), m_base + QStringLiteral("/Reports/Sched/Jobs.fr3"));
    // The report's sort order fills GroupList; the Daily order gives two entries, and the second
    // shows as "Sched.Start".
    w.loadGroupFields(m_daily->definition().order());
    w.show();
    QCOMPARE(w.objectName(), QStringLiteral("TfrWizard"));
    QCOMPARE(w.windowTitle(), QStringLiteral("View Designer Wizard"));
    QVERIFY(w.width() >= 573 && w.height() >= 334);
    QCOMPARE(child<QLineEdit>(&w, "ReportTitle")->text(), QStringLiteral("Jobs Report"));
    // 39 paper sizes; index 38 is the last, the fanfold size.
    QCOMPARE(child<QComboBox>(&w, "PaperSize")->count(), 39);
    QCOMPARE(child<QComboBox>(&w, "PaperSize")->currentText(), QStringLiteral("Letter (8.5 X 11)"));
    QCOMPARE(child<QComboBox>(&w, "PaperSize")->itemText(38), QStringLiteral("US Std Fanfold (14 7/8 x 11 in)"));
    QCOMPARE(child<QSpinBox>(&w, "FontSizeBox")->value(), 8);
    QVERIFY(!child<QCheckBox>(&w, "CompLogoImg")->isChecked());
    const QList<QRadioButton *> type = child<QGroupBox>(&w, "ReptType")->findChildren<QRadioButton *>();
    QCOMPARE(type.size(), 2);
    QCOMPARE(type[0]->text(), QStringLiteral("Tabular (one column per field)"));
    QVERIFY(type[0]->isChecked());
    for (const char *name : {"UsePageNum", "UsePrnDate", "UsePrnTime"})
        QVERIFY(child<QCheckBox>(&w, name)->isChecked());
    for (const char *name : {"MarginTop", "MarginBottom", "MarginLeft", "MarginRight"})
        QCOMPARE(child<QLineEdit>(&w, name)->text(), QStringLiteral("0.500"));
    // the data set's columns, qualified
    QListWidget *avail = child<QListWidget>(&w, "AvailList");
    // Nine columns, each named TABLE.COLUMN, e.g. "Sched.ItemID" in row 0.
    QCOMPARE(avail->count(), 9);
    QCOMPARE(avail->item(0)->text(), QStringLiteral("Sched.ItemID"));
    QCOMPARE(child<QListWidget>(&w, "FieldList")->count(), 0);
    // groups from the sort order, none checked
    QListWidget *groups = child<QListWidget>(&w, "GroupList");
    QCOMPARE(groups->count(), 2);
    QCOMPARE(groups->item(1)->text(), QStringLiteral("Sched.Start"));
    QCOMPARE(groups->item(0)->checkState(), Qt::Unchecked);
    // On the first page there is nowhere to go back to, so Prev starts disabled.
    QVERIFY(!child<QPushButton>(&w, "PrevBtn")->isEnabled());
    QVERIFY(child<QPushButton>(&w, "NextBtn")->isEnabled());
    QCOMPARE(child<QPushButton>(&w, "PrevBtn")->text(), QStringLiteral("<< Prev"));
    QCOMPARE(child<QPushButton>(&w, "NextBtn")->text(), QStringLiteral("Next >>"));
    QTabWidget *pages = child<QTabWidget>(&w, "pgCtl");
    QCOMPARE(pages->tabText(0), QStringLiteral("General"));
    // The tab is shown because Daily has a linked table; noLinksHidesPage covers the opposite
    // case.
    QVERIFY(pages->isTabVisible(LayoutWizard::LinkedTablesPage));
    shot(&w, QStringLiteral("1-general"));
}

void TestLayoutWizard::navigation()
{
    LayoutWizard w(m_daily.get(), m_base + QStringLiteral("/Reports/Sched/Nav.fr3"));
    w.show();
    QPushButton *next = child<QPushButton>(&w, "NextBtn");
    QPushButton *prev = child<QPushButton>(&w, "PrevBtn");
    // Next from page 0 reaches pages 1 to 4 in turn; Prev is enabled on each of them, and Next
    // turns off only on page 4, the last.
    for (int page = 1; page <= 4; ++page) {
        next->click();
        QCOMPARE(int(w.currentPage()), page);
        QVERIFY(prev->isEnabled());
        QCOMPARE(next->isEnabled(), page < 4);
    }
    // Text is put into ErrMes first so that its clearing by the page change can be seen.
    child<QLabel>(&w, "ErrMes")->setText(QStringLiteral("old"));
    prev->click();
    QCOMPARE(w.currentPage(), LayoutWizard::GroupsPage);
    QVERIFY(child<QLabel>(&w, "ErrMes")->text().isEmpty()); // cleared by a page change
    // a tab chosen directly sets the buttons the same way
    child<QTabWidget>(&w, "pgCtl")->setCurrentIndex(0);
    QVERIFY(!prev->isEnabled());
    QVERIFY(next->isEnabled());
}

void TestLayoutWizard::fieldsPage()
{
    LayoutWizard w(m_daily.get(), m_base + QStringLiteral("/Reports/Sched/Fields.fr3"));
    w.show();
    w.setCurrentPage(LayoutWizard::FieldsPage);
    QListWidget *avail = child<QListWidget>(&w, "AvailList");
    QListWidget *fields = child<QListWidget>(&w, "FieldList");
    // BitBtn9 is the Add button of the field list.
    QPushButton *add = child<QPushButton>(&w, "BitBtn9");
    QCOMPARE(add->text(), QStringLiteral("Add"));

    add->click(); // nothing selected: nothing happens
    QCOMPARE(fields->count(), 0);
    // Rows 0, 1 and 5 are added; the selection moving on after each Add makes the second click
    // pick row 1, giving ItemID, Date, Customer.
    avail->setCurrentRow(0);
    add->click();
    QCOMPARE(avail->currentRow(), 1); // the selection moves on
    add->click();
    avail->setCurrentRow(5);
    add->click();
    QCOMPARE(fields->count(), 3);
    // Row 0 is already in FieldList, so Add shows the message and adds nothing.
    avail->setCurrentRow(0);
    add->click();
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("Field Already Exists."));
    QCOMPARE(fields->count(), 3);

    // Customer moves from row 2 to row 1 and stays selected; one Down brings it back to row 2, and
    // the second Down at the bottom changes nothing.
    fields->setCurrentRow(2);
    child<QPushButton>(&w, "srtMvUp")->click();
    QCOMPARE(fields->item(1)->text(), QStringLiteral("Sched.Customer"));
    QCOMPARE(fields->currentRow(), 1);
    child<QPushButton>(&w, "srtMvDown")->click();
    child<QPushButton>(&w, "srtMvDown")->click(); // at the bottom: nothing
    QCOMPARE(fields->item(2)->text(), QStringLiteral("Sched.Customer"));
    QCOMPARE(fields->currentRow(), 2);
    // BitBtn10 removes the selected row 2 (Customer), leaving ItemID and Date with row 1 selected.
    child<QPushButton>(&w, "BitBtn10")->click(); // remove the last: the new last is selected
    QCOMPARE(fields->count(), 2);
    QCOMPARE(fields->currentRow(), 1);
    shot(&w, QStringLiteral("2-fields"));

    LayoutChoices c;
    QVERIFY(readChoices(w, &c));
    // The chosen fields come back in the list's own order.
    QCOMPARE(c.fields, (QStringList{"Sched.ItemID", "Sched.Date"}));
}

void TestLayoutWizard::linkedTablesPage()
{
    // A client of its own, because every change on this page is written straight into the client's
    // search slot for Task.
    auto client = openReport(QStringLiteral("Sched\\Daily"));
    QVERIFY(client);
    // Task's table number is the key of its slot in client->search().
    const int task = m_dsn->tableNumber(QStringLiteral("Task"));
    LayoutWizard w(client.get(), m_base + QStringLiteral("/Reports/Sched/Linked.fr3"));
    w.show();
    w.setCurrentPage(LayoutWizard::LinkedTablesPage);
    QComboBox *tables = child<QComboBox>(&w, "LinkedTableNames");
    // Daily has one linked table, so the combo holds only Task.
    QCOMPARE(tables->count(), 1);
    QCOMPARE(tables->currentText(), QStringLiteral("Task"));
    QListWidget *avail = child<QListWidget>(&w, "DetAvailList");
    QListWidget *fields = child<QListWidget>(&w, "DetFieldsList");
    QCOMPARE(avail->item(2)->text(), QStringLiteral("Task.LineNo"));
    // the link's select list, as the slot holds it
    QCOMPARE(fields->count(), 1);
    QCOMPARE(fields->item(0)->text(), QStringLiteral("Task.*"));
    // With a single entry there is nothing to move, so Up is disabled.
    QVERIFY(!child<QPushButton>(&w, "MvUpBtn")->isEnabled());

    fields->setCurrentRow(0);
    child<QPushButton>(&w, "RmvBtn")->click();
    QVERIFY(client->search().slot(task).fieldList().isEmpty()); // written at once
    // Avail rows 3, 2, 5 give Descr, LineNo, Price; the slot keeps the order in which they were
    // added, not the rows' order.
    for (int row : {3, 2, 5}) {
        avail->setCurrentRow(row);
        child<QPushButton>(&w, "AddBtn")->click();
    }
    QCOMPARE(client->search().slot(task).fieldList(), (QStringList{"Task.Descr", "Task.LineNo", "Task.Price"}));
    QVERIFY(child<QPushButton>(&w, "MvUpBtn")->isEnabled());
    QVERIFY(child<QPushButton>(&w, "MvDnBtn")->isEnabled());
    // Row 3 (Descr) is already in the slot: the message is shown and the slot keeps its three
    // fields.
    avail->setCurrentRow(3);
    child<QPushButton>(&w, "AddBtn")->click();
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("Field Already Exists."));
    // Up on row 1 swaps LineNo above Descr, and the slot follows at once.
    fields->setCurrentRow(1);
    child<QPushButton>(&w, "MvUpBtn")->click();
    QCOMPARE(client->search().slot(task).fieldList(), (QStringList{"Task.LineNo", "Task.Descr", "Task.Price"}));
    shot(&w, QStringLiteral("3-linked-tables"));

    // cancelling keeps the slot's fields
    w.reject();
    // reject() undoes nothing, because each change was already written to the slot when it was
    // made.
    QCOMPARE(client->search().slot(task).fieldList().size(), 3);
}

void TestLayoutWizard::groupsPage()
{
    LayoutWizard w(m_daily.get(), m_base + QStringLiteral("/Reports/Sched/Groups.fr3"));
    // The third entry is quoted and carries DESC; the list shows only the field name,
    // "Sched.Start".
    w.loadGroupFields(QStringLiteral("Sched.Status,Sched.MechID,\"Sched.Start DESC\""));
    w.show();
    w.setCurrentPage(LayoutWizard::GroupsPage);
    QListWidget *groups = child<QListWidget>(&w, "GroupList");
    QCOMPARE(groups->item(2)->text(), QStringLiteral("Sched.Start"));
    // Collects the check state of every row as true/false, top to bottom, so a whole list can be
    // compared at once.
    auto states = [groups] {
        QList<bool> s;
        for (int i = 0; i < groups->count(); ++i)
            s.append(groups->item(i)->checkState() == Qt::Checked);
        return s;
    };
    // Checked rows must form an unbroken run from the top: checking row 2 while rows 0 and 1 are
    // unchecked is undone.
    groups->item(2)->setCheckState(Qt::Checked); // below unchecked items: undone
    QCOMPARE(states(), (QList<bool>{false, false, false}));
    groups->item(0)->setCheckState(Qt::Checked);
    groups->item(1)->setCheckState(Qt::Checked);
    groups->item(2)->setCheckState(Qt::Checked);
    QCOMPARE(states(), (QList<bool>{true, true, true}));
    child<QCheckBox>(&w, "NewGroupPageBox")->setChecked(true);
    shot(&w, QStringLiteral("4-groups"));
    // Unchecking row 1 also unchecks row 2, keeping the checked rows a run from the top.
    groups->item(1)->setCheckState(Qt::Unchecked); // clears the ones below
    QCOMPARE(states(), (QList<bool>{true, false, false}));
    LayoutChoices c;
    QVERIFY(readChoices(w, &c));
    // groupFields holds the checked run, here only Status; newPagePerGroup mirrors
    // NewGroupPageBox.
    QCOMPARE(c.groupFields, QStringList{"Sched.Status"});
    QVERIFY(c.newPagePerGroup);
    // With no group checked the choices are still accepted, with an empty group list.
    groups->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(readChoices(w, &c));
    QVERIFY(c.groupFields.isEmpty());
}

void TestLayoutWizard::marginsPage_data()
{
    QTest::addColumn<bool>("millimetres");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    const QString range = QStringLiteral("Margins must be between 0 and 4 inches");
    // The up row 3.875 to 4.000 shows a step of 0.125 in; 0.125 down would give 0 and 3.900 up
    // would give 4.025, and both are refused with the text kept.
    QTest::newRow("0.125 down refused") << false << "0.125" << "Down" << "0.125" << range;
    QTest::newRow("3.900 up refused") << false << "3.900" << "Up" << "3.900" << range;
    QTest::newRow("3.875 up to 4.000") << false << "3.875" << "Up" << "4.000" << "";
    // After the unit switch one step is 1.0: 99.0 goes to 100.0, and a further Up from 100.0 is
    // refused with the same range message.
    QTest::newRow("mm 99.0 up") << true << "99.0" << "Up" << "100.0" << "";
    QTest::newRow("mm 100.0 up refused") << true << "100.0" << "Up" << "100.0" << range;
    // Text that is not a number is left as typed, and the arrow only reports the error.
    QTest::newRow("not a number") << false << "abc" << "Up" << "abc"
                                  << "Error changing value: 'abc' is not a valid number";
}

void TestLayoutWizard::marginsPage()
{
    QFETCH(bool, millimetres);
    QFETCH(QString, text);
    QFETCH(QString, arrow);
    QFETCH(QString, after);
    QFETCH(QString, message);
    LayoutWizard w(m_daily.get(), m_base + QStringLiteral("/Reports/Sched/Margins.fr3"));
    w.show();
    w.setCurrentPage(LayoutWizard::MarginsPage);
    // The second button of the Units group switches the unit before the text is typed, so the
    // typed value is read in that unit.
    if (millimetres)
        child<QGroupBox>(&w, "Units")->findChildren<QRadioButton *>().at(1)->click();
    QLineEdit *left = child<QLineEdit>(&w, "MarginLeft");
    left->setText(text);
    // The button name is MarginLeftVal plus the row's arrow, e.g. "MarginLeftValUp".
    child<QToolButton>(&w, qPrintable(QStringLiteral("MarginLeftVal") + arrow))->click();
    QCOMPARE(left->text(), after);
    QCOMPARE(child<QLabel>(&w, "ErrMes")->text(), message);
    // The arrow on the left margin must not touch the right one; after the switch it reads 12.7,
    // i.e. 0.5 × 25.4.
    QCOMPARE(child<QLineEdit>(&w, "MarginRight")->text(), millimetres ? QStringLiteral("12.7") : QStringLiteral("0.500"));
    // Every refusing row saves to the same name, so the picture kept is the last refused row's.
    if (!message.isEmpty())
        shot(&w, QStringLiteral("5-margins"));
}

void TestLayoutWizard::unitsSwitch()
{
    LayoutWizard w(m_daily.get(), m_base + QStringLiteral("/Reports/Sched/Units.fr3"));
    w.show();
    const QList<QRadioButton *> units = child<QGroupBox>(&w, "Units")->findChildren<QRadioButton *>();
    QCOMPARE(units.at(1)->text(), QStringLiteral("cm"));
    // All four margins convert together: 0.500 × 25.4 = 12.7.
    units.at(1)->click();
    for (const char *name : {"MarginTop", "MarginBottom", "MarginLeft", "MarginRight"})
        QCOMPARE(child<QLineEdit>(&w, name)->text(), QStringLiteral("12.7"));
    LayoutChoices c;
    QVERIFY(readChoices(w, &c));
    // marginsMm() gives millimetres whichever unit is on screen.
    QCOMPARE(c.marginsMm().left(), 12.7);
    // Switching back restores the three-decimal inch text, "0.500".
    units.at(0)->click();
    for (const char *name : {"MarginTop", "MarginBottom", "MarginLeft", "MarginRight"})
        QCOMPARE(child<QLineEdit>(&w, name)->text(), QStringLiteral("0.500"));
}

void TestLayoutWizard::badMarginStopsCreate()
{
    const QString path = m_base + QStringLiteral("/Reports/Sched/BadMargin.fr3");
    LayoutWizard w(m_daily.get(), path);
    w.show();
    // The margin is broken on the General page; Create must still catch it.
    child<QLineEdit>(&w, "MarginTop")->setText(QStringLiteral("wide"));
    child<QPushButton>(&w, "CreateBtn")->click();
    // A refused Create keeps the window open, switches to the margins page and names the bad field
    // and its text in ErrMes, and writes no file.
    QVERIFY(w.isVisible());
    QCOMPARE(w.currentPage(), LayoutWizard::MarginsPage);
    QCOMPARE(child<QLabel>(&w, "ErrMes")->text(), QStringLiteral("The top margin \"wide\" is not a number."));
    QVERIFY(!QFileInfo::exists(path));
}

void TestLayoutWizard::createFailureKeepsWindow()
{
    // a file stands where the layout's folder would be made
    QVERIFY(ZemvTest::writeFile(m_base + QStringLiteral("/Reports/Blocked"), "x"));
    // The layout's folder would be Reports/Blocked, but a plain file already stands at that path.
    LayoutWizard w(m_daily.get(), m_base + QStringLiteral("/Reports/Blocked/View.fr3"));
    w.show();
    child<QPushButton>(&w, "CreateBtn")->click();
    QVERIFY(w.isVisible());
    // Create failed, so the dialog was never accepted and its result is still Rejected.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY2(m_dialogs.lastMessage().startsWith(QLatin1String("Unable to create the folder")),
             qPrintable(m_dialogs.lastMessage()));
    // The failed folder creation leaves the file in its way unchanged.
    QCOMPARE(ZemvTest::readFile(m_base + QStringLiteral("/Reports/Blocked")), QByteArray("x"));
}

void TestLayoutWizard::previewAndCreate()
{
    // A client of its own, because the detail fields chosen below are written into its Task slot.
    auto client = openReport(QStringLiteral("Sched\\Daily"));
    QVERIFY(client);
    const QString path = m_base + QStringLiteral("/Reports/Sched/Created.fr3");
    // Create replaces an existing layout file without asking again; the old content lets the test
    // show that Preview leaves the file alone.
    QVERIFY(ZemvTest::writeFile(path, "<TfrxReport/>")); // the report window has asked "Overwrite?"
    LayoutWizard w(client.get(), path);
    w.loadGroupFields(client->definition().order());
    w.show();
    child<QLineEdit>(&w, "ReportTitle")->setText(QStringLiteral("Daily Schedule"));
    child<QCheckBox>(&w, "CompLogoImg")->setChecked(true); // the demo has no logo file: a warning, no picture
    QListWidget *avail = child<QListWidget>(&w, "AvailList");
    // Six fields are added, and after Create MasterData is expected to hold six children.
    for (int row : {0, 2, 3, 5, 7, 8}) {
        avail->setCurrentRow(row);
        child<QPushButton>(&w, "BitBtn9")->click();
    }
    // Checking the first group gives a group header, found after Create as GH1.
    child<QListWidget>(&w, "GroupList")->item(0)->setCheckState(Qt::Checked);
    QListWidget *detFields = child<QListWidget>(&w, "DetFieldsList");
    // Task.* is removed and rows 3, 4, 5 added, so the Task slot lists explicit fields for the
    // Linked_Task band.
    detFields->setCurrentRow(0);
    child<QPushButton>(&w, "RmvBtn")->click();
    for (int row : {3, 4, 5}) {
        child<QListWidget>(&w, "DetAvailList")->setCurrentRow(row);
        child<QPushButton>(&w, "AddBtn")->click();
    }

    // The missing logo is reported by the Preview itself, through the scripted dialogs.
    child<QPushButton>(&w, "PreviewBtn")->click();
    QVERIFY2(m_dialogs.lastMessage().contains(QLatin1String("CompanyLogo.jpg")), qPrintable(m_dialogs.lastMessage()));
    PreviewWindow *preview = w.previewWindow();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    // The preview renders after the click returns, so QTRY_VERIFY polls until more than one page
    // exists.
    QTRY_VERIFY(preview->preview()->pageCount() > 1);
    QVERIFY(w.isVisible()); // Preview keeps the wizard open and writes nothing
    QCOMPARE(ZemvTest::readFile(path), QByteArray("<TfrxReport/>"));
    preview->resize(900, 1000);
    shot(preview, QStringLiteral("6-preview"));

    child<QPushButton>(&w, "CreateBtn")->click();
    // A successful Create accepts and hides the wizard.
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
    Report saved;
    QVERIFY2(saved.load(path), qPrintable(saved.errorString()));
    QCOMPARE(saved.reportName(), QStringLiteral("Daily Schedule"));
    QVERIFY(saved.findComponent(QStringLiteral("GH1")));
    QVERIFY(saved.findComponent(QStringLiteral("Linked_Task")));
    // The logo was asked for, but with no file to show it is left out of the saved layout.
    QVERIFY(!saved.findComponent(QStringLiteral("CompanyLogo")));
    auto *master = dynamic_cast<Band *>(saved.findComponent(QStringLiteral("MasterData")));
    QVERIFY(master);
    QCOMPARE(master->children().size(), 6);

    // the saved view opens in the designer
    Designer designer(&saved);
    designer.resize(1100, 800);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    shot(&designer, QStringLiteral("7-designer"));
    designer.close();
}

void TestLayoutWizard::noLinksHidesPage()
{
    // Roster has no linked table, which hides that tab.
    auto roster = openReport(QStringLiteral("Mechanics\\Roster"));
    QVERIFY(roster);
    LayoutWizard w(roster.get(), m_base + QStringLiteral("/Reports/Mechanics/Other.fr3"));
    w.show();
    QVERIFY(!child<QTabWidget>(&w, "pgCtl")->isTabVisible(LayoutWizard::LinkedTablesPage));
    // Two Nexts from General land on Groups, so the hidden tab is stepped over; Prev steps back
    // over it to Fields.
    child<QPushButton>(&w, "NextBtn")->click();
    child<QPushButton>(&w, "NextBtn")->click();
    QCOMPARE(w.currentPage(), LayoutWizard::GroupsPage); // the hidden page is skipped
    child<QPushButton>(&w, "PrevBtn")->click();
    QCOMPARE(w.currentPage(), LayoutWizard::FieldsPage);
}

ZEMV_TEST_MAIN(TestLayoutWizard)
#include "tst_layoutwizard.moc"
