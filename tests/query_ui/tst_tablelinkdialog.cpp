// The table link window driven through its controls, offscreen, over the
// SQLite sample database with two more tables: Add with several tables and
// the blank answer that ends the field questions, pairs and aliases, moving
// links, the sections written exactly, Cancel writing nothing, and
// definition files that cannot be read or name what does not exist.

#include "dbtest.h"
#include "zemvtest.h"

#include "core/userdialogs.h"
#include "data/joinedtables.h"
#include "query/ui/tablelinkdialog.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace Zemv;

namespace {

// Answers the list selection questions by caption, one queued answer per
// question (none: nothing marked), and records what was asked.
struct ScriptedSelector {
    // One record per call to ask, kept in call order, so a test can index the run of questions;
    // asked.at(0) is always the first thing the dialog asked.
    struct Question {
        QString caption;
        QString prompt;
        // The list exactly as the dialog handed it in, saved before ask overwrites it with the
        // marked entries.
        QStringList offered;
    };
    QList<Question> asked;
    // Keyed by caption; each question with that caption takes the front answer of its queue, so
    // the second "Select Task Lookup Field" gets the second list.
    QMap<QString, QList<QStringList>> answers;

    // Same shape as the callback the dialog takes: the list goes in as the offered entries and
    // comes back as the marked ones, and the return value tells whether anything was marked.
    bool ask(const QString &caption, const QString &prompt, QStringList &list)
    {
        asked.append({caption, prompt, list});
        // operator[] inserts an empty queue for an unscripted caption, so any unknown or exhausted
        // question gets the blank answer. Example: queue {{Task.SchedID},{Task.LineNo}} gives
        // SchedID, then LineNo, then blank, which ends the field questions.
        const QStringList wanted = answers[caption].isEmpty() ? QStringList() : answers[caption].takeFirst();
        QStringList marked;
        // Only entries that were actually offered can be marked; a scripted name the dialog did
        // not offer is dropped, which turns the answer blank if nothing else matches.
        for (const QString &entry : list)
            if (wanted.contains(entry))
                marked.append(entry);
        // The marked entries come back in the order they were offered, not in script order.
        list = marked;
        // False is the blank answer: nothing was marked.
        return !marked.isEmpty();
    }
};

// Sections that are not table links; the tests expect them back byte for byte after a save, with
// the link sections written after them.
const QByteArray searchSections = "[Search]\nTableNumber=0\nConditions=\n\n[View]\nReportName=Sched\\Daily.fr3\n\n";

// Texts of a list widget from top to bottom, so whole lists can be compared with QCOMPARE.
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

} // namespace

// Database and DSN are built once for all slots; the dialog, its selector and the scripted message
// recorder are rebuilt before each slot.
class TestTableLinkDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void masterTablesAndEmptyLinks();
    void addSeveralTablesThenSave();
    void pairsAliasAndOrderSavedExactly();
    void moveDownSelectsTheFirstLink();
    void cancelWritesNothing();
    void unreadableDefinition();
    void linksNamingWhatDoesNotExist();

private:
    // TableList holds the master tables, LinkedList the links of the shown master and FieldLinks
    // the pairs of the current link. findChild gives null when no child has the name.
    QListWidget *list(const char *name) const { return m_form->findChild<QListWidget *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return m_form->findChild<QPushButton *>(QLatin1String(name)); }
    QToolButton *arrow(const char *name) const { return m_form->findChild<QToolButton *>(QLatin1String(name)); }
    QLineEdit *aliasBox() const { return m_form->findChild<QLineEdit *>(QStringLiteral("AliasBox")); }
    QString definition(const QByteArray &content);
    void open(const QString &path);
    void selectMaster(const QString &name);

    // Temporary folder that freshDsn builds the sample database in.
    QString m_base;
    std::unique_ptr<DSN> m_dsn;
    std::unique_ptr<TableLinkDialog> m_form;
    // Shared because the lambda given to setSelector holds its own copy, so the selector lives as
    // long as the form's callback does.
    std::shared_ptr<ScriptedSelector> m_selector;
    // Records every message the dialog shows; tests read messages(), lastMessage() and records()
    // from it.
    std::unique_ptr<ScriptedUserDialogs> m_dialogs;
    std::unique_ptr<ScopedUserDialogs> m_installed;
};

void TestTableLinkDialog::initTestCase()
{
    const ZemvDbTest::TestDatabase db = ZemvDbTest::database(QStringLiteral("sqlite"));
    m_base = ZemvTest::makeTempFolder();
    TableList tables = ZemvDbTest::sampleTableList();
    // Mechanic becomes a report table with key MechID, so it is listed as a master beside Sched
    // and Task.
    tables.append(QStringLiteral("Mechanic"), QStringLiteral("MechID"));
    QString error;
    m_dsn = ZemvDbTest::freshDsn(db, m_base, tables, &error);
    QVERIFY2(m_dsn, qPrintable(error));
    QStringList schema = ZemvDbTest::sampleSchema(db);
    // Cust is only created in the database, never added to the table list: it can be offered as a
    // table to link but is no master, which the Cust=>Task warning in linksNamingWhatDoesNotExist
    // relies on.
    schema << QStringLiteral("CREATE TABLE Cust (CustKey INTEGER, Name VARCHAR(40), City VARCHAR(30))")
           << QStringLiteral("CREATE TABLE Mechanic (MechID INTEGER, Name VARCHAR(30))");
    QVERIFY2(ZemvDbTest::execAll(*m_dsn, schema, &error), qPrintable(error));
}

// Everything recreated per slot so recorded messages, questions and answers start empty.
void TestTableLinkDialog::init()
{
    m_dialogs = std::make_unique<ScriptedUserDialogs>();
    m_installed = std::make_unique<ScopedUserDialogs>(m_dialogs.get());
    m_form = std::make_unique<TableLinkDialog>();
    m_selector = std::make_shared<ScriptedSelector>();
    m_form->setSelector([s = m_selector](const QString &c, const QString &p, QStringList &l) { return s->ask(c, p, l); });
}

// The form goes first, while the scripted dialogs it may still use remain installed; the recorder
// is freed last.
void TestTableLinkDialog::cleanup()
{
    m_form.reset();
    m_installed.reset();
    m_dialogs.reset();
}

// Each call makes a new temporary folder, so no two tests share a definition file; an empty path
// comes back when the write fails.
QString TestTableLinkDialog::definition(const QByteArray &content)
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/Daily.rpt");
    if (!ZemvTest::writeFile(path, content))
        return QString();
    return path;
}

// For tests that drive a shown, non-modal dialog; the editLinks tests run the dialog's own loop
// instead. A failing QVERIFY here only returns from this helper.
void TestTableLinkDialog::open(const QString &path)
{
    QVERIFY(m_form->prepare(m_dsn.get(), path));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

// Making a master current is what fills LinkedList, FieldLinks and the alias box with its links,
// as the tests check right after.
void TestTableLinkDialog::selectMaster(const QString &name)
{
    const QList<QListWidgetItem *> found = list("TableList")->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list("TableList")->setCurrentItem(found.first());
}

void TestTableLinkDialog::masterTablesAndEmptyLinks()
{
    open(definition(searchSections));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Table Link Expert"));
    QCOMPARE(m_form->size(), QSize(449, 352));
    QCOMPARE(m_form->minimumSize(), QSize(440, 330));
    QCOMPARE(items(list("TableList")), (QStringList{QStringLiteral("Sched"), QStringLiteral("Task"),
                                                      QStringLiteral("Mechanic")}));
    // On opening, the first master is current without any click.
    QCOMPARE(list("TableList")->currentRow(), 0); // the first master is shown
    selectMaster(QStringLiteral("Task"));
    QVERIFY(items(list("LinkedList")).isEmpty());
    QVERIFY(items(list("FieldLinks")).isEmpty());
    QCOMPARE(aliasBox()->text(), QString());
    QVERIFY(button("AddBtn")->isEnabled());
    // With no link shown, Remove, New Link (BitBtn4) and move up (SpeedButton1) stay disabled;
    // only Add works.
    QVERIFY(!button("RmvBtn")->isEnabled());
    QVERIFY(!button("BitBtn4")->isEnabled());
    QVERIFY(!arrow("SpeedButton1")->isEnabled());
    QVERIFY(m_dialogs->messages().isEmpty());
}

void TestTableLinkDialog::addSeveralTablesThenSave()
{
    const QString path = definition(searchSections);
    open(path);
    selectMaster(QStringLiteral("Sched"));
    // Both tables marked in the one answer to the single table question.
    m_selector->answers[QStringLiteral("Table to Link")] = {{QStringLiteral("Task"), QStringLiteral("Cust")}};
    // Task: two pairs, then the blank answer; Cust: blank at once
    m_selector->answers[QStringLiteral("Select Task Lookup Field")] = {{QStringLiteral("Task.SchedID")},
                                                                      {QStringLiteral("Task.LineNo")}};
    m_selector->answers[QStringLiteral("Select Matching Sched Field")] = {{QStringLiteral("Sched.ItemID")},
                                                                         {QStringLiteral("Sched.MechID")}};
    button("AddBtn")->click();

    const QList<ScriptedSelector::Question> &asked = m_selector->asked;
    // At least 7 questions: the table choice, then for Task lookup, matching, lookup, matching and
    // the blank lookup (6), then Cust's blank lookup (7).
    QVERIFY(asked.size() >= 7);
    QCOMPARE(asked.at(0).caption, QStringLiteral("Table to Link"));
    QCOMPARE(asked.at(0).prompt, QStringLiteral("Select Table"));
    // the master table itself is no candidate
    QVERIFY(!asked.at(0).offered.contains(QStringLiteral("Sched"), Qt::CaseInsensitive));
    for (const char *table : {"Task", "Cust", "Mechanic"})
        QVERIFY2(asked.at(0).offered.contains(QLatin1String(table)), table);
    const int taskFirst = int(asked.at(0).offered.indexOf(QStringLiteral("Task")));
    const int custFirst = int(asked.at(0).offered.indexOf(QStringLiteral("Cust")));
    // the marked tables are asked about in list order
    const QStringList linked = custFirst < taskFirst ? QStringList{QStringLiteral("Cust"), QStringLiteral("Task")}
                                                     : QStringList{QStringLiteral("Task"), QStringLiteral("Cust")};
    QCOMPARE(items(list("LinkedList")), linked);
    QCOMPARE(list("LinkedList")->currentRow(), 0);

    const auto taskQuestion = std::find_if(asked.begin(), asked.end(), [](const ScriptedSelector::Question &q) {
        return q.caption == QLatin1String("Select Task Lookup Field");
    });
    QVERIFY(taskQuestion != asked.end());
    QCOMPARE(taskQuestion->prompt,
             QStringLiteral("Select a field used to find a record. If multiple fields are required to define a single "
                            "record, specify each of them one at a time. End with a blank selection."));
    QVERIFY(taskQuestion->offered.contains(QStringLiteral("Task.SchedID")));
    // The question right after the first lookup is the matching one, and its prompt names the
    // field just chosen.
    QCOMPARE((taskQuestion + 1)->prompt, QStringLiteral("Select the field that links to Task.SchedID"));
    QVERIFY((taskQuestion + 1)->offered.contains(QStringLiteral("Sched.ItemID")));

    list("LinkedList")->setCurrentRow(int(linked.indexOf(QStringLiteral("Task"))));
    // Each pair is written as master field = linked field, in the order the answers were given.
    QCOMPARE(items(list("FieldLinks")),
             (QStringList{QStringLiteral("Sched.ItemID=Task.SchedID"), QStringLiteral("Sched.MechID=Task.LineNo")}));
    // A new link's alias defaults to the linked table's name.
    QCOMPARE(aliasBox()->text(), QStringLiteral("Task"));
    list("LinkedList")->setCurrentRow(int(linked.indexOf(QStringLiteral("Cust"))));
    QVERIFY(items(list("FieldLinks")).isEmpty()); // the blank answer first: a link without pairs
    QCOMPARE(aliasBox()->text(), QStringLiteral("Cust"));

    // a second Add offers only the tables not linked yet
    m_selector->asked.clear();
    button("AddBtn")->click();
    QCOMPARE(m_selector->asked.size(), 1);
    QVERIFY(!m_selector->asked.at(0).offered.contains(QStringLiteral("Task")));
    QVERIFY(!m_selector->asked.at(0).offered.contains(QStringLiteral("Cust")));
    QVERIFY(m_selector->asked.at(0).offered.contains(QStringLiteral("Mechanic")));

    // A screenshot is taken only when ZEMV_SHOT_DIR is set; otherwise this block is skipped.
    const QString shots = qEnvironmentVariable("ZEMV_SHOT_DIR");
    if (!shots.isEmpty()) {
        list("LinkedList")->setCurrentRow(int(linked.indexOf(QStringLiteral("Task"))));
        list("FieldLinks")->setCurrentRow(0);
        QVERIFY(m_form->grab().save(shots + QStringLiteral("/table-link-expert.png")));
    }

    button("BitBtn1")->click(); // Save
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QByteArray expected = searchSections;
    // Example for Task:
    // "[Sched=>Task]\nAlias=Task\nSched.ItemID=Task.SchedID\nSched.MechID=Task.LineNo\n\n"; Cust's
    // section has only its Alias line, then the blank line.
    for (const QString &table : linked) {
        expected += "[Sched=>" + table.toUtf8() + "]\nAlias=" + table.toUtf8() + "\n";
        if (table == QLatin1String("Task"))
            expected += "Sched.ItemID=Task.SchedID\nSched.MechID=Task.LineNo\n";
        expected += "\n";
    }
    QCOMPARE(ZemvTest::readFile(path), expected);
}

// editLinks runs the dialog modally, so the steps are queued with singleShot(0) to run inside its
// loop, and the 5000 ms reject ends the loop if a step fails and Save is never clicked.
void TestTableLinkDialog::pairsAliasAndOrderSavedExactly()
{
    const QString path = definition(
        "[Search]\nTableNumber=0\n\n[Sched=>Task]\nAlias=T\nSelectFields=T.Descr,T.Qty\nSchedID=ItemID\n\n"
        "[View]\nReportName=Sched\\Daily.fr3\n\n[Sched=>Cust]\nAlias=C\nCustKey=ItemID\n\n");
    // The set handed to editLinks; after an accepted save it must hold the saved links.
    JoinedTables links(m_dsn->tableList());
    ScriptedSelector *selector = m_selector.get();
    // A failing check inside the lambda returns only from the lambda; the dialog then waits for
    // the timed reject and editLinks returns false.
    QTimer::singleShot(0, m_form.get(), [this, selector] {
        selectMaster(QStringLiteral("Sched"));
        // The links in the file's own order, Task before Cust, though the [View] section lies
        // between them.
        QCOMPARE(items(list("LinkedList")), (QStringList{QStringLiteral("Task"), QStringLiteral("Cust")}));
        QCOMPARE(items(list("FieldLinks")), QStringList{QStringLiteral("SchedID=ItemID")});
        QCOMPARE(aliasBox()->text(), QStringLiteral("T"));
        list("LinkedList")->setCurrentRow(1);
        aliasBox()->selectAll();
        QTest::keyClicks(aliasBox(), QStringLiteral("Cust2"));
        // New Link: one pair; the list stays on the link it was added to
        selector->answers[QStringLiteral("Select Cust Lookup Field")] = {{QStringLiteral("Cust.Name")}};
        selector->answers[QStringLiteral("Select Matching Sched Field")] = {{QStringLiteral("Sched.Customer")}};
        button("BitBtn4")->click();
        // The selector is fresh from init, so asked.at(0) is this New Link's first question; here
        // the prompt is the short form without the blank-selection text.
        QCOMPARE(selector->asked.at(0).prompt, QStringLiteral("Select a field used to find a record."));
        QCOMPARE(list("LinkedList")->currentRow(), 1);
        // The pair read from the file keeps its text, and the new pair is appended in qualified
        // form.
        QCOMPARE(items(list("FieldLinks")),
                 (QStringList{QStringLiteral("CustKey=ItemID"), QStringLiteral("Sched.Customer=Cust.Name")}));
        // a pair removed
        list("FieldLinks")->setCurrentRow(0);
        button("BitBtn5")->click();
        QCOMPARE(items(list("FieldLinks")), QStringList{QStringLiteral("Sched.Customer=Cust.Name")});
        // Cust moves from row 1 to row 0.
        arrow("SpeedButton1")->click(); // Cust before Task
        QCOMPARE(items(list("LinkedList")), (QStringList{QStringLiteral("Cust"), QStringLiteral("Task")}));
        button("BitBtn1")->click();
    });
    QTimer::singleShot(5000, m_form.get(), &QDialog::reject);
    QVERIFY(m_form->editLinks(links, m_dsn.get(), path));
    // the link sections go to the end in set order: Alias, the pairs, and
    // the fields the layout wizard chose
    QCOMPARE(ZemvTest::readFile(path),
             QByteArray("[Search]\nTableNumber=0\n\n[View]\nReportName=Sched\\Daily.fr3\n\n"
                        "[Sched=>Cust]\nAlias=Cust2\nSched.Customer=Cust.Name\n\n"
                        "[Sched=>Task]\nAlias=T\nSchedID=ItemID\nSelectFields=T.Descr,T.Qty\n\n"));
    // and the report's own set is the saved one
    QCOMPARE(links.count(), 2);
    // The passed set now follows the dialog's order: Cust first with the new alias and the one
    // remaining pair.
    QCOMPARE(links.at(0)->linkedTable(), QStringLiteral("Cust"));
    QCOMPARE(links.at(0)->alias(), QStringLiteral("Cust2"));
    QCOMPARE(links.at(0)->pairs(), QStringList{QStringLiteral("Sched.Customer=Cust.Name")});
    // SelectFields is kept from the file, though no control in the window edits it.
    QCOMPARE(links.at(1)->selectFields(), QStringLiteral("T.Descr,T.Qty"));
}

void TestTableLinkDialog::moveDownSelectsTheFirstLink()
{
    // a link of another master lies between the two links of Sched
    open(definition("[Sched=>Task]\nAlias=Task\nSchedID=ItemID\n\n[Task=>Mechanic]\nAlias=M\n\n"
                    "[Sched=>Cust]\nAlias=Cust\nCustKey=ItemID\n\n"));
    selectMaster(QStringLiteral("Sched"));
    // On the first link, move up is disabled and move down enabled.
    QVERIFY(!arrow("SpeedButton1")->isEnabled());
    QVERIFY(arrow("SpeedButton2")->isEnabled());
    arrow("SpeedButton2")->click();
    QCOMPARE(items(list("LinkedList")), (QStringList{QStringLiteral("Cust"), QStringLiteral("Task")}));
    // the master is shown again: its first link is selected, not the moved one
    QCOMPARE(list("LinkedList")->currentRow(), 0);
    QCOMPARE(aliasBox()->text(), QStringLiteral("Cust"));
    // The dialog's working set; after the move the other master's link stands ahead of both Sched
    // links.
    const JoinedTables *links = m_form->editor().links();
    QCOMPARE(links->at(0)->linkedTable(), QStringLiteral("Mechanic"));
    QCOMPARE(links->at(1)->linkedTable(), QStringLiteral("Cust"));
    QCOMPARE(links->at(2)->linkedTable(), QStringLiteral("Task"));

    // Remove takes the shown link away
    button("RmvBtn")->click();
    // Row 0 (Cust) is removed; the count of 2 shows the Task=>Mechanic link is untouched.
    QCOMPARE(items(list("LinkedList")), QStringList{QStringLiteral("Task")});
    QCOMPARE(links->count(), 2);
}

void TestTableLinkDialog::cancelWritesNothing()
{
    const QByteArray content = searchSections + "[Sched=>Task]\nAlias=T\nSchedID=ItemID\n\n";
    const QString path = definition(content);
    JoinedTables links(m_dsn->tableList());
    // The passed set mirrors the link in the file, so the test can check that it comes back
    // unchanged.
    links.add(QStringLiteral("Sched"), QStringLiteral("Task"), {QStringLiteral("SchedID=ItemID")}, QStringLiteral("T"));
    QTimer::singleShot(0, m_form.get(), [this] {
        selectMaster(QStringLiteral("Sched"));
        aliasBox()->selectAll();
        QTest::keyClicks(aliasBox(), QStringLiteral("X"));
        button("RmvBtn")->click();
        QVERIFY(items(list("LinkedList")).isEmpty());
        button("BitBtn2")->click(); // Cancel
    });
    QTimer::singleShot(5000, m_form.get(), &QDialog::reject);
    // Cancel makes editLinks return false, and neither the alias edit nor the removal reaches the
    // file or the passed set.
    QVERIFY(!m_form->editLinks(links, m_dsn.get(), path));
    QCOMPARE(ZemvTest::readFile(path), content);
    QCOMPARE(links.count(), 1);
    QCOMPARE(links.at(0)->alias(), QStringLiteral("T"));
    QCOMPARE(links.at(0)->pairs(), QStringList{QStringLiteral("SchedID=ItemID")});
}

void TestTableLinkDialog::unreadableDefinition()
{
    // a folder where the definition file should be: it cannot be read
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/Daily.rpt");
    // mkpath makes a directory at the very path the file should have.
    QVERIFY(QDir().mkpath(path));
    JoinedTables links(m_dsn->tableList());
    links.add(QStringLiteral("Sched"), QStringLiteral("Task"), {QStringLiteral("SchedID=ItemID")}, QStringLiteral("T"));
    QTimer::singleShot(5000, m_form.get(), &QDialog::reject);
    QVERIFY(!m_form->editLinks(links, m_dsn.get(), path));
    // The failure is reported without leaving the window open.
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_dialogs->messages().size(), 1);
    // Only the start of the message is fixed: the text, then the path.
    QVERIFY2(m_dialogs->lastMessage().startsWith(QStringLiteral("Unable to read the table links of ") + path),
             qPrintable(m_dialogs->lastMessage()));
    QCOMPARE(links.count(), 1);
    // The directory is left in place, not replaced by a file.
    QVERIFY(QFileInfo(path).isDir());
}

void TestTableLinkDialog::linksNamingWhatDoesNotExist()
{
    // Four problems in one file: an unknown table, a pair naming a field that does not exist, a
    // table linked to itself, and a master that is no report table.
    const QByteArray content = "[Sched=>Nope]\nAlias=N\nItemID=ItemID\n\n[Sched=>Task]\nAlias=T\nNoField=ItemID\n"
                               "SchedID=ItemID\n\n[Sched=>Sched]\nAlias=S\nItemID=ItemID\n\n"
                               "[Cust=>Task]\nAlias=T\nCustKey=SchedID\n\n";
    const QString path = definition(content);
    open(path);
    // one message names every problem; the links are still shown to be mended
    QCOMPARE(m_dialogs->messages().size(), 1);
    // Only a warning: open still succeeded, so the dialog shows the faulty links to be mended.
    QCOMPARE(m_dialogs->records().last().kind, UserDialogs::Warning);
    // One line per problem, in the order of the sections in the file.
    QCOMPARE(m_dialogs->lastMessage().split(QLatin1Char('\n')),
             (QStringList{QStringLiteral("The link Sched=>Nope names the table Nope, which the database does not have."),
                          QStringLiteral("Link Sched=>Task: the pair \"NoField\" = \"ItemID\" does not pair a field of "
                                         "Sched with a field of Task; the pair is ignored."),
                          QStringLiteral("The link Sched=>Sched links the table Sched to itself; it shows nothing. "
                                         "Remove it."),
                          QStringLiteral("The link Cust=>Task starts from Cust, which is not one of the report tables; "
                                         "no report uses it.")}));
    selectMaster(QStringLiteral("Sched"));
    // Nope and the self link are still listed; Cust=>Task belongs to no listed master, so it does
    // not appear here.
    QCOMPARE(items(list("LinkedList")),
             (QStringList{QStringLiteral("Nope"), QStringLiteral("Task"), QStringLiteral("Sched")}));

    // a table linked to itself is not saved: the window stays, the file is untouched
    button("BitBtn1")->click();
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_dialogs->lastMessage(),
             QStringLiteral("Error: The link Sched=>Sched links the table Sched to itself. Remove it before saving."));
    QCOMPARE(ZemvTest::readFile(path), content);
    // neither is an alias that is not a plain name
    list("LinkedList")->setCurrentRow(2);
    button("RmvBtn")->click();
    list("LinkedList")->setCurrentRow(1);
    aliasBox()->selectAll();
    // An alias with a space and a semicolon is refused like the self link: an error, with the file
    // left unchanged.
    QTest::keyClicks(aliasBox(), QStringLiteral("T; drop"));
    button("BitBtn1")->click();
    QVERIFY(m_dialogs->lastMessage().startsWith(QStringLiteral("Error: The alias \"T; drop\" of the link Sched=>Task")));
    QCOMPARE(ZemvTest::readFile(path), content);
    aliasBox()->selectAll();
    QTest::keyClicks(aliasBox(), QStringLiteral("T2"));
    // With the self link gone and a plain alias, the save is accepted and the self link's section
    // is no longer written.
    button("BitBtn1")->click();
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QVERIFY(!ZemvTest::readFile(path).contains("[Sched=>Sched]"));
}

ZEMV_TEST_MAIN(TestTableLinkDialog)
#include "tst_tablelinkdialog.moc"
