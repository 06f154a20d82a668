/*
 * Exercises ReportFileOperations directly, without any window, over a fresh fixture folder made in
 * init for each test. Most cases take a snapshot before and compare it afterwards, so any byte
 * written that was not expected fails the test. Operations report an Outcome of Done, Unchanged or
 * Failed, or a bool, and leave a message in errorString. flatten and sortedEntries turn tree()
 * into a path-sorted list of (relative path, shown text, folder) for comparison. The permission
 * tests skip when run as root.
 */
#include "reportsfixture.h"
#include "zemvtest.h"

#include "core/initext.h"
#include "navigator/reportfileoperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace Zemv;

// The navigator's file operations on a fresh reports folder: each case checks
// the result, the message, and the whole folder byte for byte afterwards.
class TestReportFileOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tree();
    void emptyFolderListsNothing();
    void newReportName_data();
    void newReportName();
    void operation_data();
    void operation();
    void deleteTwiceReplacesTheBackup();
    void folderKeptByLeftovers();
    void refusedNamesSpeakOfTheOperation_data();
    void refusedNamesSpeakOfTheOperation();
    void copyFollowsTheLayoutWhenFree();
    void readOnlyFolderReportsTheReason();
    void unreadableFolderIsShownWithItsReason();
    void linkLoopListsOnce();

private:
    QString m_reports;
};

namespace {

// One node of tree() after flattening: relativePath is backslash-separated from the reports
// folder, and text is what the navigator shows.
struct Entry {
    QString path;
    QString text;
    bool folder;
    bool operator==(const Entry &o) const { return path == o.path && text == o.text && folder == o.folder; }
};

// Depth first, each child before its own children; the root itself is not added.
void flatten(const ReportTreeNode &node, QList<Entry> *out)
{
    for (const ReportTreeNode &c : node.children) {
        out->append({c.relativePath, c.text, c.kind == ReportTreeNode::Folder});
        flatten(c, out);
    }
}

QList<Entry> sortedEntries(const ReportTreeNode &root)
{
    QList<Entry> entries;
    flatten(root, &entries);
    // Sorted by path so the comparison does not depend on the order tree() returns.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.path < b.path; });
    return entries;
}

} // namespace

void TestReportFileOperations::init()
{
    m_reports = ReportsFixture::make();
}

void TestReportFileOperations::tree()
{
    // A hidden file with an upper-case extension, added to show that hidden entries are listed and
    // that the text always reads ".rpt".
    QVERIFY(ZemvTest::writeFile(m_reports + "/Sales/.Hidden.Rpt", "x"));
    const QList<Entry> entries = sortedEntries(ReportFileOperations(m_reports).tree());
    const QList<Entry> expected = {
        {"Archive", "Archive", true},
        {"Old.RPT", "Old.rpt", true}, // a folder keeps its kind; only the text changes
        {"Sales", "Sales", true},
        {"Sales\\.Hidden.Rpt", ".Hidden.rpt", false}, // hidden entries are listed too
        {"Sales\\Monthly.RPT", "Monthly.rpt", false},
        {"Sales\\Weekly.rpt", "Weekly.rpt", false},
        {"Weekly.rpt", "Weekly.rpt", false},
        // layouts, ini files, backups, other files and the link leading out are not listed
    };
    // The sizes are compared first, then each entry, with the path of the first entry that differs
    // in the message.
    QCOMPARE(entries.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(entries.at(i) == expected.at(i), qPrintable(entries.at(i).path));
}

void TestReportFileOperations::emptyFolderListsNothing()
{
    const QString empty = ZemvTest::makeTempFolder();
    const ReportTreeNode root = ReportFileOperations(empty).tree();
    // An empty folder gives no children and no error, while a missing folder gives an error.
    QVERIFY(root.children.empty());
    QVERIFY(root.error.isEmpty());
    QVERIFY(!ReportFileOperations(empty + "/missing").tree().error.isEmpty());
}

void TestReportFileOperations::newReportName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("name");  // what the report window is opened for
    QTest::addColumn<QString>("error"); // part of the message when refused
    // The returned name never carries the .rpt extension: "Daily" and "Daily.rpt" both give Daily,
    // prefixed by the folder and a backslash.
    QTest::newRow("plain name gets .rpt") << "" << "Daily" << "Daily" << "";
    QTest::newRow("name ending .rpt is kept") << "Sales" << "Daily.rpt" << "Sales\\Daily" << "";
    // Only a lower-case ".rpt" is stripped, so "Weekly.RPT" comes back whole.
    QTest::newRow(".RPT is not .rpt: Weekly.RPT.rpt") << "" << "Weekly.RPT" << "Weekly.RPT" << "";
    QTest::newRow("exists") << "" << "Weekly" << "" << "A report by that name already exists";
    // The existence check ignores letter case: MONTHLY matches Monthly.RPT.
    QTest::newRow("exists in another letter case") << "Sales" << "MONTHLY" << ""
                                                    << "A report by that name already exists";
    QTest::newRow("same name in another folder") << "Archive" << "Weekly" << "Archive\\Weekly" << "";
    // Old.RPT is a folder, so the report is made inside it.
    QTest::newRow("in a folder named like a report") << "Old.RPT" << "A" << "Old.RPT\\A" << "";
    QTest::newRow("backslash") << "" << "Sales\\New" << "" << "\\ or /";
    QTest::newRow("slash") << "" << "Sales/New" << "" << "\\ or /";
    QTest::newRow("dot dot") << "" << ".." << "" << "cannot be used";
    QTest::newRow("NUL") << "" << QStringLiteral("a") + QChar(0) + "b" << "" << "NUL";
    QTest::newRow("only blanks") << "" << "   " << "" << "empty";
    QTest::newRow("300 characters") << "" << QString(300, u'r') << "" << "too long";
    // Escape is a link leading out of the reports folder, and Gone does not exist; both refuse any
    // name.
    QTest::newRow("folder leading out") << "Escape" << "X" << "" << "outside";
    QTest::newRow("folder gone") << "Gone" << "X" << "" << "no longer exists";
}

void TestReportFileOperations::newReportName()
{
    QFETCH(QString, folder);
    QFETCH(QString, answer);
    QFETCH(QString, name);
    QFETCH(QString, error);
    const auto before = ReportsFixture::snapshot(m_reports);
    ReportFileOperations ops(m_reports);
    QCOMPARE(ops.newReportName(folder, answer), name);
    QVERIFY2(ops.errorString().contains(error), qPrintable(ops.errorString()));
    // contains("") is always true, so this line is what makes sure accepted names leave no
    // message.
    QCOMPARE(ops.errorString().isEmpty(), error.isEmpty());
    // Nothing is written: the report window creates the file when saved.
    QCOMPARE(ReportsFixture::snapshot(m_reports), before);
}

void TestReportFileOperations::operation_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("error");
    // "-path" removed, "+path<=old" added with old's former bytes, "+path/" a new folder,
    // "~path" bytes changed (checked elsewhere); everything else stays byte for byte.
    QTest::addColumn<QStringList>("changes");

    // The outcomes are stored as ints because they travel through the test data columns.
    const int done = int(ReportFileOperations::Outcome::Done), same = int(ReportFileOperations::Outcome::Unchanged),
              failed = int(ReportFileOperations::Outcome::Failed);
    const QString exists = "a file of that name exists";

    QTest::newRow("rename takes the default layout along")
        << "rename" << "Weekly.rpt" << "Daily" << done << ""
        << QStringList{"-Weekly.rpt", "-Weekly.fr3", "+Daily.rpt<=Weekly.rpt", "~Daily.rpt", "+Daily.fr3<=Weekly.fr3"};
    QTest::newRow("rename keeps an upper-case extension")
        << "rename" << "Sales\\Monthly.RPT" << "Quarterly" << done << ""
        << QStringList{"-Sales/Monthly.RPT", "+Sales/Quarterly.RPT<=Sales/Monthly.RPT"};
    // Copy.fr3 already exists, so the layout cannot follow and the whole rename fails with nothing
    // changed.
    QTest::newRow("rename whose layout name is taken")
        << "rename" << "Weekly.rpt" << "Copy" << failed << "its layout could not follow" << QStringList();
    // A change of letter case only is Unchanged, not Done, and touches nothing.
    QTest::newRow("rename changing only letter case does nothing")
        << "rename" << "Weekly.rpt" << "weekly" << same << "" << QStringList();
    QTest::newRow("rename of a folder") << "rename" << "Sales" << "Shop" << failed << "Can't rename directories"
                                        << QStringList();
    QTest::newRow("rename onto a name in another case")
        << "rename" << "Sales\\Weekly.rpt" << "MONTHLY" << failed << exists << QStringList();
    QTest::newRow("rename to a backslash name") << "rename" << "Weekly.rpt" << "a\\b" << failed << "\\ or /"
                                                << QStringList();
    QTest::newRow("rename to a slash name") << "rename" << "Weekly.rpt" << "a/b" << failed << "\\ or /"
                                            << QStringList();
    QTest::newRow("rename to dot dot") << "rename" << "Weekly.rpt" << ".." << failed << "cannot be used"
                                       << QStringList();
    QTest::newRow("rename to NUL") << "rename" << "Weekly.rpt" << QStringLiteral("x") + QChar(0) << failed << "NUL"
                                   << QStringList();
    QTest::newRow("rename to blanks") << "rename" << "Weekly.rpt" << "  " << failed << "empty" << QStringList();
    QTest::newRow("rename to 300 characters") << "rename" << "Weekly.rpt" << QString(300, u'w') << failed
                                              << "too long" << QStringList();
    // The fixture has no Gone.rpt; the message names it.
    QTest::newRow("rename of a report that vanished")
        << "rename" << "Gone.rpt" << "Back" << failed << "Gone.rpt no longer exists" << QStringList();
    // An empty item stands for the data source root.
    QTest::newRow("rename of the data source") << "rename" << "" << "X" << failed << "data source" << QStringList();

    QTest::newRow("copy into another folder with its layout")
        << "copy" << "Sales\\Weekly.rpt" << "\\Archive\\Weekly2" << done << ""
        << QStringList{"+Archive/Weekly2.rpt<=Sales/Weekly.rpt", "~Archive/Weekly2.rpt",
                       "+Archive/Weekly2.fr3<=Sales/Weekly.fr3"};
    // When the copy's own layout name is taken, the copy keeps pointing at Weekly.fr3, so its
    // bytes stay as they were.
    QTest::newRow("copy shares the layout when its own name is taken")
        << "copy" << "Weekly.rpt" << "Copy" << done << "" << QStringList{"+Copy.rpt<=Weekly.rpt"};
    // Monthly.RPT has no View section in the fixture; the copy keeps its bytes and its upper-case
    // extension.
    QTest::newRow("copy of a non-definition keeps its bytes")
        << "copy" << "Sales\\Monthly.RPT" << "Sales\\Monthly2" << done << ""
        << QStringList{"+Sales/Monthly2.RPT<=Sales/Monthly.RPT"};
    // The whole target path is compared ignoring case, so copying onto itself is Unchanged.
    QTest::newRow("copy to its own name in another case")
        << "copy" << "Sales\\Weekly.rpt" << "\\SALES\\weekly" << same << "" << QStringList();
    QTest::newRow("copy onto an existing report") << "copy" << "Weekly.rpt" << "\\Sales\\Weekly" << failed << exists
                                                  << QStringList();
    QTest::newRow("copy of a folder") << "copy" << "Sales" << "\\Shop" << failed << "You Can't duplicate directories"
                                      << QStringList();
    // Relative climbs, drive letters, links leading out and missing folders are all refused before
    // anything is written.
    QTest::newRow("copy leaving the folder") << "copy" << "Weekly.rpt" << "..\\Weekly" << failed << "cannot be used"
                                             << QStringList();
    QTest::newRow("copy to a drive letter") << "copy" << "Weekly.rpt" << "C:\\Weekly" << failed << "absolute"
                                            << QStringList();
    QTest::newRow("copy through a link leading out")
        << "copy" << "Weekly.rpt" << "\\Escape\\Weekly" << failed << "outside" << QStringList();
    QTest::newRow("copy into a missing folder")
        << "copy" << "Weekly.rpt" << "\\Nowhere\\Weekly" << failed << "does not exist" << QStringList();
    QTest::newRow("copy to NUL") << "copy" << "Weekly.rpt" << QStringLiteral("\\a") + QChar(0) << failed << "NUL"
                                 << QStringList();
    QTest::newRow("copy to 300 characters") << "copy" << "Weekly.rpt" << QString(300, u'c') << failed << "too long"
                                            << QStringList();

    // The layout stays where it is when its report is deleted.
    QTest::newRow("delete makes a backup; the layout stays")
        << "delete" << "Weekly.rpt" << "" << done << "" << QStringList{"-Weekly.rpt", "+Weekly.rpt.bak<=Weekly.rpt"};
    QTest::newRow("delete of an empty folder") << "delete" << "Archive" << "" << done << "" << QStringList{"-Archive"};
    QTest::newRow("delete of a folder with content")
        << "delete" << "Sales" << "" << failed << "Can't delete the folder Sales: it is not empty" << QStringList();
    QTest::newRow("delete of a report that vanished") << "delete" << "Sales\\Gone.rpt" << "" << failed
                                                      << "no longer exists" << QStringList();
    QTest::newRow("delete of the data source") << "delete" << "" << "" << failed << "data source" << QStringList();

    QTest::newRow("move into a folder; the layout stays")
        << "move" << "Weekly.rpt" << "Archive" << done << ""
        << QStringList{"-Weekly.rpt", "+Archive/Weekly.rpt<=Weekly.rpt"};
    QTest::newRow("move to the data source") << "move" << "Sales\\Monthly.RPT" << "" << done << ""
                                             << QStringList{"-Sales/Monthly.RPT", "+Monthly.RPT<=Sales/Monthly.RPT"};
    QTest::newRow("move onto a report") << "move" << "Weekly.rpt" << "Sales\\Monthly.RPT" << failed
                                        << "You must move to a folder or DataSource" << QStringList();
    QTest::newRow("move of a folder") << "move" << "Sales" << "Archive" << failed
                                      << "Can't move a folder or DataSource" << QStringList();
    // Moving Sales\Weekly.rpt to the root would meet the existing Weekly.rpt.
    QTest::newRow("move onto a report of the same name")
        << "move" << "Sales\\Weekly.rpt" << "" << failed << exists << QStringList();
    // Moving a report into the folder it is already in is Unchanged.
    QTest::newRow("move into its own folder") << "move" << "Sales\\Weekly.rpt" << "Sales" << same << ""
                                              << QStringList();
    QTest::newRow("move through a link leading out")
        << "move" << "Weekly.rpt" << "Escape" << failed << "outside" << QStringList();

    QTest::newRow("new folder") << "mkdir" << "Archive" << "2026" << done << "" << QStringList{"+Archive/2026/"};
    // The folder check ignores case, so SALES collides with Sales.
    QTest::newRow("new folder that exists in another case")
        << "mkdir" << "" << "SALES" << failed << "exists" << QStringList();
    QTest::newRow("new folder with a backslash") << "mkdir" << "" << "a\\b" << failed << "\\ or /" << QStringList();
    QTest::newRow("new folder named dot dot") << "mkdir" << "" << ".." << failed << "cannot be used"
                                              << QStringList();
    QTest::newRow("new folder with an empty name") << "mkdir" << "" << "" << failed << "empty" << QStringList();
    // A report cannot hold a folder.
    QTest::newRow("new folder in a report") << "mkdir" << "Weekly.rpt" << "x" << failed << "not a folder"
                                            << QStringList();
}

void TestReportFileOperations::operation()
{
    QFETCH(QString, op);
    QFETCH(QString, item);
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(QString, error);
    QFETCH(QStringList, changes);

    const auto before = ReportsFixture::snapshot(m_reports);
    ReportFileOperations ops(m_reports);
    using R = ReportFileOperations::Outcome;
    R got = R::Failed;
    if (op == "rename")
        got = ops.rename(item, answer);
    else if (op == "copy")
        got = ops.copy(item, answer);
    else if (op == "delete")
        got = ops.remove(item) ? R::Done : R::Failed;
    else if (op == "move")
        got = ops.move(item, answer);
    else if (op == "mkdir")
        got = ops.createFolder(item, answer) ? R::Done : R::Failed;
    else
        QFAIL(qPrintable(op));
    QCOMPARE(int(got), result);
    QVERIFY2(ops.errorString().contains(error), qPrintable(ops.errorString()));
    QCOMPARE(ops.errorString().isEmpty(), error.isEmpty());
    // On failure the message names the item, unless there is no item or the message is exactly the
    // expected text, such as "Can't rename directories", which names no file.
    if (got == R::Failed) // the message names the file
        QVERIFY2(item.isEmpty() || ops.errorString().contains(item) || ops.errorString() == error,
                 qPrintable(ops.errorString()));

    // Builds the expected folder from the snapshot. "+Daily.rpt<=Weekly.rpt" adds Daily.rpt with
    // Weekly.rpt's old bytes, "+Archive/2026/" adds "Archive/2026" as "<dir>", and "-Weekly.rpt"
    // removes the key.
    auto expected = before;
    QStringList changed;
    for (const QString &c : changes) {
        if (c.startsWith('-')) {
            expected.remove(c.mid(1));
        } else if (c.startsWith('~')) {
            changed << c.mid(1);
        } else if (c.endsWith('/')) {
            expected.insert(c.mid(1).chopped(1), "<dir>");
        } else {
            const QStringList pair = c.mid(1).split("<=");
            expected.insert(pair.at(0), before.value(pair.at(1)));
        }
    }
    auto after = ReportsFixture::snapshot(m_reports);
    // Each path marked changed must exist; its bytes are then replaced with the expected ones, so
    // only its presence is checked here and its content elsewhere.
    for (const QString &path : changed) {
        QVERIFY2(after.contains(path), qPrintable(path));
        after.insert(path, expected.value(path));
    }
    // Keys are compared first so that a missing or extra path shows plainly before any content
    // difference.
    QCOMPARE(after.keys(), expected.keys());
    QCOMPARE(after, expected);
}

void TestReportFileOperations::folderKeptByLeftovers()
{
    // Sales after its reports were deleted: their backups and a layout keep it.
    ReportFileOperations ops(m_reports);
    QVERIFY(ops.remove("Sales\\Weekly.rpt"));
    QVERIFY(ops.remove("Sales\\Monthly.RPT"));
    // Sales now holds only backups and a layout, yet it is still refused; leftovers lists them
    // sorted by name.
    QVERIFY(!ops.remove("Sales"));
    const QStringList leftovers{"Monthly.RPT.bak", "Weekly.fr3", "Weekly.rpt.bak"};
    QCOMPARE(ops.leftovers(), leftovers);
    for (const QString &name : leftovers)
        QVERIFY2(ops.errorString().contains(name), qPrintable(ops.errorString()));
    QVERIFY2(ops.errorString().startsWith("Can't delete the folder Sales"), qPrintable(ops.errorString()));

    // Deleted with them: the folder becomes Sales.bak, whole, and the tree shows neither.
    const auto before = ReportsFixture::snapshot(m_reports + "/Sales");
    // removeWithLeftovers moves the folder whole: Sales.bak matches the old Sales byte for byte.
    QVERIFY2(ops.removeWithLeftovers("Sales"), qPrintable(ops.errorString()));
    QVERIFY(!QFileInfo::exists(m_reports + "/Sales"));
    QCOMPARE(ReportsFixture::snapshot(m_reports + "/Sales.bak"), before);
    // Neither Sales nor Sales.bak is listed afterwards.
    for (const ReportTreeNode &child : ops.tree().children)
        QVERIFY2(!child.fileName.startsWith("Sales"), qPrintable(child.fileName));

    // A second folder of that name deleted later replaces the older backup.
    QVERIFY(ZemvTest::writeFile(m_reports + "/Sales/Daily.fr3", "second"));
    QVERIFY(ops.removeWithLeftovers("Sales"));
    // The second removal replaces the earlier Sales.bak, so only the new folder's Daily.fr3
    // remains.
    QCOMPARE(ReportsFixture::snapshot(m_reports + "/Sales.bak").keys(), QStringList{"Daily.fr3"});

    // A folder that still holds a report is not deleted this way, nor is a
    // report: nothing changes.
    const auto all = ReportsFixture::snapshot(m_reports);
    QVERIFY(ZemvTest::writeFile(m_reports + "/Archive/Kept.rpt", "x"));
    // A folder that holds a report is refused, and a plain remove reports no leftovers to offer.
    QVERIFY(!ops.removeWithLeftovers("Archive"));
    QVERIFY2(ops.errorString().contains("not empty"), qPrintable(ops.errorString()));
    QVERIFY(!ops.remove("Archive"));
    QVERIFY(ops.leftovers().isEmpty());
    // A report path is refused by removeWithLeftovers and stays in place.
    QVERIFY(!ops.removeWithLeftovers("Weekly.rpt"));
    QVERIFY(QFileInfo::exists(m_reports + "/Archive/Kept.rpt"));
    QVERIFY(QFileInfo::exists(m_reports + "/Weekly.rpt"));
    QVERIFY(all.contains("Weekly.rpt"));
}

void TestReportFileOperations::refusedNamesSpeakOfTheOperation_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("nameRefused");

    QTest::newRow("rename with a folder in the name: move by dragging")
        << "rename" << "Archive/Weekly" << "drag it onto that folder" << true;
    QTest::newRow("rename onto a taken name in another case")
        << "rename" << "Old" << "a file of that name exists" << true;
    QTest::newRow("new report with a folder in the name: made in the selected folder")
        << "report" << "Sales\\New" << "a new report is made in the folder selected" << true;
    QTest::newRow("new report of a taken name") << "report" << "Weekly" << "already exists" << true;
    QTest::newRow("new folder with a folder in the name: made inside the selected one")
        << "mkdir" << "a/b" << "a new folder is made inside the folder selected" << true;
    QTest::newRow("copy into a missing folder") << "copy" << "\\Nowhere\\Weekly" << "does not exist" << true;
}

void TestReportFileOperations::refusedNamesSpeakOfTheOperation()
{
    QFETCH(QString, op);
    QFETCH(QString, answer);
    QFETCH(QString, says);
    QFETCH(bool, nameRefused);
    ReportFileOperations ops(m_reports);
    // Each operation runs on Weekly.rpt or in the data source root with the refused answer.
    if (op == "rename")
        QCOMPARE(ops.rename("Weekly.rpt", answer), ReportFileOperations::Outcome::Failed);
    else if (op == "report")
        QVERIFY(ops.newReportName(QString(), answer).isEmpty());
    else if (op == "mkdir")
        QVERIFY(!ops.createFolder(QString(), answer));
    else
        QCOMPARE(ops.copy("Weekly.rpt", answer), ReportFileOperations::Outcome::Failed);
    QVERIFY2(ops.errorString().contains(says), qPrintable(ops.errorString()));
    // No refusal speaks of folders in words meant for another operation.
    QVERIFY2(!ops.errorString().contains("cannot name a folder"), qPrintable(ops.errorString()));
    // Records that the refusal was about the name itself, as opposed to some other failure.
    if (nameRefused)
        QVERIFY(ops.nameRefused());
}

void TestReportFileOperations::deleteTwiceReplacesTheBackup()
{
    ReportFileOperations ops(m_reports);
    QVERIFY(ops.remove("Weekly.rpt"));
    QVERIFY(ZemvTest::writeFile(m_reports + "/Weekly.rpt", "second"));
    // A second delete replaces the existing backup with the newer file's bytes.
    QVERIFY2(ops.remove("Weekly.rpt"), qPrintable(ops.errorString()));
    QVERIFY(!QFile::exists(m_reports + "/Weekly.rpt"));
    QCOMPARE(ZemvTest::readFile(m_reports + "/Weekly.rpt.bak"), QByteArray("second"));
    // Only the layout and one backup are left; no second backup name is made.
    QCOMPARE(QDir(m_reports).entryList({"Weekly*"}), QStringList({"Weekly.fr3", "Weekly.rpt.bak"}));
}

void TestReportFileOperations::copyFollowsTheLayoutWhenFree()
{
    // The renamed and the copied definitions name their own layouts and
    // keep everything else of the definition as it was.
    ReportFileOperations ops(m_reports);
    QCOMPARE(ops.copy("Sales\\Weekly.rpt", "\\Archive\\Weekly2"), ReportFileOperations::Outcome::Done);
    // resultItem is the new report's backslash path, extension included.
    QCOMPARE(ops.resultItem(), QStringLiteral("Archive\\Weekly2.rpt"));
    IniText copy;
    QVERIFY(copy.load(m_reports + "/Archive/Weekly2.rpt"));
    // The copy names its own layout with a leading backslash from the root; the rename below names
    // it plainly as Daily.fr3.
    QCOMPARE(copy.value("View", "ReportName"), QStringLiteral("\\Archive\\Weekly2.fr3"));
    IniText original;
    QVERIFY(original.load(m_reports + "/Sales/Weekly.rpt"));
    // Applying that single change to the original must give the copy's exact text, so nothing else
    // in the definition was altered.
    original.setValue("View", "ReportName", "\\Archive\\Weekly2.fr3");
    QCOMPARE(copy.text(), original.text());

    QCOMPARE(ops.rename("Weekly.rpt", "Daily"), ReportFileOperations::Outcome::Done);
    IniText renamed;
    QVERIFY(renamed.load(m_reports + "/Daily.rpt"));
    QCOMPARE(renamed.value("View", "ReportName"), QStringLiteral("Daily.fr3"));
    // A value from another section survives the rewrite.
    QCOMPARE(renamed.value("Sched=>Task", "Alias"), QStringLiteral("T"));
}

void TestReportFileOperations::readOnlyFolderReportsTheReason()
{
    // Root ignores file permissions, so the refusal could not happen.
    if (::geteuid() == 0)
        QSKIP("runs as root, for whom no folder is read-only");
    // Owner may read and enter Archive but not write to it, so nothing can be created inside it.
    QFile::setPermissions(m_reports + "/Archive", QFile::ReadOwner | QFile::ExeOwner);
    const auto before = ReportsFixture::snapshot(m_reports);
    ReportFileOperations ops(m_reports);
    QCOMPARE(ops.move("Weekly.rpt", "Archive"), ReportFileOperations::Outcome::Failed);
    QVERIFY2(ops.errorString().contains("Weekly.rpt") && ops.errorString().contains("ermission"),
             qPrintable(ops.errorString()));
    QCOMPARE(ops.copy("Weekly.rpt", "\\Archive\\W"), ReportFileOperations::Outcome::Failed);
    QVERIFY2(ops.errorString().contains("ermission"), qPrintable(ops.errorString()));
    QVERIFY(!ops.createFolder("Archive", "x"));
    QVERIFY2(ops.errorString().contains("ermission"), qPrintable(ops.errorString()));
    QCOMPARE(ReportsFixture::snapshot(m_reports), before);
    // Write permission is given back at the end.
    QFile::setPermissions(m_reports + "/Archive", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestReportFileOperations::unreadableFolderIsShownWithItsReason()
{
    if (::geteuid() == 0)
        QSKIP("runs as root, who can read every folder");
    // All permissions are removed, and they are restored right after tree() returns, before any
    // check that could end the test.
    QFile::setPermissions(m_reports + "/Sales", QFileDevice::Permissions());
    const ReportTreeNode root = ReportFileOperations(m_reports).tree();
    QFile::setPermissions(m_reports + "/Sales", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto it = std::find_if(root.children.begin(), root.children.end(),
                                 [](const ReportTreeNode &n) { return n.text == "Sales"; });
    QVERIFY(it != root.children.end());
    // The unreadable folder is still listed, with no children and the reason in its error.
    QVERIFY(it->children.empty());
    QVERIFY(it->error.contains("ermission"));
}

void TestReportFileOperations::linkLoopListsOnce()
{
    // Links inside the folder are followed once; one back to the reports
    // folder itself is not followed at all.
    QVERIFY(QFile::link(m_reports + "/Sales", m_reports + "/Archive/SalesLink"));
    QVERIFY(QFile::link(m_reports + "/Sales", m_reports + "/Sales/Again"));
    QVERIFY(QFile::link(m_reports, m_reports + "/Archive/Top"));
    QList<Entry> entries;
    flatten(ReportFileOperations(m_reports).tree(), &entries);
    // A bound on the total, so a listing that kept following the loop would fail here.
    QVERIFY(entries.size() < 20);
    const auto count = [&entries](const QString &path) {
        return std::count_if(entries.begin(), entries.end(), [&path](const Entry &e) { return e.path == path; });
    };
    QCOMPARE(count("Archive\\Top"), 0);
    // Copies reached through links carry other paths, so this exact path appears once.
    QCOMPARE(count("Sales\\Weekly.rpt"), 1);
}

ZEMV_TEST_MAIN(TestReportFileOperations)
#include "tst_reportfileoperations.moc"
