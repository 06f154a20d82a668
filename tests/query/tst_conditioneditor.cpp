// The condition wizard's editor without a window and without a database:
// what each event does to the list, the selection and the controls' state.

#include "zemvtest.h"

#include "query/conditioneditor.h"

using namespace Zemv;

namespace {

const QStringList fields{QStringLiteral("Sched.STATUS"), QStringLiteral("Sched.DATE"), QStringLiteral("Sched.MECHID")};

QString piece(const QString &field, int level = 0, int connector = 0)
{
    return QStringLiteral("%1,0,0,x,0,1,%2,%3~").arg(field).arg(level).arg(connector);
}

} // namespace

class TestConditionEditor : public QObject
{
    Q_OBJECT

private slots:
    void editingWithoutSelectionStartsACondition();
    void removeKeepsTheSelectionInPlace();
    void indentBoundsAndButtons();
    void failedLoadKeepsTheList();
};

void TestConditionEditor::editingWithoutSelectionStartsACondition()
{
    ConditionEditor e;
    e.setUp(fields);
    QCOMPARE(e.rowCount(), 1);
    QVERIFY(!e.current());
    e.chooseField(-1); // nothing chosen, nothing current: no condition appears
    QVERIFY(e.list().isEmpty());
    e.setCondition(Condition::StartWith); // any editing control starts one
    QCOMPARE(e.list().count(), 1);
    QCOMPARE(e.doesIndex(), 0);
    QCOMPARE(e.current()->operatorCode(), int(Condition::StartWith));
    e.setUsePrompt(true);
    e.setValueText(QStringLiteral("Which status?"));
    QCOMPARE(e.current()->value(), QStringLiteral("?Which status?"));
    QCOMPARE(e.valueLabel(), QStringLiteral("Prompt"));
    QVERIFY(!e.checkFields());
    QCOMPARE(e.errorString(), QStringLiteral("Condition 1 has no field. Choose its field or remove it."));
    e.chooseField(0);
    QVERIFY(e.checkFields());
    QCOMPARE(e.text(), QStringLiteral("Sched.STATUS,0,2,?Which status?,0,1,0,0~"));
}

void TestConditionEditor::removeKeepsTheSelectionInPlace()
{
    ConditionEditor e;
    e.setUp(fields);
    QVERIFY(e.load(piece(QStringLiteral("Sched.STATUS")) + piece(QStringLiteral("Sched.DATE"), 1, 1)
                   + piece(QStringLiteral("Sched.MECHID"))));
    e.selectRow(1);
    e.remove();
    QCOMPARE(e.selectedRow(), 1);
    QCOMPARE(e.current()->fieldName(), QStringLiteral("Sched.MECHID"));
    QCOMPARE(e.fieldIndex(), 2);
    e.remove(); // the last row: the selection moves up
    QCOMPARE(e.selectedRow(), 0);
    QCOMPARE(e.current()->fieldName(), QStringLiteral("Sched.STATUS"));
    e.moveUp(); // nothing above row 0
    e.moveDown(); // nothing below the only row
    QCOMPARE(e.selectedRow(), 0);
    QCOMPARE(e.list().count(), 1);
}

void TestConditionEditor::indentBoundsAndButtons()
{
    ConditionEditor e;
    e.setUp(fields);
    QVERIFY(e.load(piece(QStringLiteral("Sched.STATUS"), 9)));
    // the button stops at 9, the level itself may reach 10 and no further
    QVERIFY(!e.canIncrease());
    e.increaseIndent();
    e.increaseIndent();
    QCOMPARE(e.current()->level(), ConditionEditor::MaxLevel);
    QVERIFY(e.canDecrease());
    e.clear();
    QVERIFY(!e.canDecrease());
    e.increaseIndent(); // no current condition: nothing happens
    QVERIFY(e.list().isEmpty());
}

void TestConditionEditor::failedLoadKeepsTheList()
{
    ConditionEditor e;
    e.setUp(fields);
    const QString before = piece(QStringLiteral("Sched.STATUS")) + piece(QStringLiteral("Sched.DATE"));
    QVERIFY(e.load(before));
    e.selectRow(1);
    QVERIFY(!e.load(QStringLiteral("Sched.STATUS,0~")));
    QVERIFY(e.errorString().startsWith(QStringLiteral("Cannot read condition 1")));
    QCOMPARE(e.text(), before);
    QVERIFY(!e.loadFromFile(ZemvTest::makeTempFolder() + QStringLiteral("/missing.flt")));
    QCOMPARE(e.text(), before);
    QCOMPARE(e.selectedRow(), 0); // a failed file load still shows row 0
}

ZEMV_TEST_MAIN(TestConditionEditor)
#include "tst_conditioneditor.moc"
