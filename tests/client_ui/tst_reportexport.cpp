/*
 * Tests the Export of a normal report window on the Sched\Daily report written once in
 * initTestCase. Each test queues the formats to mark on the ScriptedClientDialogs, the names for
 * the window's save dialogs on ScriptedUserDialogs, and which filter option dialogs cancel. It
 * then clicks Export and compares the files under Exports and Chosen, the option dialogs shown,
 * the messages and the status line. init empties both output folders before each test, so a row
 * sees only what it exported itself.
 */
#include "clientuifixture.h"
#include "zemvtest.h"

#include "client/ui/reportexportflow.h"
#include "client/ui/reportwindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>

#include <sys/stat.h>

using namespace Zemv;
using namespace ClientUiTest;

// The report window's Export: the formats offered, their order, the save
// dialogs of PDF and HTML, the filters' own dialogs, cancel and failure.
class TestReportExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exportFormats_data();
    void exportFormats();
    void offeredList();
    void nothingSelected();
    void protectedTargets_data();
    void protectedTargets();

private:
    // Returns paths relative to the base folder, sorted, so the result does not depend on
    // iteration order or on which of the two folders a file is in.
    QStringList exportedFiles() const;
    Fixture m_fx;
    ScriptedUserDialogs m_dialogs;
    ScriptedClientDialogs *m_client = nullptr;
};

void TestReportExport::initTestCase()
{
    QString error;
    QVERIFY2(m_fx.setUp(&error), qPrintable(error));
    UserDialogs::setInstance(&m_dialogs);
    // A layout over the Sched data set with three fields. The definition uses table 0 and names
    // this layout as its view.
    m_fx.writeReportFile("Sched\\Daily.fr3", layout("Sched", {"ItemID", "Status", "Customer"}, "Daily visits"));
    m_fx.writeReportFile("Sched\\Daily.rpt", definition(0, {}, "Sched\\Daily.fr3"));
}

void TestReportExport::init()
{
    m_dialogs.clear();
    m_client = new ScriptedClientDialogs;
    ClientDialogs::setInstance(m_client);
    // Removed so nothingSelected can see the export flow make it. Chosen is made again empty
    // because the save answers point into it.
    QDir(m_fx.base + "/Exports").removeRecursively();
    QDir(m_fx.base + "/Chosen").removeRecursively();
    QDir().mkpath(m_fx.base + "/Chosen");
}

void TestReportExport::cleanup()
{
    ClientDialogs::setInstance(nullptr);
    delete m_client;
}

QStringList TestReportExport::exportedFiles() const
{
    QStringList files;
    for (const QString &root : {m_fx.base + "/Exports", m_fx.base + "/Chosen"}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(m_fx.base).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

void TestReportExport::exportFormats_data()
{
    QTest::addColumn<QStringList>("marked");
    // Each answer is queued as base/Chosen/<answer>. "-" queues a null text, which cancels that
    // save dialog.
    QTest::addColumn<QStringList>("saveAnswers"); // under Chosen/; "-" cancels
    QTest::addColumn<QStringList>("cancelOptions");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("optionDialogs");
    QTest::addColumn<QStringList>("messages");

    // The save answers are used in the order PDF, then HTML. So first.pdf must hold the PDF even
    // though HTML is marked first.
    QTest::newRow("HTML and PDF: PDF first, then HTML, each after its save dialog")
        << QStringList{"HTML", "PDF"} << QStringList{"first.pdf", "second.html"} << QStringList{}
        << QStringList{"Chosen/first.pdf", "Chosen/second.html"} << QStringList{} << QStringList{};
    // Formats without a save dialog write to Exports/<report path>.<format name>.
    QTest::newRow("CSV alone: the filter's own dialog, no save dialog of the window")
        << QStringList{"CSV"} << QStringList{} << QStringList{} << QStringList{"Exports/Sched/Daily.CSV"}
        << QStringList{"CSV"} << QStringList{};
    // Cancelling the PDF save dialog stops the whole export, so the CSV that was also marked is
    // not written either.
    QTest::newRow("cancelling the PDF save dialog with PDF and CSV marked exports nothing")
        << QStringList{"CSV", "PDF"} << QStringList{"-"} << QStringList{} << QStringList{} << QStringList{}
        << QStringList{};
    QTest::newRow("a cancelled filter dialog skips that format only")
        << QStringList{"CSV", "Txt", "XML"} << QStringList{} << QStringList{"CSV"}
        << QStringList{"Exports/Sched/Daily.Txt", "Exports/Sched/Daily.XML"} << QStringList{"CSV", "Txt", "XML"}
        << QStringList{};
    QTest::newRow("a chosen name without extension gets the format's")
        << QStringList{"PDF"} << QStringList{"noext"} << QStringList{} << QStringList{"Chosen/noext.PDF"}
        << QStringList{} << QStringList{};
    // "Chosen/blocked" is listed because the placeholder file is itself under Chosen. It is not
    // exported output.
    QTest::newRow("a failing format says so and the next one still runs")
        << QStringList{"PDF", "RTF"} << QStringList{"blocked/out.pdf"} << QStringList{}
        << QStringList{"Chosen/blocked", "Exports/Sched/Daily.RTF"} << QStringList{"RTF"}
        << QStringList{"PDF Export failed."};
}

void TestReportExport::exportFormats()
{
    QFETCH(QStringList, marked);
    QFETCH(QStringList, saveAnswers);
    QFETCH(QStringList, cancelOptions);
    QFETCH(QStringList, files);
    QFETCH(QStringList, optionDialogs);
    QFETCH(QStringList, messages);
    // A file where a folder is expected makes the PDF target unwritable.
    if (saveAnswers.join(' ').contains("blocked/"))
        ZemvTest::writeFile(m_fx.base + "/Chosen/blocked", "not a folder");
    // The marked formats go in as one list, the answer to the single list selection.
    m_client->listAnswers << marked;
    m_client->cancelFormats = cancelOptions;
    for (const QString &a : saveAnswers)
        m_dialogs.queueText(a == "-" ? QString() : m_fx.base + "/Chosen/" + a);

    auto form = m_fx.open("Sched\\Daily");
    form->controls().exportButton->click();

    QCOMPARE(exportedFiles(), files);
    QCOMPARE(m_client->optionFormats, optionDialogs);
    QCOMPARE(m_dialogs.messages(), messages);
    int saveDialogs = 0;
    for (const auto &r : m_dialogs.records())
        saveDialogs += r.call == "save";
    // As many save dialogs as queued answers, "-" included, so every scripted answer was used.
    QCOMPARE(saveDialogs, int(saveAnswers.size()));
    // The status line says where the files went (a format that failed is not among them).
    const QString status = form->controls().statusBar->currentMessage();
    for (const QString &f : files)
        if (!f.endsWith("blocked"))
            QVERIFY2(status.contains(QDir::toNativeSeparators(m_fx.base + "/" + f)), qPrintable(status));
    QCOMPARE(status.contains("Exported to"), !files.isEmpty());
    QVERIFY(!status.contains("blocked"));
    // What each file holds shows which format went where (PDF before HTML).
    for (const QString &f : files) {
        // The first 64 bytes are enough to hold each format's opening signature.
        const QByteArray head = ZemvTest::readFile(m_fx.base + "/" + f).left(64);
        // Matched without regard to case, so "noext.PDF" is checked as a PDF too.
        if (f.endsWith(".pdf", Qt::CaseInsensitive))
            QVERIFY2(head.startsWith("%PDF"), qPrintable(f));
        if (f.endsWith(".html"))
            QVERIFY2(head.toLower().contains("<!doctype html") || head.toLower().contains("<html"), qPrintable(f));
        if (f.endsWith(".CSV"))
            QVERIFY(ZemvTest::readFile(m_fx.base + "/" + f).contains("Harbour Bakery"));
    }
}

void TestReportExport::offeredList()
{
    auto form = m_fx.open("Sched\\Daily");
    form->controls().exportButton->click();
    QCOMPARE(m_client->listCaptions, QStringList{"Export Type"});
    QCOMPARE(m_client->listPrompts,
             QStringList{"Select Export Type. You can use the control key to select multiple formats"});
    // The formats are offered in this fixed order.
    QCOMPARE(m_client->listOffers, (QList<QStringList>{{"PDF", "HTML", "CSV", "Txt", "RTF", "XML"}}));
}

void TestReportExport::nothingSelected()
{
    // Relies on init having removed the exports folder.
    QVERIFY(!QFileInfo::exists(m_fx.base + "/Exports"));
    auto form = m_fx.open("Sched\\Daily");
    form->controls().exportButton->click();
    // The exports folder is made before the question, even when nothing is marked.
    QVERIFY(QFileInfo(m_fx.base + "/Exports").isDir());
    QVERIFY(exportedFiles().isEmpty());
    // When nothing is marked, pressing Export prepares no preview.
    QVERIFY(!form->preview());
}

// A name chosen in the save dialog that is a file the session works from, or
// a special file: refused with the failure message, the file as it was.
void TestReportExport::protectedTargets_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("target"); // under the base folder
    // Targets ending in "." get the format's name in lower case appended, so "fifo." becomes
    // "fifo.pdf" or "fifo.html".
    for (const char *format : {"PDF", "HTML"})
        for (const char *target : {"zemvtest.db", "Reports/Sched/Daily.rpt", "Reports/Sched/Daily.fr3", "Aliases.ini",
                                   "Zemvora.ini", "ResourceTbl.txt", "ZemvMail.ini", "fifo.", "folder."})
            QTest::newRow(qPrintable(QStringLiteral("%1 into %2").arg(QLatin1String(format), QLatin1String(target))))
                << QString::fromLatin1(format)
                << (QString::fromLatin1(target).endsWith(u'.') ? QString::fromLatin1(target) + QString::fromLatin1(format).toLower()
                                                                  : QString::fromLatin1(target));
}

void TestReportExport::protectedTargets()
{
    QFETCH(QString, format);
    QFETCH(QString, target);
    // The settings files are made only when absent, so every row has content to compare
    // afterwards.
    for (const char *file : {"Zemvora.ini", "ResourceTbl.txt", "ZemvMail.ini"})
        if (!QFileInfo::exists(m_fx.base + u'/' + QLatin1String(file)))
            QVERIFY(ZemvTest::writeFile(m_fx.base + u'/' + QLatin1String(file), "[Kept]\nKey=1\n"));
    const QString path = m_fx.base + u'/' + target;
    const bool isFifo = target.startsWith(QLatin1String("fifo.")), isFolder = target.startsWith(QLatin1String("folder."));
    // The FIFO is made only if it is not already there, since all rows share the base folder.
    // mkfifo is the POSIX call.
    if (isFifo && !QFileInfo::exists(path))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    if (isFolder)
        QVERIFY(QDir().mkpath(path));
    const bool regular = !isFifo && !isFolder;
    // Only regular files are read, because opening a FIFO for reading would block with no writer.
    const QByteArray before = regular ? ZemvTest::readFile(path) : QByteArray();
    m_client->listAnswers << QStringList{format};
    m_dialogs.queueText(path);

    auto form = m_fx.open("Sched\\Daily");
    form->controls().exportButton->click();

    // Exactly one message, the failure of the chosen format.
    QCOMPARE(m_dialogs.messages(), QStringList{format + " Export failed."});
    if (regular)
        QCOMPARE(ZemvTest::readFile(path), before);
    else if (isFifo)
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile() && !QFileInfo(path).isDir());
    else
        QVERIFY(QFileInfo(path).isDir());
}

ZEMV_TEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
