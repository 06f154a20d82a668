// A layout's dialog page as a window: controls at their designed values,
// OK writes what the user entered back for texts and scripts, Cancel keeps
// the designed values and stops the report.

#include "zemvtest.h"

#include <report/model/report.h>
#include <report/script/dialogpages.h>
#include "report/ui/dialogpagewindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Zemv;

namespace {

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
    auto *page = r.insertChild(new ReportComponent(ObjectKind::Foreign, QStringLiteral("TfrxDialogPage")));
    page->setName(QStringLiteral("DialogPage1"));
    page->setBounds(0, 0, 300, 200);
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

} // namespace

class TestDialogPageWindow : public QObject
{
    Q_OBJECT

private slots:
    void controlsShowDesignedValues()
    {
        Report r;
        DialogPageWindow w(addDialog(r));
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
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<DialogPageWindow *>(QApplication::activeModalWidget());
            QVERIFY(w);
            w->findChild<QLineEdit *>(QStringLiteral("CityEdit"))->setText(QStringLiteral("Rome"));
            w->findChild<QCheckBox *>(QStringLiteral("Express"))->setChecked(false);
            w->findChild<QPushButton *>(button)->click();
        });
        QCOMPARE(DialogPageWindow::askAll(r, nullptr), accepted);
        const ReportComponent *edit = r.findComponent(QStringLiteral("CityEdit"));
        QCOMPARE(DialogPages::controlValue(edit, QStringLiteral("Text")).toString(), city);
        QCOMPARE(DialogPages::controlValue(r.findComponent(QStringLiteral("Express")), QStringLiteral("Checked")).toBool(), express);
    }
};

ZEMV_TEST_MAIN(TestDialogPageWindow)
#include "tst_dialogpagewindow.moc"
