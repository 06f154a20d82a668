// The condition wizard driven through its controls, offscreen, over the
// SQLite sample database: the first condition, prompts and date keywords,
// indent limits, the enabling of the connector and move buttons, removing and
// clearing, filter files (names, round trip, bad files) and the dialog's
// result (Save with field types, Cancel, texts that do not parse).

#include "dbtest.h"
#include "zemvtest.h"

#include "core/userdialogs.h"
#include "query/conditiongridrow.h"
#include "query/conditionlist.h"
#include "query/ui/conditionwizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

using namespace Zemv;

namespace {

// A one-condition text ending in its ~ terminator. firstConditionFromAnEmptyText shows that
// clicking Does Not, Contain and Case Sensitive turns the second, third and fifth values from 0 to
// 1, and saveReturnsTextWithFieldTypes shows the sixth value being rewritten as the field's type.
const QString statusOpen = QStringLiteral("Sched.STATUS,0,0,Open,0,1,0,0~");

// The texts of a grid row's segments, in drawing order.
QStringList rowTexts(const ConditionList &list, int row)
{
    // One string per segment that ConditionGridRow::segments builds for that row, including the
    // empty segments.
    QStringList out;
    for (const ConditionGridSegment &s : ConditionGridRow::segments(list, row))
        out.append(s.text);
    return out;
}

} // namespace

class TestConditionWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstConditionFromAnEmptyText();
    void promptsAndDateKeywords();
    void helpTextFollowsFieldType_data();
    void helpTextFollowsFieldType();
    void fieldLists_data();
    void fieldLists();
    void indentLimits();
    void connectorAndMoveButtons_data();
    void connectorAndMoveButtons();
    void removeAndClear();
    void storedConnectorItemShowsQuestionMark();
    void fieldNameWithoutTableIsQualified();
    void filterFileNames_data();
    void filterFileNames();
    void filterFileFailures_data();
    void filterFileFailures();
    void saveReturnsTextWithFieldTypes();
    void cancelKeepsTheText();
    void refusedInput_data();
    void refusedInput();

private:
    // Looks a child up by object name, which gives null if there is none. The helpers below work
    // the same way.
    QPushButton *button(const char *name) const { return m_form->findChild<QPushButton *>(QLatin1String(name)); }
    QComboBox *fieldBox() const { return m_form->findChild<QComboBox *>(QStringLiteral("FieldBox")); }
    QComboBox *valueBox() const { return m_form->findChild<QComboBox *>(QStringLiteral("ValueBox")); }
    QLabel *label(const char *name) const { return m_form->findChild<QLabel *>(QLatin1String(name)); }
    QCheckBox *check(const char *name) const { return m_form->findChild<QCheckBox *>(QLatin1String(name)); }
    QTableWidget *grid() const { return m_form->findChild<QTableWidget *>(QStringLiteral("CDGrid")); }
    QRadioButton *radio(const char *box, const QString &text) const;
    QRadioButton *checkedRadio(const char *box) const;
    void chooseField(const QString &name);
    void typeValue(const QString &text);
    void prepare(const QString &text);

    QString m_base;
    std::unique_ptr<DSN> m_dsn;
    std::unique_ptr<ConditionWizard> m_form;
    std::unique_ptr<ScriptedUserDialogs> m_dialogs;
    std::unique_ptr<ScopedUserDialogs> m_installed;
};

// Finds the radio button with the given caption inside the named group box, or returns null. The
// group box must exist, because it is used without a check.
QRadioButton *TestConditionWizard::radio(const char *box, const QString &text) const
{
    const auto *group = m_form->findChild<QGroupBox *>(QLatin1String(box));
    for (QRadioButton *r : group->findChildren<QRadioButton *>())
        if (r->text() == text)
            return r;
    return nullptr;
}

// Gives null when no radio button in the group is checked; the tests use this to assert an empty
// editor state.
QRadioButton *TestConditionWizard::checkedRadio(const char *box) const
{
    const auto *group = m_form->findChild<QGroupBox *>(QLatin1String(box));
    for (QRadioButton *r : group->findChildren<QRadioButton *>())
        if (r->isChecked())
            return r;
    return nullptr;
}

void TestConditionWizard::chooseField(const QString &name)
{
    // Fails the test if the name is not in the field box. Setting the index is what makes the
    // wizard react, for example by starting a condition when none is current.
    const int index = fieldBox()->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    fieldBox()->setCurrentIndex(index);
}

void TestConditionWizard::typeValue(const QString &text)
{
    // Selects all the text first so that the key clicks replace the box's text instead of adding
    // to it.
    valueBox()->lineEdit()->selectAll();
    QTest::keyClicks(valueBox()->lineEdit(), text);
}

void TestConditionWizard::prepare(const QString &text)
{
    // Uses table 0 with no field list and Sched as the table name. The window is shown and exposed
    // so that clicks and grid selection act on a visible form.
    QVERIFY(m_form->prepare(m_dsn.get(), 0, text, QString(), QStringLiteral("Sched")));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestConditionWizard::initTestCase()
{
    // Runs once for the whole test case: one SQLite database under a temporary folder, with the
    // sample schema and a Reports folder created before any test.
    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(QStringLiteral("sqlite"));
    m_base = ZemvTest::makeTempFolder();
    QString error;
    m_dsn = ZemvDbTest::freshDsn(db, m_base, ZemvDbTest::sampleTableList(), &error);
    QVERIFY2(m_dsn, qPrintable(error));
    QVERIFY2(ZemvDbTest::execAll(*m_dsn, ZemvDbTest::sampleSchema(db), &error), qPrintable(error));
    QVERIFY(QDir().mkpath(m_base + QStringLiteral("/Reports")));
}

void TestConditionWizard::init()
{
    // A fresh scripted dialog set and a fresh form for each test, so queued answers and recorded
    // messages never carry over between tests.
    m_dialogs = std::make_unique<ScriptedUserDialogs>();
    m_installed = std::make_unique<ScopedUserDialogs>(m_dialogs.get());
    m_form = std::make_unique<ConditionWizard>();
}

void TestConditionWizard::cleanup()
{
    // Reverse of the order in init. The form goes first, then the scope, which was given a pointer
    // to m_dialogs, and only then the dialogs it points at.
    m_form.reset();
    m_installed.reset();
    m_dialogs.reset();
}

void TestConditionWizard::firstConditionFromAnEmptyText()
{
    prepare(QString());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Condition Wizard"));
    QCOMPARE(m_form->size(), QSize(548, 398));
    QCOMPARE(m_form->minimumSize(), QSize(500, 368));
    // Even with no conditions, the grid keeps one row and nothing is current.
    QCOMPARE(grid()->rowCount(), 1);
    QVERIFY(!m_form->editor().current());
    QCOMPARE(fieldBox()->currentIndex(), -1);
    QVERIFY(!checkedRadio("DoesBox"));
    QVERIFY(!checkedRadio("CondBox"));
    // 8 is Sched's field count in the sample schema.
    QCOMPARE(fieldBox()->count(), 8); // every field of Sched, qualified
    QCOMPARE(fieldBox()->itemText(0), QStringLiteral("Sched.ITEMID"));
    QCOMPARE(label("ValueLbl")->text(), QStringLiteral("Value"));
    QCOMPARE(valueBox()->itemText(0), QStringLiteral("@TODAY"));
    QCOMPARE(valueBox()->itemText(1), QStringLiteral("@TOMORROW"));

    // Choosing a field with no condition current creates the first condition, with Does and Equal
    // as defaults, and selects grid row 0.
    chooseField(QStringLiteral("Sched.STATUS"));
    QCOMPARE(m_form->editor().list().count(), 1);
    const Condition *c = m_form->editor().current();
    QVERIFY(c);
    QCOMPARE(c->fieldName(), QStringLiteral("Sched.STATUS"));
    QCOMPARE(checkedRadio("DoesBox"), radio("DoesBox", QStringLiteral("Does")));
    QCOMPARE(checkedRadio("CondBox"), radio("CondBox", QStringLiteral("Equal")));
    QCOMPARE(grid()->currentRow(), 0);
    QCOMPARE(label("ValHelpLbl")->text(), QStringLiteral("Enter letters or numbers"));
    typeValue(QStringLiteral("Open"));
    QCOMPARE(m_form->editor().text(), statusOpen);
    // Segment order for a one-condition row: the leading When:, field, Does, operator, value label
    // and value, then a trailing empty segment where closing brackets would go.
    QCOMPARE(rowTexts(m_form->editor().list(), 0),
             (QStringList{QStringLiteral("When:"), QStringLiteral("Sched.STATUS"), QStringLiteral("Does"),
                          QStringLiteral(" Equal "), QStringLiteral(" Value: "), QStringLiteral("Open"), QString()}));

    // Does Not and Contain, Case Sensitive: each control edits the condition
    radio("DoesBox", QStringLiteral("Does Not"))->click();
    radio("CondBox", QStringLiteral("Contain"))->click();
    check("CaseBox")->click();
    QCOMPARE(m_form->editor().text(), QStringLiteral("Sched.STATUS,1,1,Open,1,1,0,0~"));

    // Runs only when ZEMV_SHOT_DIR is set: it builds a three-condition example with indents, an OR
    // connector and a prompt, then saves the window as a picture.
    const QString shots = qEnvironmentVariable("ZEMV_SHOT_DIR");
    if (!shots.isEmpty()) {
        button("AddBtn")->click();
        chooseField(QStringLiteral("Sched.DATE"));
        radio("CondBox", QStringLiteral("Greater Than"))->click();
        valueBox()->setCurrentIndex(0);
        button("IncBtn")->click();
        button("AddBtn")->click();
        chooseField(QStringLiteral("Sched.CUSTOMER"));
        button("IncBtn")->click();
        button("OrBtn")->click();
        typeValue(QStringLiteral("Customer name"));
        check("UsePromptBox")->click();
        QVERIFY(m_form->grab().save(shots + QStringLiteral("/condition-wizard.png")));
    }
}

void TestConditionWizard::promptsAndDateKeywords()
{
    prepare(QString());
    chooseField(QStringLiteral("Sched.CUSTOMER"));
    typeValue(QStringLiteral("Enter customer"));
    check("UsePromptBox")->click();
    // The prompt box stores the value with a leading "?", which marks it as the prompt text to ask
    // for instead of a fixed value.
    QCOMPARE(m_form->editor().current()->value(), QStringLiteral("?Enter customer"));
    QCOMPARE(label("ValueLbl")->text(), QStringLiteral("Prompt"));
    QCOMPARE(label("ValHelpLbl")->text(), QStringLiteral("Enter Prompt Text"));
    QCOMPARE(valueBox()->currentText(), QStringLiteral("Enter customer")); // the box never shows the "?"
    const QStringList row = rowTexts(m_form->editor().list(), 0);
    QCOMPARE(row.mid(4, 2), (QStringList{QStringLiteral(" Prompt: "), QStringLiteral("Enter customer")}));

    // typing on in prompt mode keeps the "?"; unchecking drops it
    QTest::keyClicks(valueBox()->lineEdit(), QStringLiteral(" name"));
    QCOMPARE(m_form->editor().current()->value(), QStringLiteral("?Enter customer name"));
    check("UsePromptBox")->click();
    QCOMPARE(m_form->editor().current()->value(), QStringLiteral("Enter customer name"));
    QCOMPARE(label("ValueLbl")->text(), QStringLiteral("Value"));

    // a date field: its help, the keyword from the list, a bound operator
    button("AddBtn")->click();
    QCOMPARE(m_form->editor().list().count(), 2);
    QCOMPARE(grid()->currentRow(), 1);
    QCOMPARE(valueBox()->currentText(), QString());
    chooseField(QStringLiteral("Sched.DATE"));
    QCOMPARE(label("ValHelpLbl")->text(), QStringLiteral("Enter a date"));
    // 9 is the type the wizard records for Sched.DATE; saveReturnsTextWithFieldTypes shows the
    // same 9 written on save.
    QCOMPARE(m_form->editor().current()->fieldType(), quint8(9));
    valueBox()->setCurrentIndex(valueBox()->findText(QStringLiteral("@TODAY")));
    radio("CondBox", QStringLiteral("Greater Than"))->click();
    QCOMPARE(m_form->editor().current()->value(), QStringLiteral("@TODAY"));
    // With Greater Than chosen on this date condition, the operator segments read Is and Greater
    // Than or Equal to.
    QCOMPARE(rowTexts(m_form->editor().list(), 1).mid(2, 2),
             (QStringList{QStringLiteral("Is"), QStringLiteral(" Greater Than or Equal to ")}));

    // selecting the first row again shows it in prompt mode
    grid()->setCurrentCell(0, 0);
    // Going back to row 0 reloads the controls from that condition. Its value no longer starts
    // with "?", so the prompt box is left unchecked.
    QCOMPARE(fieldBox()->currentText(), QStringLiteral("Sched.CUSTOMER"));
    QVERIFY(!check("UsePromptBox")->isChecked());
    QCOMPARE(valueBox()->currentText(), QStringLiteral("Enter customer name"));
    grid()->setCurrentCell(1, 0);
    QCOMPARE(fieldBox()->currentText(), QStringLiteral("Sched.DATE"));
    QCOMPARE(checkedRadio("CondBox"), radio("CondBox", QStringLiteral("Greater Than")));
}

void TestConditionWizard::helpTextFollowsFieldType_data()
{
    // Each field type maps to its own help text; text and memo fields share one help text, and
    // date and date-time fields share another.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("help");
    QTest::newRow("text") << QStringLiteral("Sched.STATUS") << QStringLiteral("Enter letters or numbers");
    QTest::newRow("memo") << QStringLiteral("Sched.NOTES") << QStringLiteral("Enter letters or numbers");
    QTest::newRow("date") << QStringLiteral("Sched.DATE") << QStringLiteral("Enter a date");
    QTest::newRow("date and time") << QStringLiteral("Sched.START") << QStringLiteral("Enter a date");
    QTest::newRow("floating point") << QStringLiteral("Sched.HOURS") << QStringLiteral("Enter a number");
    QTest::newRow("small integer") << QStringLiteral("Sched.MECHID") << QStringLiteral("Enter a whole number");
}

void TestConditionWizard::helpTextFollowsFieldType()
{
    QFETCH(QString, field);
    QFETCH(QString, help);
    prepare(QString());
    chooseField(field);
    QCOMPARE(label("ValHelpLbl")->text(), help);
    // Prompt mode replaces the help text, and unchecking brings back the field type's help.
    check("UsePromptBox")->click();
    QCOMPARE(label("ValHelpLbl")->text(), QStringLiteral("Enter Prompt Text"));
    check("UsePromptBox")->click();
    QCOMPARE(label("ValHelpLbl")->text(), help);
}

void TestConditionWizard::fieldLists_data()
{
    QTest::addColumn<int>("tableNumber");
    QTest::addColumn<QString>("fieldList");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QStringList>("first");  // the first field box items
    QTest::addColumn<QString>("saved");      // a condition on the second item, as Save returns it
    // Table 1 is found in the table list, while 50 is not listed and is found through the name
    // Task.
    QTest::newRow("a listed table") << 1 << QString() << QStringLiteral("Task")
                                    << QStringList{QStringLiteral("Task.TASKID"), QStringLiteral("Task.SCHEDID")}
                                    << QStringLiteral("Task.SCHEDID,0,0,,0,3,0,0~");
    QTest::newRow("a table given by name") << 50 << QString() << QStringLiteral("Task")
                                           << QStringList{QStringLiteral("Task.TASKID"), QStringLiteral("Task.SCHEDID")}
                                           << QStringLiteral("Task.SCHEDID,0,0,,0,3,0,0~");
    // With a field list given, the field box shows those names as written, and the saved type for
    // Task.Descr is 1.
    QTest::newRow("the custom query's fields") << 2 << QStringLiteral("Sched.ItemID,Task.Descr") << QStringLiteral("<CustomQuery>")
                                               << QStringList{QStringLiteral("Sched.ItemID"), QStringLiteral("Task.Descr")}
                                               << QStringLiteral("Task.Descr,0,0,,0,1,0,0~");
}

void TestConditionWizard::fieldLists()
{
    QFETCH(int, tableNumber);
    QFETCH(QString, fieldList);
    QFETCH(QString, tableName);
    QFETCH(QStringList, first);
    QFETCH(QString, saved);
    QVERIFY(m_form->prepare(m_dsn.get(), tableNumber, QString(), fieldList, tableName));
    // No message means the field list was built without an error.
    QVERIFY(m_dialogs->messages().isEmpty());
    QCOMPARE(fieldBox()->itemText(0), first.at(0));
    QCOMPARE(fieldBox()->itemText(1), first.at(1));
    fieldBox()->setCurrentIndex(1);
    QCOMPARE(m_form->savedText(), saved);
}

void TestConditionWizard::indentLimits()
{
    // Starts at level 8 so that three clicks cross the top limit: the level goes from 8 to 9 and
    // then stays there, and Increase is disabled at 9.
    prepare(QStringLiteral("Sched.STATUS,0,0,Open,0,1,8,0~"));
    QPushButton *inc = button("IncBtn");
    QPushButton *dec = button("DecBtn");
    QCOMPARE(inc->toolTip(), QStringLiteral("Increase Indent"));
    QCOMPARE(dec->toolTip(), QStringLiteral("Decrease Indent"));
    QVERIFY(inc->isEnabled());
    for (int i = 0; i < 3; ++i)
        inc->click();
    QCOMPARE(m_form->editor().current()->level(), 9);
    QVERIFY(!inc->isEnabled());
    QVERIFY(dec->isEnabled());
    // the row starts with its opening brackets and ends with its closing ones
    const QStringList row = rowTexts(m_form->editor().list(), 0);
    QCOMPARE(row.at(1), QString(9, u'('));
    QCOMPARE(row.last(), QString(9, u')'));
    // Twelve clicks are more than the nine levels, so Decrease stops at 0 and becomes disabled.
    for (int i = 0; i < 12; ++i)
        dec->click();
    QCOMPARE(m_form->editor().current()->level(), 0);
    QVERIFY(!dec->isEnabled());
    QVERIFY(inc->isEnabled());
}

void TestConditionWizard::connectorAndMoveButtons_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("connectors"); // AndBtn and OrBtn
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    QTest::newRow("the only condition") << 1 << 0 << false << false << false;
    QTest::newRow("first of three") << 3 << 0 << false << false << true;
    QTest::newRow("middle of three") << 3 << 1 << true << true << true;
    QTest::newRow("last of three") << 3 << 2 << true << true << false;
}

void TestConditionWizard::connectorAndMoveButtons()
{
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(bool, connectors);
    QFETCH(bool, up);
    QFETCH(bool, down);
    QString text;
    // Builds count ItemID conditions whose values are 1 up to count.
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("Sched.ITEMID,0,0,%1,0,3,0,0~").arg(i + 1);
    prepare(text);
    grid()->setCurrentCell(row, 0);
    // The connector buttons need a condition before the selected one, so they are off on row 0. Up
    // is off on row 0 and Down is off on the last row.
    QCOMPARE(button("AndBtn")->isEnabled(), connectors);
    QCOMPARE(button("OrBtn")->isEnabled(), connectors);
    QCOMPARE(button("MvUpBtn")->isEnabled(), up);
    QCOMPARE(button("MvDnBtn")->isEnabled(), down);

    Condition *selected = m_form->editor().current();
    button("OrBtn")->click();
    // On row 0 the disabled Or button changes nothing, so the connector stays 0.
    QCOMPARE(selected->connector(), connectors ? 1 : 0);
    if (connectors)
        QCOMPARE(rowTexts(m_form->editor().list(), row).first(), QStringLiteral(" OR  "));
    button("AndBtn")->click();
    QCOMPARE(selected->connector(), 0);

    // Trace for three conditions. From row 0, Up does nothing and Down goes to 1 and then 2. From
    // row 1, the moves go to 0, 1 and 2. From row 2, they go to 1, 2 and then stay at 2. With one
    // condition, row 0 is already last.
    button("MvUpBtn")->click();
    button("MvDnBtn")->click();
    button("MvDnBtn")->click();
    // up (where it can), then down twice: it ends last, still current and selected
    QCOMPARE(m_form->editor().list().indexOf(selected), count - 1);
    QCOMPARE(m_form->editor().current(), selected);
    // The pointer taken before the moves is still current, so the condition object itself moved,
    // and the grid and editor selections follow it.
    QCOMPARE(m_form->editor().list().indexOf(selected), grid()->currentRow());
    QCOMPARE(m_form->editor().list().indexOf(selected), m_form->editor().selectedRow());
    QCOMPARE(m_form->editor().list().count(), count);
}

void TestConditionWizard::removeAndClear()
{
    prepare(statusOpen + QStringLiteral("Sched.MECHID,0,0,3,0,2,0,0~"));
    grid()->setCurrentCell(1, 0);
    // Removes the second condition; the form now has only one row.
    button("RemoveBtn")->click();
    // the last row went: the selection moves to the row before it
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(grid()->currentRow(), 0);
    QCOMPARE(fieldBox()->currentText(), QStringLiteral("Sched.STATUS"));
    button("RemoveBtn")->click();
    QVERIFY(m_form->editor().list().isEmpty());
    QVERIFY(!m_form->editor().current());
    // An empty list still leaves one blank grid row, and every control is cleared.
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(fieldBox()->currentIndex(), -1);
    QCOMPARE(valueBox()->currentText(), QString());
    QVERIFY(!checkedRadio("DoesBox"));

    // a field chosen now starts a new condition
    chooseField(QStringLiteral("Sched.HOURS"));
    QCOMPARE(m_form->editor().list().count(), 1);
    QCOMPARE(m_form->editor().current()->fieldName(), QStringLiteral("Sched.HOURS"));
    QCOMPARE(m_form->editor().current()->value(), QString());

    button("AddBtn")->click();
    // BitBtn5 clears the whole list and returns the form to the empty state.
    button("BitBtn5")->click(); // Clear
    QVERIFY(m_form->editor().list().isEmpty());
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(m_form->editor().text(), QString());
    QVERIFY(!checkedRadio("CondBox"));
}

void TestConditionWizard::storedConnectorItemShowsQuestionMark()
{
    prepare(statusOpen + QStringLiteral("Sched.STATUS,0,5,,0,1,0,0~"));
    grid()->setCurrentCell(1, 0);
    // Operator code 5 is read and kept, but no radio button stands for it, so the operator segment
    // shows ? and none is checked.
    QCOMPARE(rowTexts(m_form->editor().list(), 1).at(3), QStringLiteral("?"));
    QVERIFY(!checkedRadio("CondBox"));
    QCOMPARE(m_form->editor().current()->operatorCode(), 5);
}

void TestConditionWizard::fieldNameWithoutTableIsQualified()
{
    // an old text names the field alone: selecting it names the searched table
    prepare(QStringLiteral("Status,0,0,Open,0,1,0,0~"));
    QCOMPARE(m_form->editor().current()->fieldName(), QStringLiteral("Sched.Status"));
    // The stored name keeps its spelling, Sched.Status, and the field box still matches it with
    // Sched.STATUS, although the letter case differs.
    QCOMPARE(fieldBox()->currentText(), QStringLiteral("Sched.STATUS"));
}

void TestConditionWizard::filterFileNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension: .flt appended") << QStringLiteral("Rules") << QStringLiteral("Rules.flt");
    QTest::newRow("lower-case extension kept") << QStringLiteral("rules.flt") << QStringLiteral("rules.flt");
    // Only a lower-case .flt counts as the extension, so Rules.FLT gets .flt appended.
    QTest::newRow("upper-case extension is not .flt") << QStringLiteral("Rules.FLT") << QStringLiteral("Rules.FLT.flt");
}

void TestConditionWizard::filterFileNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    const QString folder = ZemvTest::makeTempFolder();
    // The second condition's value escapes a comma, a tilde and a backslash, and it carries
    // nonzero seventh and eighth values, so the saved file must hold the text exactly.
    const QString text = statusOpen + QStringLiteral("Sched.NOTES,0,1,a\\,b\\~c\\\\d,0,16,1,1~");
    prepare(text);
    // queueText supplies the path that the save button then uses as its file name.
    m_dialogs->queueText(folder + QLatin1Char('/') + typed);
    button("Save2FileBtn")->click();
    QVERIFY2(m_dialogs->messages().isEmpty(), qPrintable(m_dialogs->lastMessage()));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{saved});
    // The file holds a Conditions section with the whole text on one List line.
    QCOMPARE(ZemvTest::readFile(folder + QLatin1Char('/') + saved),
             QByteArray("[Conditions]\nList=") + text.toUtf8() + "\n\n");

    // back through Load From File: the list is replaced whole, row 0 selected
    button("BitBtn5")->click();
    chooseField(QStringLiteral("Sched.DATE"));
    m_dialogs->queueText(folder + QLatin1Char('/') + saved);
    button("BitBtn2")->click();
    QCOMPARE(m_form->editor().text(), text);
    QCOMPARE(grid()->rowCount(), 2);
    QCOMPARE(grid()->currentRow(), 0);
    QCOMPARE(fieldBox()->currentText(), QStringLiteral("Sched.STATUS"));

    // a cancelled load keeps the list and selects row 0
    grid()->setCurrentCell(1, 0);
    // An empty answer means the load was cancelled: no message is shown and no change is made
    // except that row 0 is selected.
    m_dialogs->queueText(QString());
    button("BitBtn2")->click();
    QCOMPARE(m_form->editor().text(), text);
    QCOMPARE(grid()->currentRow(), 0);
    QVERIFY(m_dialogs->messages().isEmpty());
}

void TestConditionWizard::filterFileFailures_data()
{
    QTest::addColumn<QString>("name");
    // A null content means no file is written; the text dir means a folder of that name is created
    // instead.
    QTest::addColumn<QByteArray>("content"); // null: no file; "dir": a folder of that name
    QTest::addColumn<QString>("message");    // how the error message begins
    QTest::newRow("missing file") << QStringLiteral("gone.flt") << QByteArray() << QStringLiteral("Error: The filter file");
    QTest::newRow("a folder, not a file") << QStringLiteral("folder.flt") << QByteArray("dir")
                                          << QStringLiteral("Error: The filter file");
    // The second condition is cut off partway, so the error names condition 2 while the first
    // condition reads fine.
    QTest::newRow("torn in the middle of a condition")
        << QStringLiteral("torn.flt") << QByteArray("[Conditions]\nList=Sched.STATUS,0,0,Open,0,1,0,0~Sched.DA")
        << QStringLiteral("Error: Cannot read condition 2");
    // The second separator leaves an empty second condition, which counts as unreadable in the
    // same way.
    QTest::newRow("two adjacent separators") << QStringLiteral("empty.flt")
                                             << QByteArray("[Conditions]\nList=Sched.STATUS,0,0,Open,0,1,0,0~~")
                                             << QStringLiteral("Error: Cannot read condition 2");
}

void TestConditionWizard::filterFileFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString folder = ZemvTest::makeTempFolder();
    const QString path = folder + QLatin1Char('/') + name;
    if (content == "dir")
        QVERIFY(QDir().mkpath(path));
    else if (!content.isNull())
        QVERIFY(ZemvTest::writeFile(path, content));
    // MECHID is first here, so the check that row 0 is selected after the failed load starts from
    // a different row, row 1.
    const QString before = QStringLiteral("Sched.MECHID,0,0,3,0,2,0,0~") + statusOpen;
    prepare(before);
    grid()->setCurrentCell(1, 0);
    m_dialogs->queueText(path);
    button("BitBtn2")->click();
    // Exactly one message is shown for the failed load, and the list is left as it was before.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QVERIFY2(m_dialogs->lastMessage().startsWith(message), qPrintable(m_dialogs->lastMessage()));
    QCOMPARE(m_form->editor().text(), before);
    QCOMPARE(grid()->currentRow(), 0);

    // saving over a file or folder that cannot be read writes nothing
    if (content == "dir") {
        // Saving onto the folder's path fails with a second message and leaves the folder in
        // place.
        m_dialogs->queueText(path);
        button("Save2FileBtn")->click();
        QCOMPARE(m_dialogs->messages().size(), 2);
        QVERIFY(m_dialogs->lastMessage().startsWith(QStringLiteral("Error: ")));
        QVERIFY(QFileInfo(path).isDir());
    } else if (!content.isNull()) {
        // a torn file is replaced whole by a good one
        m_dialogs->queueText(path);
        // Saving over the bad file succeeds without a new message and writes the whole current
        // text.
        button("Save2FileBtn")->click();
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(ZemvTest::readFile(path), QByteArray("[Conditions]\nList=") + before.toUtf8() + "\n\n");
    }
}

void TestConditionWizard::saveReturnsTextWithFieldTypes()
{
    const FieldInfo *itemId = m_dsn->findTableField(0, QStringLiteral("ItemID"));
    QVERIFY(itemId);
    // Three conditions whose sixth values are all set to the wrong type. Save must rewrite them:
    // ItemID is unqualified, Nope is not a field of Sched, and DATE is a date field.
    QString text = QStringLiteral("ItemID,0,4,3,0,1,0,0~Sched.Nope,0,0,x,0,9,0,1~Sched.DATE,0,3,@TOMORROW,0,1,1,0~");
    ConditionWizard &form = *m_form;
    // Runs once the modal loop in editConditions has started.
    QTimer::singleShot(0, &form, [this, &form] {
        grid()->setCurrentCell(0, 0); // the unqualified name gets the table's name
        // a condition without a field cannot be saved: the window stays open
        button("AddBtn")->click();
        button("FinishBtn")->click();
        QVERIFY(form.isVisible());
        // The new fourth condition has no field, so Finish shows this message and keeps the window
        // open.
        QCOMPARE(m_dialogs->lastMessage(), QStringLiteral("Condition 4 has no field. Choose its field or remove it."));
        button("RemoveBtn")->click();
        button("FinishBtn")->click();
    });
    QTimer::singleShot(5000, &form, &QDialog::reject);
    QVERIFY(form.editConditions(m_dsn.get(), 0, text, QString(), QStringLiteral("Sched")));
    // On save ItemID gets its table and its type from the data source, the unknown field falls
    // back to 1, and DATE gets 9.
    QCOMPARE(text, QStringLiteral("Sched.ItemID,0,4,3,0,%1,0,0~Sched.Nope,0,0,x,0,1,0,1~Sched.DATE,0,3,@TOMORROW,0,9,1,0~")
                       .arg(itemId->dataType));
}

void TestConditionWizard::cancelKeepsTheText()
{
    QString text = statusOpen;
    ConditionWizard &form = *m_form;
    QTimer::singleShot(0, &form, [this] {
        // Edits made before Cancel must not reach the caller's text.
        button("BitBtn5")->click();
        chooseField(QStringLiteral("Sched.DATE"));
        button("BitBtn4")->click(); // Cancel
    });
    QTimer::singleShot(5000, &form, &QDialog::reject);
    // Cancel makes editConditions return false and leaves the text exactly as it was.
    QVERIFY(!form.editConditions(m_dsn.get(), 0, text, QString(), QStringLiteral("Sched")));
    QCOMPARE(text, statusOpen);
}

void TestConditionWizard::refusedInput_data()
{
    QTest::addColumn<bool>("withDataSource");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Without a data source the call is refused with this message before any text is read.
    QTest::newRow("no data source") << false << statusOpen << QStringLiteral("Invalid DataSource");
    QTest::newRow("a piece with too few fields") << true << QStringLiteral("Sched.STATUS,0,0~")
                                                 << QStringLiteral("Error: Cannot read condition 1");
    // Conditions are numbered from 1, so a bad piece after one good condition is reported as
    // condition 2.
    QTest::newRow("a bad piece after a good one") << true << statusOpen + QStringLiteral("x~")
                                                  << QStringLiteral("Error: Cannot read condition 2");
}

void TestConditionWizard::refusedInput()
{
    QFETCH(bool, withDataSource);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // the window is never shown: the guard would reject a window that was
    QTimer::singleShot(5000, m_form.get(), &QDialog::reject);
    QString edited = text;
    // Each case is refused before the window opens: false is returned, the text is untouched and
    // exactly one message is shown.
    QVERIFY(!m_form->editConditions(withDataSource ? m_dsn.get() : nullptr, 0, edited, QString(),
                                    QStringLiteral("Sched")));
    QCOMPARE(edited, text);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_dialogs->messages().size(), 1);
    QVERIFY2(m_dialogs->lastMessage().startsWith(message), qPrintable(m_dialogs->lastMessage()));
}

ZEMV_TEST_MAIN(TestConditionWizard)
#include "tst_conditionwizard.moc"
