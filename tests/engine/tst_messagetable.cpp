/*
 * Tests MessageTable::ensure, which fills the Messages table, number 50, from a tab-separated
 * resource file and returns the count of records added, or -1 when it loads no file. Messages
 * meant for the user go into a list the test reads. Most tests run once per database row from
 * ZemvDbTest::addDatabaseRows; unreadableFileIsReported uses SQLite only.
 */
#include "dbtest.h"

#include "core/userdialogs.h"
#include "data/query.h"
#include "data/tbldesc.h"
#include "engine/messagetable.h"

#include <QDir>

using namespace Zemv;

namespace {

// Rows in ID order as "identifier|number|text".
QStringList messageRows(DSN &dsn)
{
    // Number 50 with its name set gives a plain select on Messages.
    TblDesc desc(&dsn, 50);
    desc.setTableName("Messages");
    std::unique_ptr<Query> q(desc.openQuery(QString(), QString(), "Order By ID"));
    QStringList rows;
    // A failed open returns an empty list, read by the tests as no rows.
    if (!q)
        return rows;
    for (q->first(); !q->eof(); q->next())
        rows.append(q->text("ID_Txt").trimmed() + u'|' + QString::number(q->value("ID").toInt()) + u'|'
                    + q->text("Descr").trimmed());
    return rows;
}

} // namespace

class TestMessageTable : public QObject
{
    Q_OBJECT
private slots:
    void loadsOnceAndReportsBadLines_data() { ZemvDbTest::addDatabaseRows(); }
    void loadsOnceAndReportsBadLines();
    void emptyFileCountsZero_data() { ZemvDbTest::addDatabaseRows(); }
    void emptyFileCountsZero();
    void missingFileCreatesTableOnly_data() { ZemvDbTest::addDatabaseRows(); }
    void unreadableFileIsReported();
    void missingFileCreatesTableOnly();
};

void TestMessageTable::loadsOnceAndReportsBadLines()
{
    ZEMV_FRESH_DSN(dsn);
    QStringList shown;
    const QString file = dsnBase + "/ResourceTbl.txt";
    QVERIFY(ZemvTest::writeFile(file, "MSG_SAVED\t12\tSaved.\r\n"
                                      "MSG_X\t7\r\n"
                                      "no tab here\r\n"
                                      "A\t1\ttwo\twords\r\n"
                                      "MSG_DUP\t12\tDuplicate number\r\n"
                                      "  MSG_TRIM \t 30 \t  Trimmed text  \r\n"));

    // Six lines give three records: each line whose number column is no integer, and the repeated
    // number 12, is reported; a line without text is stored with empty text.
    QCOMPARE(MessageTable::ensure(dsn.get(), file, &shown), 3);
    QCOMPARE(shown.size(), 4);
    QVERIFY(shown.at(0).startsWith("Error loading table: ")); // "no tab here" is no integer
    QVERIFY(shown.at(1).startsWith("Error loading table: ")); // "1\ttwo" is no integer
    QVERIFY(shown.at(2).startsWith("Error loading table: ")); // 12 again breaks IX_ID
    QCOMPARE(shown.at(3), QStringLiteral("3 Records added to Messages table"));
    const QStringList expected{"MSG_X|7|", "MSG_SAVED|12|Saved.", "MSG_TRIM|30|Trimmed text"};
    QCOMPARE(messageRows(*dsn), expected);

    // A second start finds the table filled: nothing loaded, nothing shown.
    shown.clear();
    // ensure loads only into an empty table: a second call returns -1, shows nothing and leaves
    // the rows as they were.
    QCOMPARE(MessageTable::ensure(dsn.get(), file, &shown), -1);
    QVERIFY(shown.isEmpty());
    QCOMPARE(messageRows(*dsn).size(), 3);
}

void TestMessageTable::emptyFileCountsZero()
{
    ZEMV_FRESH_DSN(dsn);
    QStringList shown;
    const QString file = dsnBase + "/ResourceTbl.txt";
    QVERIFY(ZemvTest::writeFile(file, ""));
    // An empty file still counts as a load, giving 0 and the summary message.
    QCOMPARE(MessageTable::ensure(dsn.get(), file, &shown), 0);
    QCOMPARE(shown, QStringList{"0 Records added to Messages table"});
}

void TestMessageTable::missingFileCreatesTableOnly()
{
    ZEMV_FRESH_DSN(dsn);
    QStringList shown;
    // With no resource file the table is created but nothing is added and no message is shown.
    QCOMPARE(MessageTable::ensure(dsn.get(), dsnBase + "/ResourceTbl.txt", &shown), -1);
    QVERIFY(shown.isEmpty());
    TblDesc desc(dsn.get(), 50);
    desc.setTableName("Messages");
    QVERIFY(desc.tableExists());
    QVERIFY(messageRows(*dsn).isEmpty());
}

void TestMessageTable::unreadableFileIsReported()
{
    const ZemvDbTest::TestDatabase sqlite = ZemvDbTest::database("sqlite");
    const QString base = ZemvTest::makeTempFolder();
    QString error;
    // A fresh SQLite DSN with an empty table list in its own folder.
    std::unique_ptr<DSN> dsn = ZemvDbTest::freshDsn(sqlite, base, TableList(), &error);
    QVERIFY2(dsn, qPrintable(error));
    QStringList shown;
    // A folder where the file should be: it exists but cannot be read.
    QVERIFY(QDir().mkpath(base + "/ResourceTbl.txt"));
    // The unreadable path gives -1, a single message and no rows.
    QCOMPARE(MessageTable::ensure(dsn.get(), base + "/ResourceTbl.txt", &shown), -1);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.last().startsWith("Unable to load Messages: "), qPrintable(shown.last()));
    QVERIFY(messageRows(*dsn).isEmpty());
}

ZEMV_TEST_MAIN(TestMessageTable)
#include "tst_messagetable.moc"
