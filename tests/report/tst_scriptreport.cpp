// Layout scripts in preparation: handlers bound to objects' events change
// texts, colours and band visibility per row, keep variables, read the
// layout's variables, pad pages through Engine, read dialog controls; errors
// stop the preparation with the procedure, line and event.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/preparation/reportpreparer.h>
#include <report/script/dialogpages.h>

#include <QtTest>

using namespace Zemv;

namespace {

// A page with a data band of `rows` rows of Sched (ItemID 1.., Hours
// ItemID / 2), its texts Item and Note, a footer with Total, a child band
// Pad that no band names (only scripts print it) and a dialog page with an
// edit CityEdit designed as "Paris", a check box Express and an OkButton.
struct Layout {
    // The layout under test; the data set below is handed to it by raw pointer, and the band and
    // text pointers point into it for the checks after preparation.
    Report r;
    ReportPage *page = nullptr;
    // Holds the Sched data set that the constructor registers with r through ds.get().
    std::unique_ptr<MemoryDataSet> ds;
    // Kept so tests can inspect bands after a run, e.g. handlers() checks that master is visible
    // again after a script hid some rows.
    Band *master = nullptr, *footer = nullptr, *pad = nullptr;
    // Note is designed with an empty text. handlers() and errors() rely on this when they check
    // that the layout's text is empty again after a run.
    TextObject *note = nullptr, *total = nullptr;

    // rows is passed straight to ReportTest::schedData, so ItemID runs from 1 to rows.
    explicit Layout(int rows)
    {
        r.setName(QStringLiteral("Scripted"));
        page = ReportTest::addPage(r);
        ds.reset(ReportTest::schedData(rows));
        r.addDataSet(ds.get());
        // The second number is the band height. Master rows are 20 high, the footer 30 and Pad 25,
        // and showBandPadsThePage uses exactly these heights in its padding arithmetic.
        master = ReportTest::addBand(page, BandKind::MasterData, 100, 20, QStringLiteral("MasterData1"));
        master->setDataSetName(QStringLiteral("Sched"));
        // Item's text is a bracketed field expression, so its printed texts are the ItemIDs in row
        // order, e.g. "1|2" for two rows.
        ReportTest::addText(master, QStringLiteral("[Sched.\"ItemID\"]"), 0, 0, 100, 20, QStringLiteral("Item"));
        note = ReportTest::addText(master, QString(), 100, 0, 200, 20, QStringLiteral("Note"));
        footer = ReportTest::addBand(page, BandKind::Footer, 200, 30, QStringLiteral("Footer1"));
        total = ReportTest::addText(footer, QString(), 0, 0, 300, 20, QStringLiteral("Total"));
        // Pad is reached only when a script calls Engine.ShowBand(Pad), as in showBandPadsThePage
        // and the "a band showing itself" error case.
        pad = ReportTest::addBand(page, BandKind::Child, 300, 25, QStringLiteral("Pad"));
        ReportTest::addText(pad, QStringLiteral("-"), 0, 0, 100, 20, QStringLiteral("PadLine"));

        // The dialog page and its controls are foreign components that carry only a class name and
        // string attributes. The Text and Checked values set here are the designed values that
        // scripts and DialogPages::controlValue start from.
        auto *dialog = r.insertChild(new ReportComponent(ObjectKind::Foreign, QStringLiteral("TfrxDialogPage")));
        dialog->setName(QStringLiteral("DialogPage1"));
        auto *edit = dialog->insertChild(new ReportComponent(ObjectKind::Foreign, QStringLiteral("TfrxEditControl")));
        edit->setName(QStringLiteral("CityEdit"));
        edit->setForeignAttribute(QStringLiteral("Text"), QStringLiteral("Paris"));
        auto *check = dialog->insertChild(new ReportComponent(ObjectKind::Foreign, QStringLiteral("TfrxCheckBoxControl")));
        check->setName(QStringLiteral("Express"));
        check->setForeignAttribute(QStringLiteral("Checked"), QStringLiteral("True"));
        auto *ok = dialog->insertChild(new ReportComponent(ObjectKind::Foreign, QStringLiteral("TfrxButtonControl")));
        ok->setName(QStringLiteral("OkButton"));
        ok->setForeignAttribute(QStringLiteral("ModalResult"), QStringLiteral("1"));
    }

    // "Object.Event=Procedure" entries.
    void bind(const QStringList &bindings)
    {
        // Each entry is split at the first '=' and the first '.', e.g.
        // "MasterData1.OnAfterData=Row" sets attribute OnAfterData of MasterData1 to Row.
        for (const QString &b : bindings) {
            const QString target = b.section(QLatin1Char('='), 0, 0);
            // The name Report stands for r itself rather than a child found by findComponent.
            ReportComponent *c = target.section(QLatin1Char('.'), 0, 0) == QLatin1String("Report")
                                     ? &r : r.findComponent(target.section(QLatin1Char('.'), 0, 0));
            // Inside this helper a failed QVERIFY2 returns from bind only. The failure is
            // recorded, but the calling test keeps running.
            QVERIFY2(c, qPrintable(target));
            // section() with only a start index returns the rest of the string, so the event name
            // is everything after the first '.' and the procedure name everything after the first
            // '='.
            c->setForeignAttribute(target.section(QLatin1Char('.'), 1), b.section(QLatin1Char('='), 1));
        }
    }
};

// Collects the texts of every prepared object with this name, walking pages and then objects in
// order, which the tests take as print order. The result is an empty list when no object has the
// name.
QStringList textsOf(const PreparedReport &out, const QString &name)
{
    QStringList r;
    for (int p = 0; p < out.pageCount(); ++p)
        for (int i = 0; i < out.page(p).objectCount(); ++i)
            if (out.page(p).object(i).name() == name)
                r << out.page(p).object(i).text();
    return r;
}

// Same walk as textsOf, but keeps whole objects so that styles and rectangles can be checked.
QList<PreparedObject> objectsOf(const PreparedReport &out, const QString &name)
{
    QList<PreparedObject> r;
    for (int p = 0; p < out.pageCount(); ++p)
        for (int i = 0; i < out.page(p).objectCount(); ++i)
            if (out.page(p).object(i).name() == name)
                r << out.page(p).object(i);
    return r;
}

} // namespace

// Every slot builds its own Layout, so no layout state is carried from one test to the next.
class TestScriptReport : public QObject
{
    Q_OBJECT

private slots:
    void handlers_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("bindings");
        QTest::addColumn<QString>("object");
        // Comparing joined strings checks both the number of printed objects and their order in
        // one step.
        QTest::addColumn<QString>("expected"); // the object's texts in print order, '|' between

        // ItemIDs 1 to 4 alternate odd and even. The odd branch assigns through Note.Memo.Text, so
        // both forms of assignment must set the printed text.
        QTest::newRow("text set per row from the row's field")
            << 4
            << "procedure NoteBefore(Sender: TfrxComponent);\nbegin\n  if <Sched.\"ItemID\"> mod 2 = 0 then Note.Text := 'even' else Note.Memo.Text := 'odd';\nend;\nbegin end."
            << QStringList{"Note.OnBeforePrint=NoteBefore"} << "Note" << "odd|even|odd|even";
        // Hours is ItemID / 2, so rows 1 and 2 give 0.5 and 1. The text set by the script is
        // evaluated as an expression after the handler returns.
        QTest::newRow("text set to an expression the text then evaluates")
            << 2 << "procedure B(Sender: TfrxComponent); begin Note.Text := 'h=[Sched.\"Hours\"]'; end;\nbegin end."
            << QStringList{"Note.OnBeforePrint=B"} << "Note" << "h=0.5|h=1";
        // Only the odd ItemIDs 1, 3 and 5 keep the band visible. The band's hidden rows print none
        // of its objects, so Item appears three times.
        QTest::newRow("band hidden for some rows by its own handler")
            << 5 << "procedure Rows(Sender: TfrxComponent);\nbegin\n  MasterData1.Visible := <Sched.\"ItemID\"> mod 2 = 1;\nend;\nbegin end."
            << QStringList{"MasterData1.OnBeforePrint=Rows"} << "Item" << "1|3|5";
        QTest::newRow("Sender is the object printing")
            << 2 << "procedure B(Sender: TfrxComponent); begin Note.Text := Sender.Name; end;\nbegin end."
            << QStringList{"Note.OnBeforePrint=B"} << "Note" << "Note|Note";
        // "row 1" on the first row shows that MasterData1's OnAfterData runs before Note's
        // OnBeforePrint within a row, and that Prefix, set in the main block, is already there.
        QTest::newRow("variables kept across handlers and the main block")
            << 3
            << "var Count: Integer; Prefix: String;\nprocedure Row(Sender: TfrxComponent);\nbegin\n  Inc(Count);\nend;\n"
               "procedure Show(Sender: TfrxComponent);\nbegin\n  Note.Text := Prefix + IntToStr(Count);\nend;\nbegin\n  Prefix := 'row ';\nend."
            << QStringList{"MasterData1.OnAfterData=Row", "Note.OnBeforePrint=Show"} << "Note" << "row 1|row 2|row 3";
        // Item's OnAfterPrint runs once for each of the 3 rows before the footer's handler reads
        // the count.
        QTest::newRow("after print sees what before print did")
            << 3
            << "var Printed: Integer;\nprocedure After(Sender: TfrxComponent); begin Printed := Printed + 1; end;\n"
               "procedure Foot(Sender: TfrxComponent); begin Total.Text := IntToStr(Printed) + ' printed'; end;\nbegin end."
            << QStringList{"Item.OnAfterPrint=After", "Footer1.OnBeforePrint=Foot"} << "Total" << "3 printed";
        // The main block stores 'Hi' with its quotes as Greeting's expression, so [Greeting]
        // evaluates to Hi in the text. Get reads back the number stored by Set in the same
        // handler.
        QTest::newRow("Set gives a text variable and Get reads it back")
            << 2
            << "procedure B(Sender: TfrxComponent); begin Set('Last', <Sched.\"ItemID\">); Note.Text := '[Greeting] ' + IntToStr(Get('Last')); end;\n"
               "begin Set('Greeting', '''Hi'''); end."
            << QStringList{"Note.OnBeforePrint=B"} << "Note" << "Hi 1|Hi 2";
        // Writes 19 into the layout's variable and reads it back as 19 + 1 = 20.
        QTest::newRow("Report.Variables read and written")
            << 1 << "procedure B(Sender: TfrxComponent); begin Report.Variables['Tax'] := 19; Note.Text := IntToStr(Report.Variables['Tax'] + 1); end;\nbegin end."
            << QStringList{"Note.OnBeforePrint=B"} << "Note" << "20";
        // The main block sets 'no' first and OnStartReport then overwrites it, so every row sees
        // 'yes'.
        QTest::newRow("report start runs before the first row")
            << 2 << "var Started: String;\nprocedure Start(Sender: TfrxComponent); begin Started := 'yes'; end;\n"
                    "procedure B(Sender: TfrxComponent); begin Note.Text := Started; end;\nbegin Started := 'no'; end."
            << QStringList{"Report.OnStartReport=Start", "Note.OnBeforePrint=B"} << "Note" << "yes|yes";
        // Hours summed over ItemIDs 1 to 10 is 55 / 2 = 27.5, which FormatFloat('0.00') shows as
        // 27.50.
        QTest::newRow("summary computed in the script equals the sum of the rows")
            << 10
            << "var Sum: Double;\nprocedure Add(Sender: TfrxComponent); begin Sum := Sum + <Sched.\"Hours\">; end;\n"
               "procedure Foot(Sender: TfrxComponent); begin Total.Text := FormatFloat('0.00', Sum); end;\nbegin end."
            << QStringList{"MasterData1.OnAfterData=Add", "Footer1.OnBeforePrint=Foot"} << "Total" << "27.50";
        // The footer's handler walks Sched itself: 1 + 2 + 3 + 4 = 10 over RecordCount 4, giving
        // "10/4".
        QTest::newRow("data set methods walk the rows")
            << 4
            << "procedure Foot(Sender: TfrxComponent);\nvar n: Integer;\nbegin\n  n := 0;\n  Sched.First;\n  while not Sched.Eof do begin n := n + Sched.Value['ItemID']; Sched.Next; end;\n"
               "  Total.Text := IntToStr(n) + '/' + IntToStr(Sched.RecordCount);\nend;\nbegin end."
            << QStringList{"Footer1.OnBeforePrint=Foot"} << "Total" << "10/4";
        // Express is designed as checked and CityEdit as Paris, so the text becomes "Paris!".
        QTest::newRow("dialog control read by a script")
            << 1 << "procedure B(Sender: TfrxComponent); begin if Express.Checked then Note.Text := CityEdit.Text + '!'; end;\nbegin end."
            << QStringList{"Note.OnBeforePrint=B"} << "Note" << "Paris!";
        // The binding names Page1, which handlers() gives to the page before binding.
        // Engine.PageNo is 1 on the only page.
        QTest::newRow("page handler sees the page number")
            << 1 << "var P: Integer;\nprocedure PageStart(Sender: TfrxComponent); begin P := Engine.PageNo; end;\n"
                    "procedure B(Sender: TfrxComponent); begin Note.Text := 'page ' + IntToStr(P); end;\nbegin end."
            << QStringList{"Page1.OnBeforePrint=PageStart", "Note.OnBeforePrint=B"} << "Note" << "page 1";
        // With no handlers bound, running the main block leaves the field texts as they print
        // without a script.
        QTest::newRow("a script without handlers changes nothing")
            << 2 << "var x: Integer;\nbegin x := 1; end." << QStringList{} << "Item" << "1|2";
    }

    void handlers()
    {
        QFETCH(int, rows);
        QFETCH(QString, script);
        QFETCH(QStringList, bindings);
        QFETCH(QString, object);
        QFETCH(QString, expected);
        Layout l(rows);
        l.page->setName(QStringLiteral("Page1"));
        // Only this test names the language. Other tests leave ScriptLanguage unset and still run
        // their Pascal scripts, while otherLanguagesAreNotRun sets a different one.
        l.r.setForeignAttribute(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
        l.r.setForeignAttribute(QStringLiteral("ScriptText.Text"), script);
        l.bind(bindings);
        PreparedReport out;
        ReportPreparer p(&l.r);
        // QVERIFY2 shows the preparer's error text when preparation fails.
        QVERIFY2(p.prepare(&out), qPrintable(p.errorString()));
        QCOMPARE(textsOf(out, object).join(QLatin1Char('|')), expected);
        // What scripts changed is put back: the layout prints the same again.
        QCOMPARE(l.note->text(), QString());
        // The "band hidden" row sets Visible to false for even rows, so this fails unless
        // preparation restores the band.
        QVERIFY(l.master->isVisible());
    }

    // ItemIDs 3 and 4 take the red, yellow and bold branch. The else branch sets Note.Color to
    // clNone and clears the font style.
    void colours()
    {
        Layout l(4);
        l.r.setForeignAttribute(QStringLiteral("ScriptText.Text"),
                                QStringLiteral("procedure B(Sender: TfrxComponent);\nbegin\n"
                                               "  if <Sched.\"ItemID\"> > 2 then begin Note.Font.Color := clRed; Note.Fill.BackColor := clYellow; "
                                               "Note.Font.Style := [fsBold]; end\n"
                                               "  else begin Note.Font.Color := clBlack; Note.Color := clNone; Note.Font.Style := []; end;\n"
                                               "  Note.Text := 'x';\nend;\nbegin end."));
        l.bind({QStringLiteral("Note.OnBeforePrint=B")});
        PreparedReport out;
        ReportPreparer p(&l.r);
        QVERIFY2(p.prepare(&out), qPrintable(p.errorString()));
        const QList<PreparedObject> notes = objectsOf(out, QStringLiteral("Note"));
        QCOMPARE(notes.size(), 4);
        // Index i holds ItemID i + 1, so ItemID > 2 means i >= 2.
        for (int i = 0; i < 4; ++i) {
            const bool marked = i >= 2;
            QCOMPARE(notes[i].style().textColor, marked ? QColor(Qt::red) : QColor(Qt::black));
            // clNone comes out as an invalid, default QColor in the prepared style.
            QCOMPARE(notes[i].style().fillColor, marked ? QColor(Qt::yellow) : QColor());
            QCOMPARE(notes[i].style().font.bold(), marked);
        }
        // After the run the layout's own Note is black with no fill, even though the last rows
        // printed red on yellow.
        QCOMPARE(l.note->textColor(), QColor(Qt::black));
        QVERIFY(!l.note->fillColor().isValid());
    }

    void showBandPadsThePage()
    {
        // The footer's handler fills the rest of the page with empty rows.
        Layout l(3);
        // The loop adds Pad rows only while there is room for one more Pad plus the footer, so the
        // footer never spills to a new page.
        l.r.setForeignAttribute(QStringLiteral("ScriptText.Text"),
                                QStringLiteral("procedure Fill(Sender: TfrxComponent);\nbegin\n"
                                               "  while Engine.FreeSpace >= Pad.Height + Footer1.Height do\n"
                                               "    Engine.ShowBand(Pad);\nend;\nbegin end."));
        l.bind({QStringLiteral("Footer1.OnBeforePrint=Fill")});
        PreparedReport out;
        ReportPreparer p(&l.r);
        QVERIFY2(p.prepare(&out), qPrintable(p.errorString()));
        QCOMPARE(out.pageCount(), 1);
        const QRectF body = l.page->printableRect();
        // Padding count: (body height − 3 master rows × 20 − footer 30) / 25, truncated. For
        // example, a body 1000 high gives (1000 − 60 − 30) / 25 = 36.4, so 36 rows.
        const int expected = int((body.height() - 3 * 20 - 30) / 25);
        // Guards that the page is tall enough for the padding count to test something.
        QVERIFY(expected > 10);
        QCOMPARE(textsOf(out, QStringLiteral("PadLine")).size(), expected);
        // The footer still fits below the last padding row.
        const QList<PreparedObject> totals = objectsOf(out, QStringLiteral("Total"));
        QCOMPARE(totals.size(), 1);
        // The 0.01 allows for floating-point rounding of band positions.
        QVERIFY(totals[0].rect().bottom() <= body.bottom() + 0.01);
        // Had the footer started higher than one Pad plus footer height above the bottom, the loop
        // would have had room for another Pad.
        QVERIFY(totals[0].rect().top() > body.bottom() - 30 - 25);
    }

    void dialogValueInText_data()
    {
        QTest::addColumn<QString>("given"); // empty: the designed value
        QTest::addColumn<QString>("expected");
        QTest::newRow("designed value") << QString() << "City: Paris";
        QTest::newRow("value given from outside") << "Rome" << "City: Rome";
    }

    void dialogValueInText()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        Layout l(1);
        // The text reads the control through a bracketed expression, without any script.
        l.note->setText(QStringLiteral("City: [CityEdit.Text]"));
        // An empty given leaves the designed value, Paris, in place.
        if (!given.isEmpty())
            QVERIFY(DialogPages::setValue(l.r, QStringLiteral("CityEdit"), given).ok());
        PreparedReport out;
        ReportPreparer p(&l.r);
        QVERIFY2(p.prepare(&out), qPrintable(p.errorString()));
        QCOMPARE(textsOf(out, QStringLiteral("Note")), QStringList{expected});
    }

    // Without a window the dialog page is shown and its OK button pressed:
    // their handlers run once, before preparation, and every pass starts
    // from what they left.
    void dialogHandlersUnattended_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("bindings");
        QTest::addColumn<QString>("given");    // CityEdit's value from outside, if any
        QTest::addColumn<QString>("expected"); // Note's texts, or the error
        // OnShow sets N to 10, OkClick builds the greeting, and Note's handler increments N per
        // row, so two rows give 11 and 12.
        const QString greet = "var Greeting: String; N: Integer;\n"
                              "procedure OkClick(Sender: TfrxComponent); begin Greeting := 'Hello ' + CityEdit.Text; end;\n"
                              "procedure NoteBefore(Sender: TfrxComponent); begin Inc(N); Note.Text := Greeting + ' ' + IntToStr(N); end;\n"
                              "procedure Shown(Sender: TfrxComponent); begin N := 10; end;\n";
        const QStringList bound{"OkButton.OnClick=OkClick", "Note.OnBeforePrint=NoteBefore", "DialogPage1.OnShow=Shown"};
        QTest::newRow("OK's handler reads the designed value") << greet + "begin end." << bound << "" << "Hello Paris 11|Hello Paris 12";
        QTest::newRow("OK's handler reads the value given") << greet + "begin end." << bound << "Rome" << "Hello Rome 11|Hello Rome 12";
        // The main block's N := 5 and Greeting value are overwritten by OnShow and OkClick, which
        // run after it, so the texts match the first row.
        QTest::newRow("the main block runs before the dialog")
            << greet + "begin N := 5; Greeting := 'unused'; end." << bound << "" << "Hello Paris 11|Hello Paris 12";
        // No Note handler here: Note's text "City [CityEdit.Text]", set in the test, reads the
        // value OnShow gave the control.
        QTest::newRow("OnShow sets a control the text reads")
            << "procedure Shown(Sender: TfrxComponent); begin CityEdit.Text := 'Lyon'; end;\nbegin end."
            << QStringList{"DialogPage1.OnShow=Shown"} << "" << "City Lyon|City Lyon";
        QTest::newRow("a handler that cancels the page stops the report")
            << "procedure OkClick(Sender: TfrxComponent); begin DialogPage1.ModalResult := mrCancel; end;\nbegin end."
            << QStringList{"OkButton.OnClick=OkClick"} << "" << "error: The dialog DialogPage1 was cancelled by the layout's script";
        QTest::newRow("a failing handler names itself")
            << "procedure OkClick(Sender: TfrxComponent); var z: Integer; begin z := 1 div z; end;\nbegin end."
            << QStringList{"OkButton.OnClick=OkClick"} << "" << "error: Script error in procedure OkClick, line 1 (OkButton.OnClick): division by zero";
    }

    void dialogHandlersUnattended()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, bindings);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        // Each row runs once with a single pass and once with two passes, and both runs must give
        // the same result.
        for (const bool twoPasses : {false, true}) {
            Layout l(2);
            l.r.setForeignAttribute(QStringLiteral("ScriptText.Text"), script);
            l.bind(bindings);
            l.note->setText(QStringLiteral("City [CityEdit.Text]"));
            // Counting the pages first runs every handler twice.
            if (twoPasses)
                l.total->setText(QStringLiteral("of [TOTALPAGES#]"));
            if (!given.isEmpty())
                QVERIFY(DialogPages::setValue(l.r, QStringLiteral("CityEdit"), given).ok());
            PreparedReport out;
            ReportPreparer p(&l.r);
            const bool ok = p.prepare(&out);
            // Success and failure are folded into one string so that a single contains check
            // serves both kinds of row.
            const QString got = ok ? textsOf(out, QStringLiteral("Note")).join(QLatin1Char('|')) : QStringLiteral("error: ") + p.errorString();
            QVERIFY2(got.contains(expected), qPrintable(got));
            // The run over, the layout is as designed again.
            const QString city = given.isEmpty() ? QStringLiteral("Paris") : given;
            // Whatever OnShow or a handler set, CityEdit holds its designed value or the given
            // value again, and the dialog page's ModalResult is cleared even after mrCancel.
            QCOMPARE(DialogPages::controlValue(l.r.findComponent(QStringLiteral("CityEdit")), QStringLiteral("Text")).toString(), city);
            QCOMPARE(l.r.findComponent(QStringLiteral("DialogPage1"))->foreignAttribute(QStringLiteral("ModalResult")), QString());
        }
    }

    void dialogValuesChecked_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("edit takes any text") << "CityEdit" << "Oslo" << "";
        // "no" counts as a truth value for a check box, while "maybe" is refused.
        QTest::newRow("check box takes a truth value") << "Express" << "no" << "";
        QTest::newRow("check box refuses other words") << "Express" << "maybe" << "wants True or False";
        QTest::newRow("unknown control") << "Nowhere" << "x" << "not a control of a dialog page";
        // Note exists in the layout but is not on a dialog page, so it gets the same error as an
        // unknown name.
        QTest::newRow("a text object is no control") << "Note" << "x" << "not a control of a dialog page";
    }

    void dialogValuesChecked()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, error);
        Layout l(1);
        const Status s = DialogPages::setValue(l.r, control, value);
        QCOMPARE(s.ok(), error.isEmpty());
        // For the accepted rows error is empty and contains("") always holds, so only ok() is
        // really checked for them.
        QVERIFY2(s.errorString().contains(error), qPrintable(s.errorString()));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("bindings");
        QTest::addColumn<QStringList>("expected"); // parts of the error

        QTest::newRow("syntax error with line and column")
            << "procedure B(Sender: TfrxComponent);\nbegin\n  Note.Text := 'a'\n  Note.Text := 'b';\nend;\nbegin end."
            << QStringList{"Note.OnBeforePrint=B"} << QStringList{"Script line 4, column 3", "';' expected"};
        // "begin " is 6 characters long, so Memo99 starts at column 7.
        QTest::newRow("unknown object is a compile error")
            << "begin Memo99.Text := 'x'; end." << QStringList{} << QStringList{"line 1, column 7", "undeclared identifier Memo99"};
        // Binding to a procedure the script lacks is an error that names the binding.
        QTest::newRow("handler naming no procedure")
            << "begin end." << QStringList{"Note.OnBeforePrint=Missing"} << QStringList{"Note.OnBeforePrint names Missing"};
        QTest::newRow("division by zero names procedure, line and event")
            << "procedure Calc(Sender: TfrxComponent);\nvar z: Integer;\nbegin\n  Note.Text := IntToStr(10 div z);\nend;\nbegin end."
            << QStringList{"Note.OnBeforePrint=Calc"}
            << QStringList{"procedure Calc, line 4", "Note.OnBeforePrint", "division by zero"};
        // Calc is run from the master band's event but fails on Note.Colour, so the error names
        // that event, not Note's.
        QTest::newRow("unknown property names procedure")
            << "procedure Calc(Sender: TfrxComponent);\nbegin\n  Note.Colour := 1;\nend;\nbegin end."
            << QStringList{"MasterData1.OnBeforePrint=Calc"}
            << QStringList{"procedure Calc, line 3", "MasterData1.OnBeforePrint", "Colour"};
        // The handler never ends on its own, so preparation must stop it and report that it runs
        // too long.
        QTest::newRow("endless loop in a handler is stopped")
            << "procedure Spin(Sender: TfrxComponent);\nbegin\n  while True do Note.Text := 'x';\nend;\nbegin end."
            << QStringList{"Note.OnBeforePrint=Spin"} << QStringList{"procedure Spin", "runs too long"};
        // Index 3 lies outside array[1..2].
        QTest::newRow("error in the main block")
            << "var a: array[1..2] of Integer;\nbegin\n  a[3] := 1;\nend." << QStringList{} << QStringList{"main block, line 3", "out of the bounds"};
        QTest::newRow("file write refused")
            << "procedure Save(Sender: TfrxComponent);\nvar L: TStringList;\nbegin\n  L := TStringList.Create;\n  L.Add('secret');\n  L.SaveToFile('/tmp/zemv-script-leak.txt');\nend;\nbegin end."
            << QStringList{"Report.OnStartReport=Save"} << QStringList{"procedure Save, line 6", "SaveToFile is not available"};
        // Pad's own OnBeforePrint calls ShowBand(Pad) again, and this repetition must be stopped
        // with an error naming Engine.ShowBand.
        QTest::newRow("a band showing itself is stopped")
            << "procedure Again(Sender: TfrxComponent);\nbegin\n  Engine.ShowBand(Pad);\nend;\nbegin end."
            << QStringList{"Pad.OnBeforePrint=Again", "MasterData1.OnAfterData=Again"} << QStringList{"Engine.ShowBand"};
    }

    void errors()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, bindings);
        QFETCH(QStringList, expected);
        Layout l(3);
        l.r.setForeignAttribute(QStringLiteral("ScriptText.Text"), script);
        l.bind(bindings);
        PreparedReport out;
        int pagesSeen = 0;
        ReportPreparer p(&l.r);
        // Counts the pages the preparer reports as finished before it fails.
        p.setPageFinished([&](PreparedPage *, int) { ++pagesSeen; });
        QVERIFY(!p.prepare(&out));
        for (const QString &part : expected)
            QVERIFY2(p.errorString().contains(part), qPrintable(p.errorString()));
        // Compile errors start with "Script line" and must stop the run before any page is
        // finished. Runtime errors may have finished pages already.
        if (p.errorString().startsWith(QLatin1String("Script line")))
            QCOMPARE(pagesSeen, 0); // a script that does not compile prints nothing
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/zemv-script-leak.txt")));
        // The layout's text is restored even when preparation fails.
        QCOMPARE(l.note->text(), QString());
    }

    void otherLanguagesAreNotRun()
    {
        Layout l(2);
        l.r.setForeignAttribute(QStringLiteral("ScriptLanguage"), QStringLiteral("C++Script"));
        l.r.setForeignAttribute(QStringLiteral("ScriptText.Text"), QStringLiteral("{ Note.Text = \"x\"; }"));
        // B is defined nowhere. The run still succeeds, unlike the "handler naming no procedure"
        // error, so nothing of a C++Script is checked or run.
        l.bind({QStringLiteral("Note.OnBeforePrint=B")});
        PreparedReport out;
        ReportPreparer p(&l.r);
        QVERIFY2(p.prepare(&out), qPrintable(p.errorString()));
        QCOMPARE(textsOf(out, QStringLiteral("Note")), (QStringList{QString(), QString()}));
    }

    void scriptsTurnedOff()
    {
        Layout l(2);
        // With scripts turned off, both the script and its binding are ignored and Note prints
        // empty.
        l.r.setRunsScripts(false);
        l.r.setForeignAttribute(QStringLiteral("ScriptText.Text"),
                                QStringLiteral("procedure B(Sender: TfrxComponent); begin Note.Text := 'x'; end;\nbegin end."));
        l.bind({QStringLiteral("Note.OnBeforePrint=B")});
        PreparedReport out;
        ReportPreparer p(&l.r);
        QVERIFY2(p.prepare(&out), qPrintable(p.errorString()));
        QCOMPARE(textsOf(out, QStringLiteral("Note")), (QStringList{QString(), QString()}));
    }

    void showMessageBecomesAWarning()
    {
        Layout l(1);
        l.r.setForeignAttribute(QStringLiteral("ScriptText.Text"), QStringLiteral("begin ShowMessage('Check the totals'); end."));
        PreparedReport out;
        ReportPreparer p(&l.r);
        QVERIFY2(p.prepare(&out), qPrintable(p.errorString()));
        // A ShowMessage call does not fail the run. Its text becomes a warning prefixed by the
        // report name "Scripted" set in Layout.
        QVERIFY2(p.warnings().contains(QStringLiteral("Scripted: script message: Check the totals")), qPrintable(p.warnings().join('\n')));
    }

    void twoPassesStartTheScriptAgain()
    {
        // TOTALPAGES# prepares twice: the script's counters start over.
        Layout l(3);
        l.total->setText(QStringLiteral("of [TOTALPAGES#]"));
        l.r.setForeignAttribute(QStringLiteral("ScriptText.Text"),
                                QStringLiteral("var n: Integer;\nprocedure B(Sender: TfrxComponent); begin Inc(n); Note.Text := IntToStr(n); end;\nbegin end."));
        l.bind({QStringLiteral("Note.OnBeforePrint=B")});
        PreparedReport out;
        ReportPreparer p(&l.r);
        QVERIFY2(p.prepare(&out), qPrintable(p.errorString()));
        // Two passes confirm that [TOTALPAGES#] made the preparer run twice.
        QCOMPARE(p.passes(), 2);
        // Had the script state carried over from the first pass, n would continue at 4 and print
        // 4, 5 and 6.
        QCOMPARE(textsOf(out, QStringLiteral("Note")), (QStringList{"1", "2", "3"}));
    }
};

ZEMV_TEST_MAIN(TestScriptReport)
#include "tst_scriptreport.moc"
