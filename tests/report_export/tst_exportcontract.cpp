// What every export format promises: found by name and extension, files
// placed under the default folder, failure and cancel reported as results,
// and nothing left behind when an export does not finish.
#include "exporttestutil.h"
#include "zemvtest.h"

#include <core/userdialogs.h>
#include <report/export/exportregistry.h>
#include <report/export/reportexporter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Zemv;

namespace {

// Three pages with texts, a picture, a line and a frame: every format has something to write.
void buildReport(PreparedReport &report)
{
    // Each page gets the same picture, a header text, a line and five body texts, so every format
    // has each kind of object to write on every page.
    ExportTest::Builder b(report);
    // ARGB32 keeps an alpha channel, and the fill's alpha of 128 makes the picture half
    // transparent.
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 30, 128));
    // Three pages are needed because cancelLeavesNothing stops when the callback reports page 2 of
    // 3.
    for (int p = 1; p <= 3; ++p) {
        PreparedPage *page = b.addPage();
        b.addPicture(page, {40, 40, 80, 40}, logo);
        // The '<' and '&' in the text force markup formats such as HTML and XML to escape it.
        b.addText(page, {40, 90, 200, 20}, QStringLiteral("Page %1 <&>").arg(p), BandKind::PageHeader);
        b.addLine(page, {40, 112}, {700, 112});
        // The rows sit at y = 120, 140, … 200 and read p * 100 + r, so page 2 holds 200 to 204 and
        // no two pages share a body text.
        for (int r = 0; r < 5; ++r)
            b.addText(page, {40, 120.0 + r * 20, 100, 20}, QString::number(p * 100 + r));
    }
}

// Lists only files, sorted by name, with hidden ones included so that a dot-named temporary file
// left beside the output is also counted.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The slots share m_report, which initTestCase fills once; the rest only read it and each works in
// its own temporary folder.
class TestExportContract : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        buildReport(m_report);
    }

    void formatsInOrder()
    {
        // The full list is compared, so both the set of registered formats and their order are
        // fixed here; optionsDialogs and the data functions rely on that order.
        QCOMPARE(ExportRegistry::formatNames(),
                 (QStringList{"PDF", "HTML", "CSV", "Txt", "RTF", "XML", "PNG", "JPEG"}));
    }

    // byFile selects between looking up by format name and by the extension of a file path; an
    // empty format means no exporter was returned.
    void lookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("byFile");
        QTest::addColumn<QString>("format");
        // A lower-case "txt" still finds the format listed as "Txt", so name lookup ignores case.
        QTest::newRow("name in other case") << "txt" << false << "Txt";
        QTest::newRow("name as listed") << "XML" << false << "XML";
        QTest::newRow("unknown name") << "docx" << false << "";
        QTest::newRow("pdf file") << "/tmp/a.pdf" << true << "PDF";
        // Only the extension counts: the backslash folder part is ignored and ".CSV" matches "CSV"
        // regardless of case.
        QTest::newRow("upper-case extension") << "Sched\\Daily.CSV" << true << "CSV";
        QTest::newRow("htm") << "x.htm" << true << "HTML";
        QTest::newRow("jpeg") << "x.jpeg" << true << "JPEG";
        QTest::newRow("jpg") << "x.jpg" << true << "JPEG";
        QTest::newRow("png") << "x.png" << true << "PNG";
        QTest::newRow("rtf") << "x.rtf" << true << "RTF";
        // A name with no extension cannot be matched, so createForFile yields no exporter.
        QTest::newRow("no extension") << "report" << true << "";
        QTest::newRow("unknown extension") << "x.doc" << true << "";
    }
    void lookup()
    {
        QFETCH(QString, key);
        QFETCH(bool, byFile);
        QFETCH(QString, format);
        // Both lookups give a pointer-like value that tests false when nothing matched; that case
        // is mapped to an empty name for the comparison.
        auto exporter = byFile ? ExportRegistry::createForFile(key) : ExportRegistry::create(key);
        QCOMPARE(exporter ? exporter->name() : QString(), format);
    }

    void optionsDialogs()
    {
        QStringList withDialog;
        for (const QString &name : ExportRegistry::formatNames()) {
            // Every listed name must yield an exporter here, because the result is used without a
            // check.
            if (ExportRegistry::create(name)->hasOptionsDialog())
                withDialog << name;
        }
        // The expected list is in registry order because the loop walks formatNames.
        QCOMPARE(withDialog, (QStringList{"CSV", "Txt", "RTF", "XML"}));
    }

    // The rows fix how a view name becomes a file path: backslashes turn into slashes, and
    // relative names go under the default folder.
    void targetPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("view name with backslashes") << "/base/Exports" << "Sched\\Daily.PDF" << "/base/Exports/Sched/Daily.PDF";
        QTest::newRow("plain name") << "/base/Exports" << "Rept.html" << "/base/Exports/Rept.html";
        // A leading backslash is still read as relative, so the name lands under the default
        // folder and not at the root.
        QTest::newRow("leading backslash stays inside") << "/base/Exports" << "\\Shared\\W.csv" << "/base/Exports/Shared/W.csv";
        QTest::newRow("absolute name as given") << "/base/Exports" << "/elsewhere/x.txt" << "/elsewhere/x.txt";
        // Resolved, "../../etc/x.csv" would leave /base/Exports, so the name is refused rather
        // than clipped.
        QTest::newRow("climbing out refused") << "/base/Exports" << "..\\..\\etc\\x.csv" << "";
        QTest::newRow("no name refused") << "/base/Exports" << "" << "";
        // "\\\\" holds only separators, which leaves no file name, so it is refused like an empty
        // name.
        QTest::newRow("only separators refused") << "/base/Exports" << "\\\\" << "";
    }
    void targetPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // targetPath is tested through one exporter; the rows do not depend on the format.
        auto exporter = ExportRegistry::create(QStringLiteral("CSV"));
        exporter->setDefaultFolder(folder);
        const Result<QString> path = exporter->targetPath(name);
        // valueOr returns the empty default on refusal, so an empty expected path stands for
        // "refused".
        QCOMPARE(path.valueOr({}), expected);
        // errorString is empty exactly when a path came back, so a refusal always carries a
        // reason.
        QCOMPARE(path.errorString().isEmpty(), !expected.isEmpty());
    }

    // One row per registered format, named after it, so a failure names the format.
    void writesUnderDefaultFolder_data()
    {
        QTest::addColumn<QString>("format");
        for (const QString &name : ExportRegistry::formatNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    // The folder here and the subfolder named in the file name do not exist yet, so the exporter
    // has to create both.
    void writesUnderDefaultFolder()
    {
        QFETCH(QString, format);
        // "Exports" is added under a fresh temporary folder, so the export path starts with a
        // folder that has not been created.
        const QString folder = ZemvTest::makeTempFolder() + QStringLiteral("/Exports");
        auto exporter = ExportRegistry::create(format);
        exporter->setDefaultFolder(folder);
        // The name "Sched\Daily.<ext>" uses the format's own extension and resolves to
        // <folder>/Sched/Daily.<ext>.
        exporter->setFileName(QStringLiteral("Sched\\Daily.") + exporter->fileExtension());
        // No path is passed here, so the target comes from setDefaultFolder and setFileName; on
        // failure the message shows errorString.
        QVERIFY2(exporter->exportReport(m_report), qPrintable(exporter->errorString()));
        QVERIFY(!exporter->writtenFiles().isEmpty());
        for (const QString &f : exporter->writtenFiles()) {
            // Every written file must lie in the Sched subfolder, which shows the backslash in the
            // name became a folder.
            QVERIFY2(f.startsWith(folder + QStringLiteral("/Sched/")), qPrintable(f));
            QVERIFY(QFileInfo(f).size() > 0);
        }
        // Only the files it names: no temporary files remain.
        QCOMPARE(filesIn(folder + QStringLiteral("/Sched")).size(), exporter->writtenFiles().size());
    }

    // Cancelled on the second page: the earlier file is untouched, nothing else appears.
    void cancelLeavesNothing_data() { writesUnderDefaultFolder_data(); }
    // Uses one row per format, taken from writesUnderDefaultFolder_data.
    void cancelLeavesNothing()
    {
        QFETCH(QString, format);
        // The scripted dialogs record any call made through UserDialogs while the scope object is
        // alive; an empty record at the end shows no message box or file dialog was used.
        ScriptedUserDialogs dialogs;
        ScopedUserDialogs scope(&dialogs);
        const QString folder = ZemvTest::makeTempFolder();
        auto exporter = ExportRegistry::create(format);
        const QString path = folder + QStringLiteral("/out.") + exporter->fileExtension();
        // PNG and JPEG write a numbered file per page, so page 1 of "out" becomes out-1; the other
        // formats write the given path itself.
        const bool images = format == QLatin1String("PNG") || format == QLatin1String("JPEG");
        // The earlier file is placed where this export would write its first output, so a partial
        // write or an early overwrite would show.
        const QString existing = images ? folder + QStringLiteral("/out-1.") + exporter->fileExtension() : path;
        QVERIFY(ZemvTest::writeFile(existing, "earlier export"));
        QList<int> calls;
        // The callback gets (done, total) after each page and cancels by returning false; with 3
        // pages it allows page 1 and refuses at (2, 3).
        const bool ok = exporter->exportReport(m_report, path, [&calls](int done, int total) {
            calls << done;
            return !(done == 2 && total == 3);
        });
        QVERIFY(!ok);
        QVERIFY(exporter->wasCancelled());
        QCOMPARE(exporter->errorString(), ReportExporter::cancelledText());
        // {1, 2} shows the export asked after pages 1 and 2 and went no further once refused.
        QCOMPARE(calls, (QList<int>{1, 2}));
        QCOMPARE(ZemvTest::readFile(existing), QByteArray("earlier export"));
        // Only the earlier file may remain: no partial output, no temporary file, and no second
        // page image.
        QCOMPARE(filesIn(folder), QStringList{QFileInfo(existing).fileName()});
        // A cancelled export reports no written files, even though pages were produced before the
        // cancel.
        QVERIFY(exporter->writtenFiles().isEmpty());
        QVERIFY(dialogs.records().isEmpty());
    }

    // A target that cannot be written: a result with a reason, no message box.
    void failureIsAResult_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("target"); // relative to a fresh folder holding a file "blocker"
        for (const QString &name : ExportRegistry::formatNames()) {
            // The parent of "blocker/out" is a plain file, so no folder can be made for it.
            QTest::newRow(qPrintable(name + " under a file")) << name << "blocker/out";
            // "folder" names an existing directory, so the target cannot be opened as a file.
            QTest::newRow(qPrintable(name + " onto a folder")) << name << "folder";
        }
    }
    void failureIsAResult()
    {
        QFETCH(QString, format);
        QFETCH(QString, target);
        ScriptedUserDialogs dialogs;
        ScopedUserDialogs scope(&dialogs);
        const QString folder = ZemvTest::makeTempFolder();
        QVERIFY(ZemvTest::writeFile(folder + QStringLiteral("/blocker"), "x"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/folder")));
        auto exporter = ExportRegistry::create(format);
        // The export must fail with a false result, not a crash or a dialog.
        QVERIFY(!exporter->exportReport(m_report, folder + QLatin1Char('/') + target));
        // wasCancelled stays false, so a write failure is reported apart from a user cancel.
        QVERIFY(!exporter->wasCancelled());
        QVERIFY(!exporter->errorString().isEmpty());
        QVERIFY(exporter->writtenFiles().isEmpty());
        // filesIn lists files only, so the directory "folder" is not counted; "blocker" alone
        // shows nothing was written beside it.
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("blocker")});
        QVERIFY(dialogs.records().isEmpty());
    }

    void emptyReport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("succeeds");
        for (const QString &name : ExportRegistry::formatNames())
            QTest::newRow(qPrintable(name)) << name << (name != QLatin1String("PNG") && name != QLatin1String("JPEG"));
    }
    void emptyReport()
    {
        QFETCH(QString, format);
        QFETCH(bool, succeeds);
        // A default-constructed report with no pages added.
        PreparedReport empty;
        const QString folder = ZemvTest::makeTempFolder();
        auto exporter = ExportRegistry::create(format);
        QCOMPARE(exporter->exportReport(empty, folder + QStringLiteral("/empty.") + exporter->fileExtension()), succeeds);
        // A success leaves errorString empty and a failure fills it.
        QCOMPARE(exporter->errorString().isEmpty(), succeeds);
        // A success writes exactly one file and a failure writes none.
        QCOMPARE(filesIn(folder).size(), succeeds ? 1 : 0);
    }

private:
    PreparedReport m_report;
};

ZEMV_TEST_MAIN(TestExportContract)
#include "tst_exportcontract.moc"
