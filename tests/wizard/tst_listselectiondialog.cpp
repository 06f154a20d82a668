/*
 * Tests the modal ListSelectionDialog by queuing, before selectFromList is called, a zero-delay
 * timer that marks rows and closes the window one of three ways once its event loop runs.
 * selectFromList takes the entries by reference and leaves only the marked ones in them, returning
 * whether any were marked. Other slots check that prepare() resets caption, prompt and entries for
 * reuse, the design-time sizes and texts, that instance() returns the same object each time, and
 * that the help button emits helpRequested once.
 */
#include "zemvtest.h"

#include "wizard/ui/listselectiondialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace Zemv;

class TestListSelectionDialog : public QObject
{
    Q_OBJECT

private slots:
    void selectFromList_data();
    void selectFromList();
    void reuseStartsUnmarked();
    void designLayout();
    void help();
};

namespace {

// Entries shown in each test; rows index into it, e.g. rows 1 and 4 are HTML and RTF.
const QStringList formats = {"PDF", "HTML", "CSV", "Txt", "RTF", "XML"};

// How scheduleAnswer ends the dialog; the data table stores it as an int and selectFromList()
// casts it back.
enum Closing { OkButton, CloseBox, DoubleClick };

// Marks rows while the window is shown modally, then closes it the given way.
void scheduleAnswer(ListSelectionDialog *form, QList<int> rows, Closing closing, int clickedRow)
{
    // A zero-delay timer with form as context fires only once the modal loop of selectFromList is
    // running, and Qt drops it if form is destroyed first.
    QTimer::singleShot(0, form, [=] {
        QVERIFY(form->isVisible());
        QListWidget *list = form->listBox();
        // Rows are marked by selecting them in the list.
        for (int r : rows)
            list->item(r)->setSelected(true);
        switch (closing) {
        case OkButton:
            form->findChild<QPushButton *>("BitBtn1")->click();
            break;
        case CloseBox:
            form->close();
            break;
        case DoubleClick: {
            const QRect rect = list->visualItemRect(list->item(clickedRow));
            // The first click of a double click keeps Ctrl so the earlier marks stay.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
            // A double click on clickedRow both adds that row and closes the window.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
            break;
        }
        }
        // Whatever happened, never leave a test waiting on the window.
        QTimer::singleShot(2000, form, [form] { if (form->isVisible()) form->reject(); });
    });
}

} // namespace

void TestListSelectionDialog::selectFromList_data()
{
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<int>("closing");
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<QStringList>("expected");

    // The close box keeps the marks as the answer, just as OK does.
    QTest::newRow("close box after marking two returns both")
        << QList<int>{1, 4} << int(CloseBox) << -1 << QStringList{"HTML", "RTF"};
    QTest::newRow("OK without marking returns nothing")
        << QList<int>{} << int(OkButton) << -1 << QStringList{};
    QTest::newRow("close box without marking returns nothing")
        << QList<int>{} << int(CloseBox) << -1 << QStringList{};
    // Marked in the order 5, 0, 2, returned as rows 0, 2, 5.
    QTest::newRow("marks come back in list order, not marking order")
        << QList<int>{5, 0, 2} << int(OkButton) << -1 << QStringList{"PDF", "CSV", "XML"};
    // Row 0 marked plus a double click on row 3 gives PDF and Txt.
    QTest::newRow("double click closes and includes the clicked entry")
        << QList<int>{0} << int(DoubleClick) << 3 << QStringList{"PDF", "Txt"};
    QTest::newRow("double click on the only entry")
        << QList<int>{} << int(DoubleClick) << 2 << QStringList{"CSV"};
}

void TestListSelectionDialog::selectFromList()
{
    QFETCH(QList<int>, marked);
    QFETCH(int, closing);
    QFETCH(int, clickedRow);
    QFETCH(QStringList, expected);

    ListSelectionDialog form;
    // A fresh copy per row, because selectFromList replaces its contents with the answer.
    QStringList list = formats;
    scheduleAnswer(&form, marked, Closing(closing), clickedRow);
    const bool any = form.selectFromList("Export Type", "Select Export Type.", list);
    QCOMPARE(list, expected);
    QCOMPARE(any, !expected.isEmpty());
    QVERIFY(!form.isVisible());
}

void TestListSelectionDialog::reuseStartsUnmarked()
{
    ListSelectionDialog form;
    QStringList first = formats;
    scheduleAnswer(&form, {0, 1, 2}, OkButton, -1);
    // Three rows marked, so three entries come back and the call returns true.
    QVERIFY(form.selectFromList("One", "first", first));
    QCOMPARE(first.size(), 3);

    // The next question replaces caption, prompt and entries; nothing is marked.
    form.prepare("Tables", "Pick a table", {"Sched", "Task"});
    QCOMPARE(form.windowTitle(), QString("Tables"));
    QCOMPARE(form.findChild<QLabel *>("PromptTxt")->text(), QString("Pick a table"));
    QCOMPARE(form.listBox()->count(), 2);
    QVERIFY(form.markedEntries().isEmpty());
}

void TestListSelectionDialog::designLayout()
{
    ListSelectionDialog form;
    QCOMPARE(form.windowTitle(), QString("Select From List"));
    QCOMPARE(form.findChild<QLabel *>("PromptTxt")->text(), QString("Make a selection"));
    QVERIFY(form.findChild<QLabel *>("PromptTxt")->wordWrap());
    QCOMPARE(form.size(), QSize(369, 238));
    QCOMPARE(form.minimumSize(), QSize(250, 180));
    QCOMPARE(form.listBox()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(form.findChild<QPushButton *>("BitBtn1")->text(), QString("OK"));
    // instance() returns the same object on each call.
    QCOMPARE(ListSelectionDialog::instance(), ListSelectionDialog::instance());
}

void TestListSelectionDialog::help()
{
    ListSelectionDialog form;
    QSignalSpy spy(&form, &ListSelectionDialog::helpRequested);
    // BitBtn2 is the help button; it emits helpRequested once, carrying the value 128.
    form.findChild<QPushButton *>("BitBtn2")->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 128);
}

ZEMV_TEST_MAIN(TestListSelectionDialog)
#include "tst_listselectiondialog.moc"
