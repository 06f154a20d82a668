/*
 * Tests PromptDialog, the window that asks for one report value at a time, both on its own and as
 * the prompter of a ConditionSql translation. prepare sets the caption, label, input box and Skip
 * Value button from a type number, a prompt and a skip flag. ask does the same and then runs the
 * window modally, after which answerValue and skipped hold the answer. Because ask blocks, the
 * tests schedule their clicks and keys with whileModal so that they run inside the modal loop.
 */
#include "zemvtest.h"

#include "query/conditionlist.h"
#include "query/conditionsql.h"
#include "query/reportinput.h"
#include "query/ui/promptdialog.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Zemv;

namespace {

// Each control is looked up by object name, and a missing one is null, which initialState checks
// before the other tests rely on them.
struct Controls {
    QLabel *label;
    QLineEdit *value;
    QDateEdit *date;
    QPushButton *accept;
    QPushButton *skip;
    QPushButton *cancel;
};

Controls controls(PromptDialog &f)
{
    return {f.findChild<QLabel *>(QStringLiteral("PromptLbl")),
            f.findChild<QLineEdit *>(QStringLiteral("ValBox")),
            f.findChild<QDateEdit *>(QStringLiteral("DateSelBox")),
            f.findChild<QPushButton *>(QStringLiteral("AcceptBtn")),
            f.findChild<QPushButton *>(QStringLiteral("SkipBtn")),
            f.findChild<QPushButton *>(QStringLiteral("CancelBtn"))};
}

// Runs `steps` inside the window's modal loop; a guard closes a window left
// open so no test can hang.
template<typename Steps>
void whileModal(PromptDialog &form, Steps steps)
{
    // A zero timer fires once the event loop runs, which here means after ask has shown the
    // window; steps is copied in because the timer outlives this call.
    QTimer::singleShot(0, &form, [&form, steps] { steps(form); });
    QTimer::singleShot(5000, &form, &QDialog::reject);
}

} // namespace

class TestPromptDialog : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void setup_data();
    void setup();
    void textAnswers_data();
    void textAnswers();
    void escapeWithoutSkipDoesNothing();
    void dateAnswer();
    void skippedFlagFollowsTheLastButton();
    void conditionPromptThroughTheWindow();
    void cancelAbandonsTheTranslation();
};

void TestPromptDialog::initialState()
{
    PromptDialog form;
    const Controls c = controls(form);
    QVERIFY(c.label && c.value && c.date && c.accept && c.skip && c.cancel);
    QVERIFY(form.findChild<QPushButton *>(QStringLiteral("HelpBtn")));
    QCOMPARE(form.windowTitle(), QStringLiteral("Report Input"));
    QCOMPARE(c.accept->text(), QStringLiteral("Accept Value"));
    QCOMPARE(c.skip->text(), QStringLiteral("Skip Value"));
    QCOMPARE(c.cancel->text(), QStringLiteral("Cancel Report"));
    QVERIFY(c.accept->isDefault());
    // The date box starts hidden, leaving the text box as the input until prepare chooses date
    // mode.
    QVERIFY(c.date->isHidden());
    QCOMPARE(form.minimumSize(), QSize(300, 137));
}

void TestPromptDialog::setup_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("skipAllowed");
    QTest::addColumn<bool>("dateMode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    // Kinds 9 and 11 use the date box, and every other kind uses the text box. In date mode the
    // label always reads Enter Date; otherwise it shows the prompt. The caption is the prompt, or
    // Enter Date or Enter Value when the prompt is empty.
    QTest::newRow("date kind with prompt") << 9 << "Start date" << true << true << "Start date" << "Enter Date";
    QTest::newRow("date-time kind without prompt") << 11 << "" << false << true << "Enter Date" << "Enter Date";
    QTest::newRow("number kind without prompt") << 3 << "" << false << false << "Enter Value" << "";
    QTest::newRow("text kind with prompt") << 1 << "Customer?" << true << false << "Customer?" << "Customer?";
    QTest::newRow("unknown kind is text") << 42 << "X" << true << false << "X" << "X";
}

void TestPromptDialog::setup()
{
    QFETCH(int, kind);
    QFETCH(QString, prompt);
    QFETCH(bool, skipAllowed);
    QFETCH(bool, dateMode);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    PromptDialog form;
    form.prepare(kind, prompt, skipAllowed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Controls c = controls(form);
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(c.label->text(), label);
    QCOMPARE(c.date->isVisible(), dateMode);
    QCOMPARE(c.value->isVisible(), !dateMode);
    QCOMPARE(c.skip->isVisible(), skipAllowed);
    QWidget *input = dateMode ? static_cast<QWidget *>(c.date) : c.value;
    // Focus arrives after the window is shown, so QTRY_VERIFY polls; the date box may pass focus
    // to a child, hence isAncestorOf.
    QTRY_VERIFY(input->hasFocus() || input->isAncestorOf(QApplication::focusWidget()));
    // A date prompt starts at today's date.
    if (dateMode)
        QCOMPARE(c.date->date(), QDate::currentDate());
}

void TestPromptDialog::textAnswers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");      // 0: click `button` instead
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("typed and accepted with Enter") << "abc" << int(Qt::Key_Return) << "" << int(QDialog::Accepted) << false;
    QTest::newRow("Accept Value button") << "O'Neil" << 0 << "AcceptBtn" << int(QDialog::Accepted) << false;
    QTest::newRow("Skip Value button") << "x" << 0 << "SkipBtn" << int(QDialog::Accepted) << true;
    // Escape counts as Skip Value when skipping is offered, and the dialog still reports Accepted.
    QTest::newRow("Escape skips while Skip Value is offered") << "x" << int(Qt::Key_Escape) << "" << int(QDialog::Accepted) << true;
    QTest::newRow("Cancel Report") << "x" << 0 << "CancelBtn" << int(QDialog::Rejected) << false;
}

void TestPromptDialog::textAnswers()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(bool, skipped);
    PromptDialog form;
    whileModal(form, [=](PromptDialog &f) {
        QLineEdit *value = controls(f).value;
        QTest::keyClicks(value, typed);
        if (key)
            QTest::keyClick(value, Qt::Key(key));
        else
            f.findChild<QPushButton *>(button)->click();
    });
    QCOMPARE(form.ask(1, QStringLiteral("Name"), true), result);
    // The typed text is kept as answerValue even after Cancel Report.
    QCOMPARE(form.answerValue(), typed);
    // skipped is checked only for accepted answers.
    if (result == QDialog::Accepted)
        QCOMPARE(form.skipped(), skipped);
}

void TestPromptDialog::escapeWithoutSkipDoesNothing()
{
    PromptDialog form;
    // prepare and show set the window up without ask, so Escape here reaches a window whose Skip
    // Value is hidden.
    form.prepare(1, QStringLiteral("Parameter"), false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(controls(form).value, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QTest::keyClicks(controls(form).value, QStringLiteral("42"));
    controls(form).accept->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.answerValue(), QStringLiteral("42"));
}

void TestPromptDialog::dateAnswer()
{
    PromptDialog form;
    whileModal(form, [](PromptDialog &f) {
        controls(f).date->setDate(QDate(2007, 3, 5));
        controls(f).accept->click();
    });
    QCOMPARE(form.ask(9, QStringLiteral("Start date"), false), int(QDialog::Accepted));
    // Dates come back as MM/dd/yyyy text: 5 March 2007 becomes 03/05/2007, and dateText gives the
    // same form for 1999-12-31.
    QCOMPARE(form.answerValue(), QStringLiteral("03/05/2007"));
    QCOMPARE(ReportInputSetup::dateText(QDate(1999, 12, 31)), QStringLiteral("12/31/1999"));
}

void TestPromptDialog::skippedFlagFollowsTheLastButton()
{
    PromptDialog form;
    whileModal(form, [](PromptDialog &f) { controls(f).skip->click(); });
    QCOMPARE(form.ask(1, QStringLiteral("First"), true), int(QDialog::Accepted));
    QVERIFY(form.skipped());

    // Cancel leaves the flag as it was.
    whileModal(form, [](PromptDialog &f) { controls(f).cancel->click(); });
    QCOMPARE(form.ask(1, QStringLiteral("Second"), false), int(QDialog::Rejected));
    QVERIFY(form.skipped());

    // A custom SQL prompt hides Skip Value; the next condition prompt offers it again.
    whileModal(form, [](PromptDialog &f) {
        QVERIFY(f.findChild<QPushButton *>(QStringLiteral("SkipBtn"))->isVisible());
        controls(f).accept->click();
    });
    // Accepting clears the flag that the first Skip Value set.
    QCOMPARE(form.ask(1, QStringLiteral("Third"), true), int(QDialog::Accepted));
    QVERIFY(!form.skipped());
}

void TestPromptDialog::conditionPromptThroughTheWindow()
{
    ConditionList list;
    // Three prompted conditions: a type 9 date at least ?From when, a text equal to ?Skip me, and
    // a text containing ?Part, each raising its own modal loop.
    QVERIFY(list.fromText(QStringLiteral("T.D,0,4,?From when,0,9,0,0~T.A,0,0,?Skip me,0,1,0,0~T.B,0,1,?Part,0,1,0,0~")));
    PromptDialog form;
    int step = 0;
    // One modal loop per prompt: answer each in turn.
    std::function<void()> answer = [&] {
        const Controls c = controls(form);
        // Between prompts the window is closed, so answer re-arms itself until the next ask shows
        // it.
        if (!form.isVisible()) {
            QTimer::singleShot(0, &form, answer);
            return;
        }
        switch (step++) {
        case 0:
            // The caption is the prompt text without its question mark.
            QCOMPARE(form.windowTitle(), QStringLiteral("From when"));
            c.date->setDate(QDate(2007, 3, 5));
            c.accept->click();
            break;
        case 1:
            // Escape skips this value, so the T.A condition is left out of the SQL entirely.
            QTest::keyClick(c.value, Qt::Key_Escape);
            break;
        default:
            QTest::keyClicks(c.value, QStringLiteral("Ab"));
            c.accept->click();
            // The last answer returns without re-arming, since no further prompt follows.
            return;
        }
        QTimer::singleShot(0, &form, answer);
    };
    QTimer::singleShot(0, &form, answer);
    QTimer::singleShot(5000, &form, &QDialog::reject);

    ConditionSql translator(7);
    translator.setPrompter(&form);
    QString sql;
    QVERIFY2(translator.toSql(list, QStringLiteral("T"), &sql), qPrintable(translator.errorString()));
    QCOMPARE(step, 3);
    // The date answer appears as a quoted yyyy-MM-dd literal, and contain ignoring case lowers
    // both the column and the typed Ab.
    QCOMPARE(sql, QStringLiteral(" T.D >= '2007-03-05' AND  LOWER(T.B) LIKE '%ab%'"));
}

void TestPromptDialog::cancelAbandonsTheTranslation()
{
    ConditionList list;
    QVERIFY(list.fromText(QStringLiteral("T.A,0,0,?Code,0,1,0,0~")));
    PromptDialog form;
    // Closing the window rejects it the way Cancel Report does, and the translation stops.
    whileModal(form, [](PromptDialog &f) { f.close(); }); // the close box
    ConditionSql translator(6);
    translator.setPrompter(&form);
    QString sql;
    QVERIFY(!translator.toSql(list, QStringLiteral("T"), &sql));
    QCOMPARE(translator.errorString(), QStringLiteral("User Abort"));
}

ZEMV_TEST_MAIN(TestPromptDialog)
#include "tst_promptdialog.moc"
