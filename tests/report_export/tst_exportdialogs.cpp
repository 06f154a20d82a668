// The filters' own dialogs: they show the exporter's options and file, store
// what the user set on OK, change nothing on Cancel, and talk through UserDialogs.
#include "zemvtest.h"

#include <core/userdialogs.h>
#include <report/export/csvexporter.h>
#include <report/export/exportregistry.h>
#include <report/export/rtfexporter.h>
#include <report/export/textexporter.h>
#include <report/export/ui/exportdialogs.h>
#include <report/export/ui/exportoptionsdialog.h>
#include <report/export/ui/exportprogressdialog.h>
#include <report/export/xmlexporter.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

using namespace Zemv;

namespace {

// Finds a control by object name and logs the missing name before returning null, so a renamed
// control shows up by name in the test log.
template<class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}

// Flips every check box and picks the last entry of every combo box.
void changeEverything(QWidget *dialog)
{
    // Each check box ends up opposite to its default, so every boolean option the dialog stores
    // differs from a fresh exporter's.
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
        box->setChecked(!box->isChecked());
    // The last entry is chosen because a default is unlikely to be last, so an unstored choice
    // shows up as a mismatch.
    for (QComboBox *combo : dialog->findChildren<QComboBox *>())
        combo->setCurrentIndex(combo->count() - 1);
}

} // namespace

class TestExportDialogs : public QObject
{
    Q_OBJECT
private slots:
    // One row per registered format.
    void whichFormatsHaveOne_data()
    {
        QTest::addColumn<QString>("format");
        for (const QString &name : ExportRegistry::formatNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void whichFormatsHaveOne()
    {
        QFETCH(QString, format);
        auto exporter = ExportRegistry::create(format);
        // create returns nothing for formats without an options dialog, and that must agree with
        // hasOptionsDialog.
        auto dialog = ExportDialogs::create(exporter.get());
        QCOMPARE(bool(dialog), exporter->hasOptionsDialog());
        // Formats without a dialog go straight on.
        if (!dialog)
            QVERIFY(ExportDialogs::edit(exporter.get()));
    }

    // OK stores the options the controls show; each format's every option is reachable.
    void okStoresOptions_data()
    {
        QTest::addColumn<QString>("format");
        for (const QString &name : ExportRegistry::formatNames()) {
            // An exporter is created just to ask whether the format has a dialog; only those
            // formats get a row.
            if (ExportRegistry::create(name)->hasOptionsDialog())
                QTest::newRow(qPrintable(name)) << name;
        }
    }
    void okStoresOptions()
    {
        QFETCH(QString, format);
        auto exporter = ExportRegistry::create(format);
        exporter->setDefaultFolder(QStringLiteral("/base/Exports"));
        // The extension equals the format name, e.g. "Sched\Daily.CSV", so each row has its own
        // file name.
        exporter->setFileName(QStringLiteral("Sched\\Daily.") + format);
        auto dialog = ExportDialogs::create(exporter.get());
        // The dialog shows the resolved path: default folder, slashes for backslashes, e.g.
        // /base/Exports/Sched/Daily.CSV.
        QCOMPARE(child<QLineEdit>(dialog.get(), "FileNameEdit")->text(), QStringLiteral("/base/Exports/Sched/Daily.") + format);
        changeEverything(dialog.get());
        // The typed path replaces the shown one, so OK has to store the edit field and not the
        // name the dialog opened with.
        child<QLineEdit>(dialog.get(), "FileNameEdit")->setText(QStringLiteral("/tmp/chosen.out"));
        // accept is called directly, without exec, so no event loop is needed; result then reports
        // how the dialog closed.
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(exporter->fileName(), QStringLiteral("/tmp/chosen.out"));
        // The expected values are what changeEverything leaves: each flipped check box shows the
        // opposite of its default, e.g. quoteAll true means its default is false, and the combo
        // values are the last entries.
        if (auto *csv = dynamic_cast<CsvExporter *>(exporter.get())) {
            QCOMPARE(csv->options().separator, QStringLiteral("|"));
            QCOMPARE(csv->options().encoding, TextEncoding::Windows1252);
            QVERIFY(csv->options().quoteAll);
            QCOMPARE(csv->options().headersFooters, HeaderFooterMode::None);
        } else if (auto *txt = dynamic_cast<TextExporter *>(exporter.get())) {
            QCOMPARE(txt->options().encoding, TextEncoding::Windows1252);
            QVERIFY(txt->options().frames);
            QVERIFY(txt->options().emptyLines);
            QVERIFY(!txt->options().pageBreaks);
            QCOMPARE(txt->options().headersFooters, HeaderFooterMode::None);
        } else if (auto *rtf = dynamic_cast<RtfExporter *>(exporter.get())) {
            QVERIFY(!rtf->options().pictures);
            QVERIFY(!rtf->options().pageBreaks);
            QCOMPARE(rtf->options().headersFooters, HeaderFooterMode::None);
        } else if (auto *xml = dynamic_cast<XmlExporter *>(exporter.get())) {
            QVERIFY(!xml->options().pageBackground);
            QVERIFY(!xml->options().emptyLines);
            QVERIFY(xml->options().sheetPerPage);
            QCOMPARE(xml->options().headersFooters, HeaderFooterMode::None);
        } else {
            // A format with a dialog that no branch matches fails, so its options cannot go
            // unchecked.
            QFAIL("a format with a dialog the test does not know");
        }
    }

    void cancelChangesNothing()
    {
        CsvExporter exporter;
        exporter.setFileName(QStringLiteral("/tmp/a.csv"));
        // release takes ownership from the returned pointer, so the dialog can be deleted by hand
        // before the checks.
        ExportOptionsDialog *dialog = ExportDialogs::create(&exporter).release();
        changeEverything(dialog);
        dialog->reject();
        // The dialog is deleted before the checks, so anything it writes back when destroyed is
        // covered as well.
        delete dialog;
        QCOMPARE(exporter.fileName(), QStringLiteral("/tmp/a.csv"));
        // Fresh default options are the reference, so the test does not rely on particular default
        // values.
        QCOMPARE(exporter.options().separator, CsvExportOptions().separator);
        QCOMPARE(exporter.options().quoteAll, CsvExportOptions().quoteAll);
    }

    void emptyFileNameRefused()
    {
        ScriptedUserDialogs dialogs;
        ScopedUserDialogs scope(&dialogs);
        TextExporter exporter;
        auto dialog = ExportDialogs::create(&exporter);
        // Two blanks count as no name, so the check trims whitespace before testing for empty.
        child<QLineEdit>(dialog.get(), "FileNameEdit")->setText(QStringLiteral("  "));
        dialog->accept();
        // The refused accept leaves the dialog rejected, and the message goes through UserDialogs
        // instead of a direct message box.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(dialogs.messages(), QStringList{"Please enter a file name."});
        // The exporter's file name stays empty, so nothing is stored from a refused OK.
        QVERIFY(exporter.fileName().isEmpty());
    }

    void browseAsksUserDialogs_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file chosen") << "/tmp/picked.xml" << "/tmp/picked.xml";
        // A null answer stands for a cancelled file dialog, which has to leave the starting name
        // in place.
        QTest::newRow("cancelled keeps the name") << QString() << "/tmp/start.xml";
    }
    void browseAsksUserDialogs()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        ScriptedUserDialogs dialogs;
        ScopedUserDialogs scope(&dialogs);
        // The queued text is the answer to the next file dialog shown through UserDialogs.
        dialogs.queueText(answer);
        XmlExporter exporter;
        exporter.setFileName(QStringLiteral("/tmp/start.xml"));
        auto dialog = ExportDialogs::create(&exporter);
        // One click must make exactly one "save" request and show its answer, or keep the old
        // name.
        child<QPushButton>(dialog.get(), "BrowseBtn")->click();
        QCOMPARE(dialogs.records().size(), 1);
        QCOMPARE(dialogs.records().first().call, QStringLiteral("save"));
        QCOMPARE(child<QLineEdit>(dialog.get(), "FileNameEdit")->text(), expected);
    }

    // The progress window's Cancel ends the export at the next page.
    void progressCancel()
    {
        ExportProgressDialog progress(QStringLiteral("Exporting CSV..."));
        const ReportExporter::ProgressCallback callback = progress.callback();
        // The first call opens the window and returns true while nothing has been cancelled.
        QVERIFY(callback(1, 3));
        QProgressDialog *window = nullptr;
        // The progress window is found among the top-level widgets by its object name, because the
        // test has no other handle on it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ExportProgress"))
                window = qobject_cast<QProgressDialog *>(w);
        QVERIFY(window);
        // The window's range follows the callback's arguments: maximum is total (3) and value is
        // done (1).
        QCOMPARE(window->maximum(), 3);
        QCOMPARE(window->value(), 1);
        window->cancel();
        // After Cancel, the next call returns false, which tells the exporter to stop at that
        // page.
        QVERIFY(!callback(2, 3));
    }
};

ZEMV_TEST_MAIN(TestExportDialogs)
#include "tst_exportdialogs.moc"
