// A layout's dialog page as a window: controls at their designed values,
// OK writes what the user entered back for texts and scripts, Cancel keeps
// the designed values and stops the report; the page's and its controls'
// handlers run as it shows and as they are clicked, and the preparation
// after it goes on from what they left.

#include "zemvtest.h"

#include "reporttestutil.h"

#include <report/model/report.h>
#include <report/preparation/preparedreport.h>
#include <report/preparation/reportpreparer.h>
#include <report/script/dialogpages.h>
#include <report/script/dialogstage.h>
#include "report/ui/dialogpagewindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Zemv;

namespace {

// Inserts a Foreign component of class cls under the page at x 10, width 120, height 22 and the
// given top. It returns the component so callers can set its attributes.
ReportComponent *addControl(ReportComponent *page, const char *cls, const char *name, double top)
{
    auto *c = page->insertChild(new ReportComponent(ObjectKind::Foreign, QLatin1String(cls)));
    c->setName(QLatin1String(name));
    c->setBounds(10, top, 120, 22);
    return c;
}

// A dialog page with CityEdit ("Paris"), Express (checked) and OK / Cancel.
ReportComponent *addDialog(Report &r)
{
    // The buttons test expects the button with ModalResult 1 to accept the page and the one with 2
    // to cancel it, so these attributes decide each row's outcome.
    auto *page = r.insertChild(new ReportComponent(ObjectKind::Foreign, QStringLiteral("TfrxDialogPage")));
    page->setName(QStringLiteral("DialogPage1"));
    page->setBounds(0, 0, 300, 200);
    // Text and Checked are the designed values: the window must show them, and after Cancel the
    // layout must still hold them.
    addControl(page, "TfrxEditControl", "CityEdit", 10)->setForeignAttribute(QStringLiteral("Text"), QStringLiteral("Paris"));
    addControl(page, "TfrxCheckBoxControl", "Express", 40)->setForeignAttribute(QStringLiteral("Checked"), QStringLiteral("True"));
    auto *ok = addControl(page, "TfrxButtonControl", "OkButton", 80);
    ok->setForeignAttribute(QStringLiteral("Caption"), QStringLiteral("OK"));
    ok->setForeignAttribute(QStringLiteral("ModalResult"), QStringLiteral("1"));
    auto *cancel = addControl(page, "TfrxButtonControl", "CancelButton", 110);
    cancel->setForeignAttribute(QStringLiteral("Caption"), QStringLiteral("Cancel"));
    cancel->setForeignAttribute(QStringLiteral("ModalResult"), QStringLiteral("2"));
    return page;
}

// A printed page whose title text the script fills (Title).
TextObject *addTitle(Report &r)
{
    // The text starts empty, so whatever prints in it comes from a script handler bound to Title.
    Band *band = ReportTest::addBand(ReportTest::addPage(r), BandKind::ReportTitle, 0, 30, QStringLiteral("ReportTitle1"));
    return ReportTest::addText(band, QString(), 0, 0, 300, 20, QStringLiteral("Title"));
}

// Runs `act` on the dialog window once it is open.
void whenOpen(const std::function<void(DialogPageWindow *)> &act)
{
    // A zero-timeout single shot runs once an event loop is running, here the modal one that
    // askAll enters. act is copied because the reference parameter is gone by then, and QVERIFY
    // returns only from the lambda.
    QTimer::singleShot(0, [act] {
        auto *w = qobject_cast<DialogPageWindow *>(QApplication::activeModalWidget());
        QVERIFY(w);
        act(w);
    });
}

} // namespace

class TestDialogPageWindow : public QObject
{
    Q_OBJECT

private slots:
    void controlsShowDesignedValues()
    {
        Report r;
        DialogStage stage(r);
        // The window is never shown. findChild finds its widgets by component name, so each widget
        // must carry that name as its objectName.
        DialogPageWindow w(stage, addDialog(r));
        auto *edit = w.findChild<QLineEdit *>(QStringLiteral("CityEdit"));
        auto *check = w.findChild<QCheckBox *>(QStringLiteral("Express"));
        QVERIFY(edit && check);
        QCOMPARE(edit->text(), QStringLiteral("Paris"));
        QVERIFY(check->isChecked());
        QCOMPARE(edit->geometry(), QRect(10, 10, 120, 22));
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("city"); // what the layout then holds
        QTest::addColumn<bool>("express");
        QTest::newRow("OK keeps what was entered") << "OkButton" << true << "Rome" << false;
        QTest::newRow("Cancel keeps the designed values") << "CancelButton" << false << "Paris" << true;
    }

    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(bool, accepted);
        QFETCH(QString, city);
        QFETCH(bool, express);
        Report r;
        addDialog(r);
        // Queued before askAll. The reference capture holds because the lambda fires inside
        // askAll's modal loop, while this frame is still alive.
        whenOpen([&](DialogPageWindow *w) {
            w->findChild<QLineEdit *>(QStringLiteral("CityEdit"))->setText(QStringLiteral("Rome"));
            w->findChild<QCheckBox *>(QStringLiteral("Express"))->setChecked(false);
            w->findChild<QPushButton *>(button)->click();
        });
        QCOMPARE(DialogPageWindow::askAll(r, nullptr).ok(), accepted);
        const ReportComponent *edit = r.findComponent(QStringLiteral("CityEdit"));
        // Values are read from the layout's components, not from the closed window, so Rome
        // appears only if OK wrote the entry back.
        QCOMPARE(DialogPages::controlValue(edit, QStringLiteral("Text")).toString(), city);
        QCOMPARE(DialogPages::controlValue(r.findComponent(QStringLiteral("Express")), QStringLiteral("Checked")).toBool(), express);
    }

    void handlers_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("bindings"); // "Control.Event=Procedure"
        QTest::addColumn<QString>("click");        // the buttons clicked in turn, '|' between
        QTest::addColumn<QString>("outcome");      // the error, or the title the report then prints
        QTest::addColumn<QString>("cityShown");    // CityEdit as the window last showed it
        // Every script starts with a global Greeting and TitleBefore, which copies Greeting into
        // the printed Title. Rows that bind no Title handler expect an empty outcome, which
        // startsWith always matches.
        const QString greet = "var Greeting: String;\n"
                              "procedure TitleBefore(Sender: TfrxComponent); begin Title.Text := Greeting; end;\n";
        // Shown runs as the page shows, so the first read in the click loop already sees Lyon
        // instead of the designed Paris.
        QTest::newRow("OnShow fills a control before the page shows")
            << greet + "procedure Shown(Sender: TfrxComponent); begin CityEdit.Text := 'Lyon'; end;\nbegin end."
            << QStringList{"DialogPage1.OnShow=Shown"} << "OkButton" << "" << "Lyon";
        // Clicking Express unchecks it, so Toggled writes walk while the window is still open,
        // before OK closes it.
        QTest::newRow("a check box's OnClick changes another control")
            << greet + "procedure Toggled(Sender: TfrxComponent); begin if not Express.Checked then CityEdit.Text := 'walk'; end;\nbegin end."
            << QStringList{"Express.OnClick=Toggled"} << "Express|OkButton" << "" << "walk";
        // The main block sets Greeting to none, and OkClick overwrites it with to Paris, since the
        // city is unchanged. The title printed later shows that, so script state set in the dialog
        // carries into preparation.
        QTest::newRow("OK's OnClick reads what was entered; the report prints it")
            << greet + "procedure OkClick(Sender: TfrxComponent); begin Greeting := 'to ' + CityEdit.Text; end;\nbegin Greeting := 'none'; end."
            << QStringList{"OkButton.OnClick=OkClick", "Title.OnBeforePrint=TitleBefore"} << "OkButton" << "to Paris" << "Paris";
        // GoButton, added in handlers(), has no ModalResult, so the page closes only because
        // GoClick sets the page's ModalResult.
        QTest::newRow("a button without a result ends the page from its handler")
            << greet + "procedure GoClick(Sender: TfrxComponent); begin Greeting := 'went'; DialogPage1.ModalResult := mrOk; end;\nbegin end."
            << QStringList{"GoButton.OnClick=GoClick", "Title.OnBeforePrint=TitleBefore"} << "GoButton" << "went" << "Paris";
        QTest::newRow("Cancel prints nothing, whatever its handler did")
            << greet + "procedure CancelClick(Sender: TfrxComponent); begin Greeting := 'x'; end;\nbegin end."
            << QStringList{"CancelButton.OnClick=CancelClick"} << "CancelButton" << "error: The report's dialog was cancelled." << "Paris";
        // Nothing is no property of the edit, so the handler fails. The expected text is only a
        // prefix of the error.
        QTest::newRow("a failing handler closes the page with its error")
            << greet + "procedure OkClick(Sender: TfrxComponent); begin CityEdit.Nothing := 1; end;\nbegin end."
            << QStringList{"OkButton.OnClick=OkClick"} << "OkButton" << "error: Script error in procedure OkClick" << "Paris";
    }

    void handlers()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, bindings);
        QFETCH(QString, click);
        QFETCH(QString, outcome);
        QFETCH(QString, cityShown);
        Report r;
        ReportComponent *page = addDialog(r);
        auto *go = addControl(page, "TfrxButtonControl", "GoButton", 140);
        go->setForeignAttribute(QStringLiteral("Caption"), QStringLiteral("Go"));
        addTitle(r);
        r.setForeignAttribute(QStringLiteral("ScriptText.Text"), script);
        for (const QString &b : bindings) {
            // Each binding splits at its first dot and first equals sign:
            // "OkButton.OnClick=OkClick" gives component OkButton, attribute OnClick and value
            // OkClick.
            ReportComponent *c = r.findComponent(b.section(QLatin1Char('.'), 0, 0));
            QVERIFY2(c, qPrintable(b));
            c->setForeignAttribute(b.section(QLatin1Char('.'), 1).section(QLatin1Char('='), 0, 0), b.section(QLatin1Char('='), 1));
        }
        QString shown;
        whenOpen([&](DialogPageWindow *w) {
            auto *edit = w->findChild<QLineEdit *>(QStringLiteral("CityEdit"));
            // shown ends as the last text seen while the window was open. For "Express|OkButton"
            // it reads Paris, then walk after the click, then walk again before OK; a click that
            // closed the window stops the loop.
            for (const QString &name : click.split(QLatin1Char('|'))) {
                shown = edit->text();
                if (!w->isVisible())
                    break;
                w->findChild<QAbstractButton *>(name)->click();
                if (w->isVisible())
                    shown = edit->text();
            }
        });
        const Status asked = DialogPageWindow::askAll(r, nullptr);
        QCOMPARE(shown, cityShown);
        QString got;
        // A failed askAll gives its error text behind the "error: " prefix that the rows use.
        // Otherwise the same report is prepared, and the outcome is the text of the first page's
        // object named Title.
        if (!asked) {
            got = QStringLiteral("error: ") + asked.errorString();
        } else {
            PreparedReport out;
            ReportPreparer preparer(&r);
            QVERIFY2(preparer.prepare(&out), qPrintable(preparer.errorString()));
            for (int i = 0; i < out.page(0).objectCount(); ++i)
                if (out.page(0).object(i).name() == QLatin1String("Title"))
                    got = out.page(0).object(i).text();
        }
        QVERIFY2(got.startsWith(outcome), qPrintable(got));
    }
};

ZEMV_TEST_MAIN(TestDialogPageWindow)
#include "tst_dialogpagewindow.moc"
