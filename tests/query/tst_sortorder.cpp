/*
 * Tests how sort orders are stored, edited and turned into an ORDER BY clause. SortOrder's static
 * functions convert between the stored text (comma-separated, with any item that holds a blank
 * written in quotes), the item list and the plain order text. SortOrderEditor works on two
 * selections, one in the available fields and one in the chosen items; each action reads and moves
 * them, and editor() replays those actions from table rows through perform. SortOrderDialog is
 * driven through its named child widgets, both directly and inside the modal showSortOrder.
 * TblDesc::orderClause qualifies the plain order text and refuses items that are not a field and
 * direction.
 */
#include "zemvtest.h"
#include "dbtest.h"

#include "core/userdialogs.h"
#include "data/tbldesc.h"

#include "query/sortorder.h"
#include "query/sortordereditor.h"
#include "query/ui/sortorderdialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace Zemv;

namespace {

// The available fields that every editor row and windowButtons use. The availableSelection values
// in editor_data are indices into this order: 0 is ItemID, 1 is Start and 2 is Status.
const QStringList fields = {"Sched.ItemID", "Sched.Start", "Sched.Status"};

// An editor action, named as the window's button.
enum Action { Add, Remove, Asc, Desc, Up, Down };

// Maps one Action onto the matching editor call. editor_data stores actions as ints in a
// QList<int>, so editor() casts each one back with Action(a) before calling this.
void perform(SortOrderEditor &e, Action a)
{
    switch (a) {
    case Add: e.add(); break;
    case Remove: e.remove(); break;
    case Asc: e.makeAscending(); break;
    case Desc: e.makeDescending(); break;
    case Up: e.moveUp(); break;
    case Down: e.moveDown(); break;
    }
}

} // namespace

class TestSortOrder : public QObject
{
    Q_OBJECT

private slots:
    void textForm_data();
    void textForm();
    void editor_data();
    void editor();
    void windowButtons();
    void windowSaveAndCancel_data();
    void windowSaveAndCancel();
    void orderClause_data();
    void orderClause();
    void windowListsTheTableFields_data();
    void windowListsTheTableFields();
};

// Each row gives the stored text, the items it parses to, the text written back from those items,
// and the plain order text. In row two, "a, b ,\"c d\"" is trimmed to a, b and c d. Only c d is
// quoted again when written, and the order text drops every quote.
void TestSortOrder::textForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("orderText");
    QTest::newRow("ascending then descending")
        << "Sched.ItemID,\"Sched.Start DESC\"" << QStringList{"Sched.ItemID", "Sched.Start DESC"}
        << "Sched.ItemID,\"Sched.Start DESC\"" << "Sched.ItemID,Sched.Start DESC";
    QTest::newRow("blanks between and inside quoted item")
        << "a, b ,\"c d\"" << QStringList{"a", "b", "c d"} << "a,b,\"c d\"" << "a,b,c d";
    QTest::newRow("empty text means no ordering") << "" << QStringList{} << "" << "";
    // The outer quotes wrap the item and each doubled quote inside stands for one quote. The item
    // is therefore "Start Time" DESC with its own quotes, writing doubles them again, and the
    // order text keeps them.
    QTest::newRow("quoted identifier keeps its own quotes")
        << "\"\"\"Start Time\"\" DESC\"" << QStringList{"\"Start Time\" DESC"}
        << "\"\"\"Start Time\"\" DESC\"" << "\"Start Time\" DESC";
}

// Checks all three conversions on the same row: parsing, writing back from the parsed items, and
// the unquoted order text.
void TestSortOrder::textForm()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QFETCH(QString, written);
    QFETCH(QString, orderText);
    QCOMPARE(SortOrder::items(text), items);
    QCOMPARE(SortOrder::text(items), written);
    QCOMPARE(SortOrder::orderText(text), orderText);
}

// Selections use -1 for none. Each row fills the editor with start, sets both selections, runs the
// actions in order, then compares the text and both selections.
void TestSortOrder::editor_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("availableSelection");
    QTest::addColumn<int>("itemSelection");
    QTest::addColumn<QList<int>>("actions");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("finalAvailable");
    QTest::addColumn<int>("finalItem");

    QTest::newRow("add appends ascending and moves to the next field")
        << "" << 0 << -1 << QList<int>{Add} << "Sched.ItemID" << 1 << 0;
    QTest::newRow("add the last field leaves no available selection")
        << "" << 2 << -1 << QList<int>{Add} << "Sched.Status" << -1 << 0;
    // Trace: available 0 adds ItemID and moves to 1, the second Add adds Start and moves to 2. The
    // new item is always selected, so the item selection ends at 1.
    QTest::newRow("add twice in a row adds the next field")
        << "" << 0 << -1 << QList<int>{Add, Add} << "Sched.ItemID,Sched.Start" << 2 << 1;
    // Sched.Start is already in the list as a descending item. Add appends nothing, selects that
    // existing item (index 1) and still moves the available selection on to 2.
    QTest::newRow("add a field that sorts descending selects it")
        << "Sched.ItemID,\"Sched.Start DESC\"" << 1 << -1 << QList<int>{Add}
        << "Sched.ItemID,\"Sched.Start DESC\"" << 2 << 1;
    QTest::newRow("descending twice adds the marker once")
        << "Sched.ItemID" << -1 << 0 << QList<int>{Desc, Desc} << "\"Sched.ItemID DESC\"" << -1 << 0;
    QTest::newRow("ascending on an ascending item changes nothing")
        << "Sched.ItemID" << -1 << 0 << QList<int>{Asc} << "Sched.ItemID" << -1 << 0;
    QTest::newRow("ascending cuts the marker")
        << "\"Sched.ItemID DESC\"" << -1 << 0 << QList<int>{Asc} << "Sched.ItemID" << -1 << 0;
    QTest::newRow("example order: ItemID ascending, Start descending")
        << "" << 0 << -1 << QList<int>{Add, Add, Desc} << "Sched.ItemID,\"Sched.Start DESC\"" << 2 << 1;
    QTest::newRow("remove the last item selects the new last")
        << "a,b,c" << -1 << 2 << QList<int>{Remove} << "a,b" << -1 << 1;
    QTest::newRow("remove in the middle keeps the position")
        << "a,b,c" << -1 << 1 << QList<int>{Remove} << "a,c" << -1 << 1;
    QTest::newRow("remove the only item leaves no selection")
        << "a" << -1 << 0 << QList<int>{Remove} << "" << -1 << -1;
    // Up moves the selected item from 2 to 1 and then to 0. The third Up is a no-op at the top,
    // and the selection follows the item each time.
    QTest::newRow("move up keeps the item selected")
        << "a,b,c" << -1 << 2 << QList<int>{Up, Up, Up} << "c,a,b" << -1 << 0;
    QTest::newRow("move down stops at the bottom")
        << "a,b,c" << -1 << 1 << QList<int>{Down, Down} << "a,c,b" << -1 << 2;
    // With both selections -1, Add has no field to take and the other actions have no item to work
    // on, so the text and both selections stay as they were.
    QTest::newRow("nothing selected: every action does nothing")
        << "a,b" << -1 << -1 << QList<int>{Add, Remove, Asc, Desc, Up, Down} << "a,b" << -1 << -1;
}

void TestSortOrder::editor()
{
    QFETCH(QString, start);
    QFETCH(int, availableSelection);
    QFETCH(int, itemSelection);
    QFETCH(QList<int>, actions);
    QFETCH(QString, text);
    QFETCH(int, finalAvailable);
    QFETCH(int, finalItem);
    SortOrderEditor e;
    // Fills before setting the selections, because the selections index into the lists that fill
    // builds.
    e.fill(start, fields);
    e.setAvailableSelection(availableSelection);
    e.setItemSelection(itemSelection);
    for (int a : actions)
        perform(e, Action(a));
    QCOMPARE(e.text(), text);
    QCOMPARE(e.availableSelection(), finalAvailable);
    QCOMPARE(e.itemSelection(), finalItem);
}

void TestSortOrder::windowButtons()
{
    SortOrderDialog form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Sorting Order"));
    // Starts from one chosen item, Sched.Status, while the available list still shows all three
    // fields.
    form.fill(QStringLiteral("Sched.Status"), fields);
    auto *avail = form.findChild<QListWidget *>(QStringLiteral("AvailList"));
    auto *order = form.findChild<QListWidget *>(QStringLiteral("OrderList"));
    QVERIFY(avail && order);
    QCOMPARE(avail->count(), 3);
    QCOMPARE(order->count(), 1);

    const auto click = [&form](const char *name) {
        auto *b = form.findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->click();
    };
    // Row 1 of AvailList is Sched.Start. Add appends it after Sched.Status and selects it at order
    // row 1; Descending then marks it and Move Up takes it to row 0.
    avail->setCurrentRow(1);
    click("BitBtn4"); // Add Sched.Start
    click("BitBtn7"); // Decending
    click("srtMvUp");
    QCOMPARE(order->currentRow(), 0);
    QCOMPARE(order->item(0)->text(), QStringLiteral("Sched.Start DESC"));
    // sortText quotes the item that now holds a blank and leaves Sched.Status bare.
    QCOMPARE(form.sortText(), QStringLiteral("\"Sched.Start DESC\",Sched.Status"));
    // Move Down returns Start to row 1, and Ascending then removes its DESC marker.
    click("srtMvDown");
    click("BitBtn6"); // Ascending
    QCOMPARE(form.sortText(), QStringLiteral("Sched.Status,Sched.Start"));
    order->setCurrentRow(0);
    // Removing row 0 drops Sched.Status, so Sched.Start moves up to row 0 and stays current.
    click("BitBtn5"); // Remove
    QCOMPARE(form.sortText(), QStringLiteral("Sched.Start"));
    QCOMPARE(order->currentRow(), 0);

    // captions and names are parallel arrays of nine entries each, so index i pairs a button's
    // object name with its expected caption text.
    const QStringList captions = {"Add", "Remove", "Ascending", "Decending", "Move Up", "Move Down", "Help",
                                  "Cancel", "Save"};
    const char *names[] = {"BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "srtMvUp", "srtMvDown", "BitBtn1",
                           "BitBtn2", "BitBtn3"};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(form.findChild<QPushButton *>(QString::fromLatin1(names[i]))->text(), captions.at(i));
}

void TestSortOrder::windowSaveAndCancel_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    QTest::newRow("save returns the edited list") << "BitBtn3" << "a,\"b DESC\"";
    // Cancel hands back the input exactly, with its blank after the comma and the quotes around b.
    // Save instead writes the normalised list, in which b has become descending.
    QTest::newRow("cancel returns the text passed in exactly") << "BitBtn2" << "a, \"b\"";
}

void TestSortOrder::windowSaveAndCancel()
{
    QFETCH(QString, button);
    QFETCH(QString, result);
    SortOrderDialog form;
    // Edits the list once the modal loop runs, then presses the button.
    QTimer::singleShot(0, &form, [&form, button] {
        auto *order = form.findChild<QListWidget *>(QStringLiteral("OrderList"));
        // Row 1 of the order list holds b, parsed from the text that was passed in. BitBtn7 makes
        // it descending before the row's button closes the window.
        order->setCurrentRow(1);
        form.findChild<QPushButton *>(QStringLiteral("BitBtn7"))->click();
        form.findChild<QPushButton *>(button)->click();
    });
    // Never leave a test waiting on a modal window.
    QTimer::singleShot(5000, &form, &QDialog::reject);
    // Blocks in the modal loop until the scheduled clicks or the five-second reject end it. The
    // value returned depends on which button closed the window.
    QCOMPARE(form.showSortOrder(nullptr, 0, QStringLiteral("a, \"b\""), QStringLiteral("a,b,c")), result);
}

void TestSortOrder::orderClause_data()
{
    QTest::addColumn<QString>("sortText");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("clause");
    QTest::newRow("ascending and descending items")
        << "Sched.ItemID,\"Sched.Start DESC\"" << true << "Order By Sched.ItemID,Sched.Start DESC";
    // The lower-case table name in sched.Date is matched against the table list and written in the
    // list's spelling, Sched.
    QTest::newRow("listed table takes the list's spelling") << "sched.Date" << true << "Order By Sched.Date";
    QTest::newRow("no ordering") << "" << true << "";
    // A refused item yields ok false, an empty value through valueOr({}), and a non-empty error
    // string.
    QTest::newRow("statement in a sort item is refused")
        << "\"Sched.Start; drop table Sched\"" << false << "";
    QTest::newRow("unknown direction word is refused") << "\"Sched.Start DOWN\"" << false << "";
}

void TestSortOrder::orderClause()
{
    // The search hands the sort order's order text to its descriptor, which
    // qualifies and checks every item before it becomes ORDER BY.
    QFETCH(QString, sortText);
    QFETCH(bool, ok);
    QFETCH(QString, clause);
    // The DSN is never opened. The clause is built and checked only against the table list set on
    // the line below.
    DSN dsn(QStringLiteral("Unopened"), DbType::SQLite);
    dsn.setTableList(ZemvDbTest::sampleTableList());
    TblDesc desc(&dsn, 0);
    desc.setTableName(QStringLiteral("Sched"));
    const Result<QString> order = desc.orderClause(SortOrder::orderText(sortText));
    QCOMPARE(order.ok(), ok);
    QCOMPARE(order.valueOr({}), clause);
    // Ties the error string to the result: it is empty exactly when the clause was accepted.
    QCOMPARE(order.errorString().isEmpty(), ok);
}

void TestSortOrder::windowListsTheTableFields_data()
{
    // Supplies the database rows that ZEMV_FRESH_DSN_WITH and sampleSchema(dsnDb) in the test
    // below read, so that test runs once for each row.
    ZemvDbTest::addDatabaseRows();
}

void TestSortOrder::windowListsTheTableFields()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));
    // While scope lives, messages go to the scripted dialogs, where lastMessage reads them back
    // instead of showing a window.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scope(&dialogs);

    SortOrderDialog form;
    // Fills from table 1 with Task.Qty as the starting order. The available list shows the field
    // names in the database's upper-case spelling, while sortText keeps the given text unchanged.
    QVERIFY(form.fill(dsn.get(), 1, QStringLiteral("Task.Qty"), QString()));
    auto *avail = form.findChild<QListWidget *>(QStringLiteral("AvailList"));
    QStringList shown;
    for (int i = 0; i < avail->count(); ++i)
        shown << avail->item(i)->text();
    QCOMPARE(shown, (QStringList{"Task.TASKID", "Task.SCHEDID", "Task.LINENO", "Task.DESCR", "Task.QTY",
                                 "Task.PRICE"}));
    QCOMPARE(form.sortText(), QStringLiteral("Task.Qty"));

    // A table the database lacks: the message names the reason, the list is empty.
    TableList tables = ZemvDbTest::sampleTableList();
    // Appends a table name that the schema never created.
    tables.append(QStringLiteral("Missing"), QString());
    dsn->setTableList(tables);
    // Filling table 2 now fails: the available list is emptied and the reason is reported through
    // the scripted dialogs.
    QVERIFY(!form.fill(dsn.get(), 2, QString(), QString()));
    QCOMPARE(avail->count(), 0);
    QVERIFY(dialogs.lastMessage().startsWith(QStringLiteral("Error getting field list: ")));
}

ZEMV_TEST_MAIN(TestSortOrder)
#include "tst_sortorder.moc"
