/*
 * Tests TableList, the DSN's table-list queries and AliasRegistry lookups. TableList is filled
 * from the [Tables] section of an IniText or ini file, or by append, and answers index, name, key
 * and spelling queries; a DSN given a list through setTableList answers the same queries from it.
 * The alias tests write alias files into temporary folders and steer the search through the
 * XDG_CONFIG_HOME and ZEMV_ALIASES environment variables.
 */
#include "zemvtest.h"

#include "core/initext.h"
#include "data/aliasregistry.h"
#include "data/dsn.h"
#include "data/tablelist.h"

#include <QDir>

using namespace Zemv;

namespace {

// The entry an alias resolves to, into *entry; false when the lookup fails.
bool lookup(const QString &alias, const QString &baseFolder, AliasEntry *entry)
{
    const Result<AliasEntry> found = AliasRegistry::lookup(alias, baseFolder);
    // Only a successful result is copied out, so *entry keeps its previous contents when the
    // lookup fails.
    if (found)
        *entry = found.value();
    return found.ok();
}

} // namespace

class TestTableList : public QObject
{
    Q_OBJECT
private slots:
    void sixtyKeys();
    void lookups();
    void missingAndMalformedFiles();
    void dsnAnswersFromTheList();
    void aliasSearchOrder();
    void aliasUnknownIsOdbc();
    void aliasBadDriver();
};

// Sixty keys go in but only the first 50 are kept; a name past the cap is answered with 50, the
// same number an unknown name gets.
void TestTableList::sixtyKeys()
{
    IniText ini;
    for (int i = 0; i < 60; ++i)
        ini.setValue(QStringLiteral("Tables"), QStringLiteral("T%1").arg(i), QStringLiteral("K%1").arg(i));
    TableList t;
    t.load(ini);
    QCOMPARE(t.count(), 50);
    QCOMPARE(t.tableName(0), QStringLiteral("T0"));
    QCOMPARE(t.tableName(49), QStringLiteral("T49"));
    QCOMPARE(t.keyFields(49), QStringLiteral("K49"));
    QCOMPARE(t.tableNumber(QStringLiteral("T54")), 50); // the 55th key
    // Index 50 and negative indexes are out of range and give an empty name rather than failing.
    QCOMPARE(t.tableName(50), QString());
    QCOMPARE(t.tableName(-1), QString());
    t.append(QStringLiteral("Extra"), QString()); // ignored past 50
    QCOMPARE(t.count(), 50);
}

// Only [Tables] entries count. Name lookups ignore case and duplicates are kept, so "sched=Dup"
// becomes entry 3 beside Sched at 0; tableNumber finds the first match and lastTableNumber the
// last.
void TestTableList::lookups()
{
    IniText ini;
    ini.setText(QStringLiteral("[Other]\nX=1\n[Tables]\nSched=ItemID\nTask=TaskID, LineNo\nCompanyInfo=\nsched=Dup\n"));
    TableList t;
    t.load(ini);
    QCOMPARE(t.count(), 4);
    QCOMPARE(t.tableNumber(QStringLiteral("SCHED")), 0);
    QCOMPARE(t.lastTableNumber(QStringLiteral("SCHED")), 3);
    QCOMPARE(t.tableName(0), QStringLiteral("Sched"));
    QCOMPARE(t.keyFields(1), QStringLiteral("TaskID, LineNo"));
    // An empty value gives an empty key list, the same answer as an index past the end.
    QCOMPARE(t.keyFields(2), QString());
    QCOMPARE(t.keyFields(7), QString());
    QCOMPARE(t.tableName(7), QString());
    // A case-insensitive match comes back spelled as listed; an unknown name comes back unchanged.
    QCOMPARE(t.spelling(QStringLiteral("TASK")), QStringLiteral("Task"));
    QCOMPARE(t.spelling(QStringLiteral("Nope")), QStringLiteral("Nope"));
    QCOMPARE(t.tableNumber(QStringLiteral("Nope")), 50);
}

// loadFile returns true for a missing file, for garbage and for a file without [Tables], and each
// time the list ends empty, so a load replaces earlier entries such as "Stale".
void TestTableList::missingAndMalformedFiles()
{
    const QString dir = ZemvTest::makeTempFolder();
    TableList t;
    t.append(QStringLiteral("Stale"), QString());
    QVERIFY(t.loadFile(dir + QStringLiteral("/Zemvora.ini")));
    QCOMPARE(t.count(), 0);

    ZemvTest::writeFile(dir + QStringLiteral("/Zemvora.ini"), "garbage\n[Tables\n=x\n\0\1\2");
    QVERIFY(t.loadFile(dir + QStringLiteral("/Zemvora.ini")));
    QCOMPARE(t.count(), 0);

    ZemvTest::writeFile(dir + QStringLiteral("/Zemvora.ini"), "[Settings]\nA=1\n");
    QVERIFY(t.loadFile(dir + QStringLiteral("/Zemvora.ini")));
    QCOMPARE(t.count(), 0);

    // Windows-1252 bytes and CRLF line ends
    ZemvTest::writeFile(dir + QStringLiteral("/Zemvora.ini"), "[Tables]\r\nSch\xe9" "d=ItemID\r\n");
    QVERIFY(t.loadFile(dir + QStringLiteral("/Zemvora.ini")));
    // The 8-bit byte is read as Windows-1252, and the CR before each LF does not end up in the
    // value.
    QCOMPARE(t.tableName(0), QString::fromUtf8("Schéd"));
    QCOMPARE(t.keyFields(0), QStringLiteral("ItemID"));
}

// A never-opened DSN still answers table questions from its list, while tableNames, which needs
// the database, fails with an error text.
void TestTableList::dsnAnswersFromTheList()
{
    DSN dsn(QStringLiteral("NotOpened"), DbType::SQLite);
    TableList t;
    t.append(QStringLiteral("Sched"), QStringLiteral("ItemID"));
    dsn.setTableList(t);
    QCOMPARE(dsn.tableNumber(QStringLiteral("sched")), 0);
    QCOMPARE(dsn.tableName(0), QStringLiteral("Sched"));
    QCOMPARE(dsn.keyFields(0), QStringLiteral("ItemID"));
    QCOMPARE(dsn.tableName(50), QString());
    QCOMPARE(dsn.name(), QStringLiteral("NotOpened"));
    QCOMPARE(int(dsn.dbType()), 6);
    QVERIFY(!dsn.isConnected());
    const Result<QStringList> names = dsn.tableNames();
    QVERIFY(!names);
    QCOMPARE(names.errorString(), QStringLiteral("Not connected to the database"));
    // tablePart keeps the text before the last dot, respelled as listed when it names a listed
    // table; a name with no dot comes back whole.
    QCOMPARE(dsn.tablePart(QStringLiteral("SCHED.Date")), QStringLiteral("Sched"));
    QCOMPARE(dsn.tablePart(QStringLiteral("a.b.Date")), QStringLiteral("a.b"));
    QCOMPARE(dsn.tablePart(QStringLiteral("Date")), QStringLiteral("Date"));
    QCOMPARE(DSN::fieldPart(QStringLiteral("a.b.Date")), QStringLiteral("Date"));
    // The expectation drops everything up to and including the first dot.
    QCOMPARE(DSN::columnName(0, QStringLiteral("a.b.Date")), QStringLiteral("b.Date"));
    QCOMPARE(DSN::columnName(0, QStringLiteral("Date")), QStringLiteral("Date"));
}

// Demo is defined in three files with different cases. Section names match regardless of case, the
// first file in the search order that has the alias wins, and aliases absent from earlier files
// are still found in later ones.
void TestTableList::aliasSearchOrder()
{
    const QString base = ZemvTest::makeTempFolder();
    const QString xdg = ZemvTest::makeTempFolder();
    const QString envFile = ZemvTest::makeTempFolder() + QStringLiteral("/env.ini");
    qputenv("XDG_CONFIG_HOME", xdg.toUtf8());
    qunsetenv("ZEMV_ALIASES");
    ZemvTest::writeFile(xdg + QStringLiteral("/zemvora/aliases.ini"),
                        "[Demo]\nDriver=postgresql\nDatabase=fromxdg\nHost=db.example\nPort=5433\n"
                        "[OnlyXdg]\nDriver=MySQL\nDatabase=x\nOptions=MYSQL_OPT_RECONNECT=1\nUser=u\nPassword=p w\n");
    ZemvTest::writeFile(base + QStringLiteral("/Aliases.ini"), "[demo]\nDriver=sqlite\nDatabase=data/demo.db\n");
    ZemvTest::writeFile(envFile, "[DEMO]\nDriver=odbc\nDatabase=EnvDsn\n");

    AliasEntry e;
    QVERIFY(lookup(QStringLiteral("Demo"), base, &e));
    QCOMPARE(e.driver, AliasEntry::SQLite);
    // A relative Database path is resolved against the folder of the file that defined it.
    QCOMPARE(e.database, QDir(base).filePath(QStringLiteral("data/demo.db"))); // relative to its file
    QCOMPARE(e.file, QFileInfo(base + QStringLiteral("/Aliases.ini")).absoluteFilePath());

    QVERIFY(lookup(QStringLiteral("OnlyXdg"), base, &e));
    QCOMPARE(e.driver, AliasEntry::MySQL);
    QCOMPARE(e.options, QStringLiteral("MYSQL_OPT_RECONNECT=1"));
    QCOMPARE(e.user, QStringLiteral("u"));
    QCOMPARE(e.password, QStringLiteral("p w"));

    // With no base folder the base Aliases.ini is not searched, so Demo comes from the XDG file.
    QVERIFY(lookup(QStringLiteral("Demo"), QString(), &e));
    QCOMPARE(e.driver, AliasEntry::PostgreSQL);
    QCOMPARE(e.host, QStringLiteral("db.example"));
    QCOMPARE(e.port, 5433);

    // Once set, ZEMV_ALIASES ranks ahead of the base folder's file.
    qputenv("ZEMV_ALIASES", envFile.toUtf8());
    QVERIFY(lookup(QStringLiteral("Demo"), base, &e));
    QCOMPARE(e.driver, AliasEntry::ODBC);
    QCOMPARE(e.database, QStringLiteral("EnvDsn"));
    qunsetenv("ZEMV_ALIASES");

    const QStringList path = AliasRegistry::searchPath(base);
    QCOMPARE(path.last(), QStringLiteral("/etc/zemvora/aliases.ini"));
    QCOMPARE(path.first(), QDir(base).filePath(QStringLiteral("Aliases.ini")));
}

// An alias found in no file is not an error: it becomes an ODBC entry whose database is the alias
// itself and whose file is empty.
void TestTableList::aliasUnknownIsOdbc()
{
    // An empty folder as XDG_CONFIG_HOME keeps the user's own alias file out of the lookup.
    qputenv("XDG_CONFIG_HOME", ZemvTest::makeTempFolder().toUtf8());
    AliasEntry e;
    QVERIFY(lookup(QStringLiteral("NoSuchAlias"), ZemvTest::makeTempFolder(), &e));
    QCOMPARE(e.driver, AliasEntry::ODBC);
    QCOMPARE(e.database, QStringLiteral("NoSuchAlias"));
    QVERIFY(e.file.isEmpty());
}

// An unknown driver name fails the lookup and the error text names it; "x" still matches the [X]
// section.
void TestTableList::aliasBadDriver()
{
    const QString base = ZemvTest::makeTempFolder();
    ZemvTest::writeFile(base + QStringLiteral("/Aliases.ini"), "[X]\nDriver=oracle\n");
    const Result<AliasEntry> e = AliasRegistry::lookup(QStringLiteral("x"), base);
    QVERIFY(!e.ok());
    QVERIFY2(e.errorString().contains(QStringLiteral("oracle")), qPrintable(e.errorString()));
}

ZEMV_TEST_MAIN(TestTableList)
#include "tst_tablelist.moc"
