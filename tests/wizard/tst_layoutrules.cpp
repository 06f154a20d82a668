// The wizard's rules without its window: margin steps, limits, formats and
// the unit switch; the available/chosen lists with their moves; the group
// checks that stay a leading run; the naming of a new view.

#include "zemvtest.h"

#include "wizard/layoutmargins.h"
#include "wizard/newviewbuilder.h"
#include "wizard/wizardlists.h"

using namespace Zemv;

// Data-driven Qt Test suite: each slot ending in _data fills a table with QTest::addColumn and
// QTest::newRow, and the slot of the same name without _data runs once per row, reading its
// columns with QFETCH.
class TestLayoutRules : public QObject
{
    Q_OBJECT

private slots:
    void marginStep_data();
    void marginStep();
    void unitSwitch_data();
    void unitSwitch();
    void parseMargins_data();
    void parseMargins();
    void localeDecimalComma();
    void addField();
    void removeAndMove_data();
    void removeAndMove();
    void groupChecks_data();
    void groupChecks();
    void groupItems();
    void naming_data();
    void naming();
};

void TestLayoutRules::marginStep_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("result"); // empty: refused, text unchanged
    QTest::addColumn<QString>("message");
    // Units are stored in int columns and turned back into the enum with
    // LayoutChoices::Units(units) when the row runs.
    const int in = LayoutChoices::Inches, mm = LayoutChoices::Millimetres;
    const QString range = QStringLiteral("Margins must be between 0 and 4 inches");
    // One inch step is 0.125, so 0.500 up gives 0.625 with three decimals kept.
    QTest::newRow("inches up") << in << "0.500" << true << "0.625" << "";
    // A step down to 0.000 is refused with the range message, and so is a step past 4.000, while
    // landing exactly on 4.000 in the next rows is accepted.
    QTest::newRow("inches 0.125 down to 0 refused") << in << "0.125" << false << "" << range;
    QTest::newRow("inches 3.900 up to 4.025 refused") << in << "3.900" << true << "" << range;
    QTest::newRow("inches 3.875 up to 4.000") << in << "3.875" << true << "4.000" << "";
    QTest::newRow("inches typed without decimals") << in << "1" << true << "1.125" << "";
    // In millimetres a step is 1.0 and one decimal is kept, so 99.0 goes to 100.0 and 12.7 goes
    // down to 11.7.
    QTest::newRow("mm 99.0 up to 100.0") << mm << "99.0" << true << "100.0" << "";
    // Even in millimetres, the refusal text expected here is the inch range message.
    QTest::newRow("mm 100.0 up refused, in both units the inch text") << mm << "100.0" << true << "" << range;
    QTest::newRow("mm down") << mm << "12.7" << false << "11.7" << "";
    QTest::newRow("not a number") << in << "abc" << true << "" << "Error changing value: 'abc' is not a valid number";
}

void TestLayoutRules::marginStep()
{
    QFETCH(int, units);
    QFETCH(QString, text);
    QFETCH(bool, up);
    QFETCH(QString, result);
    QFETCH(QString, message);
    // QLocale::c() fixes '.' as the decimal separator, so the texts do not depend on the machine's
    // locale.
    LayoutMargins rules(QLocale::c());
    const Result<QString> stepped = rules.stepText(text, up, LayoutChoices::Units(units));
    // An empty expected result marks a refused step, so ok() must be false exactly in those rows.
    QCOMPARE(stepped.ok(), !result.isEmpty());
    // value() is only read after a successful step; errorString() is checked in every row and must
    // be empty on success.
    if (stepped)
        QCOMPARE(stepped.value(), result);
    QCOMPARE(stepped.errorString(), message);
}

void TestLayoutRules::unitSwitch_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");
    const int in = LayoutChoices::Inches, mm = LayoutChoices::Millimetres;
    // QStringList(4, ...) stands for the four margins. 0.5 in × 25.4 = 12.7 mm, written with one
    // decimal, and 12.7 mm converts back to "0.500".
    QTest::newRow("0.500 to cm item: 12.7") << QStringList(4, "0.500") << mm << QStringList(4, "12.7");
    QTest::newRow("12.7 back: 0.500") << QStringList(4, "12.7") << in << QStringList(4, "0.500");
    // The expected output shows that from the first unreadable text onward every entry becomes the
    // 0.5 in fallback. "2.000" and "3.000" come out as 12.7, not 50.8 and 76.2.
    QTest::newRow("an unreadable text and the ones after it count as 0.5 in")
        << QStringList{"1.000", "x", "2.000", "3.000"} << mm << QStringList{"25.4", "12.7", "12.7", "12.7"};
    // Going the other way, "?" and the 50.8 after it both become 0.500, while the two 25.4 entries
    // before it convert normally to 1.000.
    QTest::newRow("back: the fallback is 12.7 mm")
        << QStringList{"25.4", "25.4", "?", "50.8"} << in << QStringList{"1.000", "1.000", "0.500", "0.500"};
}

void TestLayoutRules::unitSwitch()
{
    QFETCH(QStringList, texts);
    QFETCH(int, to);
    QFETCH(QStringList, expected);
    LayoutMargins rules(QLocale::c());
    // With only two units, the source unit is simply the opposite of the target.
    const auto from = to == LayoutChoices::Inches ? LayoutChoices::Millimetres : LayoutChoices::Inches;
    QCOMPARE(rules.convert(texts, from, LayoutChoices::Units(to)), expected);
}

void TestLayoutRules::parseMargins_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::newRow("inches") << QStringList{"0.5", "0.75", "1", "1.25"} << int(LayoutChoices::Inches) << true << "";
    // For the second text, the error message names the bottom margin and quotes the text as it was
    // typed.
    QTest::newRow("bottom not a number") << QStringList{"0.5", "half", "1", "1"} << int(LayoutChoices::Inches)
                                         << false << "The bottom margin \"half\" is not a number.";
    QTest::newRow("5 inches") << QStringList{"5", "0.5", "0.5", "0.5"} << int(LayoutChoices::Inches) << false
                              << "Margins must be between 0 and 4 inches";
    // Texts without decimals are accepted, and 0 and 100 mm both pass the range check.
    QTest::newRow("mm up to 100") << QStringList{"100", "0", "10", "10"} << int(LayoutChoices::Millimetres) << true
                                  << "";
}

void TestLayoutRules::parseMargins()
{
    QFETCH(QStringList, texts);
    QFETCH(int, units);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    LayoutMargins rules(QLocale::c());
    const Result<QMarginsF> parsed = rules.parse(texts, LayoutChoices::Units(units));
    QCOMPARE(parsed.ok(), ok);
    QCOMPARE(parsed.errorString(), error);
    // valueOr({}) gives zero margins when parsing fails, but the margins are only inspected when
    // ok is true.
    const QMarginsF m = parsed.valueOr({});
    if (ok) {
        // On success, parse must yield the same numbers that read gives for the same texts. This
        // is checked for the left and bottom entries, and each read must also succeed.
        double v = 0;
        QVERIFY(rules.read(texts[LayoutMargins::Left], &v));
        QCOMPARE(m.left(), v);
        QVERIFY(rules.read(texts[LayoutMargins::Bottom], &v));
        QCOMPARE(m.bottom(), v);
    }
}

void TestLayoutRules::localeDecimalComma()
{
    // The German locale uses a comma as the decimal separator, so formatting, stepping and
    // converting must all read and write "0,500"-style text.
    LayoutMargins rules(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(rules.format(0.5, LayoutChoices::Inches), QStringLiteral("0,500"));
    const Result<QString> stepped = rules.stepText(QStringLiteral("0,500"), true, LayoutChoices::Inches);
    QVERIFY(stepped.ok());
    QCOMPARE(stepped.value(), QStringLiteral("0,625"));
    // Conversion keeps the locale's comma: 0,500 in becomes 12,7 mm.
    QCOMPARE(rules.convert(QStringList(4, "0,500"), LayoutChoices::Inches, LayoutChoices::Millimetres),
             QStringList(4, "12,7"));
}

void TestLayoutRules::addField()
{
    const QStringList available{"Sched.ITEMID", "Sched.DATE", "Sched.STATUS"};
    QStringList chosen;
    // -7 is a sentinel, so the test can show that a call with nothing selected leaves next
    // untouched.
    int next = -7;
    QCOMPARE(WizardLists::add(available, -1, &chosen, &next), WizardLists::NothingSelected);
    QCOMPARE(next, -7);
    // Adding index 1 appends "Sched.DATE" and moves next to the following row, 2; after the last
    // row next becomes -1.
    QCOMPARE(WizardLists::add(available, 1, &chosen, &next), WizardLists::Added);
    QCOMPARE(next, 2);
    QCOMPARE(WizardLists::add(available, 2, &chosen, &next), WizardLists::Added);
    QCOMPARE(next, -1); // none after the last
    // A field already in chosen is reported as AlreadyThere and is not appended again, which
    // leaves exactly two entries.
    QCOMPARE(WizardLists::add(available, 1, &chosen, &next), WizardLists::AlreadyThere);
    QCOMPARE(chosen, (QStringList{"Sched.DATE", "Sched.STATUS"}));
    QCOMPARE(WizardLists::duplicateMessage, QStringLiteral("Field Already Exists."));
}

void TestLayoutRules::removeAndMove_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");
    const QStringList abc{"a", "b", "c"};
    // After removing "b" at row 1, the selection stays on row 1, which is now "c". Removing the
    // last row selects the new last row instead.
    QTest::newRow("remove middle keeps the row") << "remove" << 1 << QStringList{"a", "c"} << 1;
    QTest::newRow("remove last selects the new last") << "remove" << 2 << QStringList{"a", "b"} << 1;
    QTest::newRow("remove nothing selected") << "remove" << -1 << abc << -1;
    // Moving up swaps the selected item with the one above it, and the selection follows the item.
    // At either end, or with -1, the list and the selection stay as they were.
    QTest::newRow("up") << "up" << 2 << QStringList{"a", "c", "b"} << 1;
    QTest::newRow("up at the top") << "up" << 0 << abc << 0;
    QTest::newRow("down") << "down" << 0 << QStringList{"b", "a", "c"} << 1;
    QTest::newRow("down at the bottom") << "down" << 2 << abc << 2;
    QTest::newRow("down without selection") << "down" << -1 << abc << -1;
}

void TestLayoutRules::removeAndMove()
{
    QFETCH(QString, op);
    QFETCH(int, selected);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    QStringList list{"a", "b", "c"};
    // Any op other than "remove" or "up" runs moveDown.
    int s = op == "remove" ? WizardLists::remove(&list, selected)
          : op == "up"     ? WizardLists::moveUp(&list, selected)
                           : WizardLists::moveDown(&list, selected);
    QCOMPARE(list, after);
    QCOMPARE(s, selectedAfter);
    QStringList one{"x"};
    // Removing the only item leaves nothing to select, so -1 comes back.
    QCOMPARE(WizardLists::remove(&one, 0), -1);
}

void TestLayoutRules::groupChecks_data()
{
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QList<bool>>("after");
    // Checked groups must form a leading run. Checking a box past an unchecked one is undone, and
    // unchecking a box also clears every box after it.
    QTest::newRow("check the first") << QList<bool>{false, false, false} << 0 << true << QList<bool>{true, false, false};
    QTest::newRow("third while the second is unchecked: undone")
        << QList<bool>{true, false, false} << 2 << true << QList<bool>{true, false, false};
    QTest::newRow("second after the first") << QList<bool>{true, false, false} << 1 << true
                                            << QList<bool>{true, true, false};
    QTest::newRow("uncheck the first of three clears all")
        << QList<bool>{true, true, true} << 0 << false << QList<bool>{false, false, false};
    QTest::newRow("uncheck the second keeps the first") << QList<bool>{true, true, true} << 1 << false
                                                         << QList<bool>{true, false, false};
}

void TestLayoutRules::groupChecks()
{
    QFETCH(QList<bool>, before);
    QFETCH(int, index);
    QFETCH(bool, on);
    QFETCH(QList<bool>, after);
    const QList<bool> result = WizardLists::applyGroupCheck(before, index, on);
    QCOMPARE(result, after);
    const QStringList items{"A", "B", "C"};
    QStringList run;
    // The loop stops at the first unchecked box, building the leading run that checkedGroups is
    // expected to return for these items.
    for (int i = 0; i < 3 && result[i]; ++i)
        run.append(items[i]);
    QCOMPARE(WizardLists::checkedGroups(items, result), run);
}

void TestLayoutRules::groupItems()
{
    // Items are split on commas and quotes are dropped. For "Sched.Start DESC" only the part
    // before the space is kept.
    QCOMPARE(WizardLists::groupItems(QStringLiteral("Sched.ItemID,\"Sched.Start DESC\"")),
             (QStringList{"Sched.ItemID", "Sched.Start"}));
    QVERIFY(WizardLists::groupItems(QString()).isEmpty());
}

void TestLayoutRules::naming_data()
{
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<QString>("reportFile");
    QTest::addColumn<QString>("proposed");
    // With an empty view name, the proposal is the report file's path with its .rpt extension
    // replaced by .fr3.
    QTest::newRow("default from the report") << "" << "Sched\\Daily.rpt" << "Sched\\Daily.fr3";
    // A single leading backslash is removed from a given view name; otherwise the name is kept as
    // it is.
    QTest::newRow("leading backslash removed") << "\\Shared\\Weekly.fr3" << "Sched\\Daily.rpt" << "Shared\\Weekly.fr3";
    QTest::newRow("kept") << "Jobs.fr3" << "Daily.rpt" << "Jobs.fr3";
}

void TestLayoutRules::naming()
{
    QFETCH(QString, viewName);
    QFETCH(QString, reportFile);
    QFETCH(QString, proposed);
    QCOMPARE(NewViewBuilder::proposedViewName(viewName, reportFile), proposed);
    // The title is the base file name plus " Report", whether the path uses '/' or '\'.
    QCOMPARE(NewViewBuilder::defaultTitle(QStringLiteral("/base/Reports/Jobs.fr3")), QStringLiteral("Jobs Report"));
    QCOMPARE(NewViewBuilder::defaultTitle(QStringLiteral("Sched\\Daily.fr3")), QStringLiteral("Daily Report"));
    // The .fr3 check ignores letter case.
    QVERIFY(NewViewBuilder::isLayoutName(QStringLiteral("a.FR3")));
    QVERIFY(!NewViewBuilder::isLayoutName(QStringLiteral("a.pdf")));
}

// ZEMV_TEST_MAIN supplies main for this class. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
ZEMV_TEST_MAIN(TestLayoutRules)
#include "tst_layoutrules.moc"
