/*
 * Exercises FilterFile, which keeps a ConditionList as the List key of a [Conditions] section in
 * an INI-style file. save replaces only that key and keeps other sections and comment lines. load
 * replaces the list's contents, or leaves the list untouched when the file is missing or the list
 * text cannot be parsed. withExtension decides the stored file name.
 */
#include "zemvtest.h"

#include "query/conditionlist.h"
#include "query/filterfile.h"

#include <QDir>
#include <QFile>

using namespace Zemv;

class TestFilterFile : public QObject
{
    Q_OBJECT

private slots:
    void saveAndLoad();
    void saveKeepsOtherContent();
    void loadFailures_data();
    void loadFailures();
    void lineBreakInValueIsRefused();
    void unwritableFolder();
    void withExtension_data();
    void withExtension();
};

void TestFilterFile::saveAndLoad()
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/Rules.flt");
    ConditionList list;
    QVERIFY(list.fromText(QStringLiteral("Sched.Status,0,0,O\\'Neil,0,1,0,0~Sched.Date,0,4,@TODAY,0,9,1,1~")));
    QString error;
    ZEMV_VERIFY_OK(FilterFile::save(path, list));
    // The value is written as toText() gives it, with the escaped apostrophe unchanged.
    QCOMPARE(ZemvTest::readFile(path).trimmed(),
             QByteArray("[Conditions]\nList=Sched.Status,0,0,O\\'Neil,0,1,0,0~Sched.Date,0,4,@TODAY,0,9,1,1~"));

    ConditionList loaded;
    // The list holds one unrelated condition before loading, so the comparison shows that load
    // replaces rather than appends.
    loaded.fromText(QStringLiteral("Old.One,0,0,x,0,1,0,0~"));
    ZEMV_VERIFY_OK(FilterFile::load(path, &loaded));
    QCOMPARE(loaded.toText(), list.toText());
}

void TestFilterFile::saveKeepsOtherContent()
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/Kept.flt");
    QVERIFY(ZemvTest::writeFile(path, "; my notes\n[Other]\nKey=Value\n[Conditions]\nList=T.F,0,0,old,0,1,0,0~\n"));
    ConditionList list;
    QVERIFY(list.fromText(QStringLiteral("T.F,0,0,new,0,1,0,0~")));
    QVERIFY(FilterFile::save(path, list));
    const QByteArray bytes = ZemvTest::readFile(path);
    QVERIFY(bytes.contains("; my notes"));
    QVERIFY(bytes.contains("Key=Value"));
    QVERIFY(bytes.contains("List=T.F,0,0,new,0,1,0,0~"));
    // The old List value is gone rather than kept beside the new one.
    QVERIFY(!bytes.contains("old"));
}

void TestFilterFile::loadFailures_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");
    QTest::newRow("missing file") << QByteArray() << false << 2;
    // A section without List is not an error; the list just ends up empty.
    QTest::newRow("no List key gives an empty list") << QByteArray("[Conditions]\nOther=1\n") << true << 0;
    // This item has only three of the eight stored fields, so parsing fails.
    QTest::newRow("damaged list keeps the old conditions")
        << QByteArray("[Conditions]\nList=T.F,0,0~\n") << false << 2;
}

void TestFilterFile::loadFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(int, count);
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/f.flt");
    if (!content.isEmpty())
        QVERIFY(ZemvTest::writeFile(path, content));
    ConditionList list;
    QVERIFY(list.fromText(QStringLiteral("A.A,0,0,x,0,1,0,0~B.B,0,0,y,0,1,0,0~")));
    const Status loaded = FilterFile::load(path, &list);
    QCOMPARE(loaded.ok(), ok);
    QCOMPARE(list.count(), count);
    // The error text is empty exactly when load succeeds.
    QCOMPARE(loaded.errorString().isEmpty(), ok);
}

void TestFilterFile::lineBreakInValueIsRefused()
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/nl.flt");
    QVERIFY(ZemvTest::writeFile(path, "[Conditions]\nList=T.F,0,0,before,0,1,0,0~\n"));
    ConditionList list;
    // Constructor arguments follow the stored order: field, negated, op, value, case-sensitive.
    list.append(new Condition(QStringLiteral("T.F"), false, 0, QStringLiteral("two\nlines"), false));
    // save refuses a value with a line break and leaves the existing file unchanged.
    const auto failed = FilterFile::save(path, list);
    QVERIFY(!failed.ok());
    QVERIFY(failed.errorString().contains(QStringLiteral("line break")));
    QVERIFY(ZemvTest::readFile(path).contains("before"));
}

void TestFilterFile::unwritableFolder()
{
    // Missing parent folders are not created, so save fails with a message.
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/no/such/folder/f.flt");
    ConditionList list;
    const auto failed = FilterFile::save(path, list);
    QVERIFY(!failed.ok());
    QVERIFY(!failed.errorString().isEmpty());
}

void TestFilterFile::withExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::newRow("name without extension") << "Rules" << "Rules.flt";
    // withExtension appends .flt unless the name already ends in lower-case .flt, so an upper-case
    // .FLT gets a second extension.
    QTest::newRow("dialog's upper-case default extension") << "Rules.FLT" << "Rules.FLT.flt";
    QTest::newRow("lower-case extension kept") << "rules.flt" << "rules.flt";
}

void TestFilterFile::withExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QCOMPARE(FilterFile::withExtension(name), stored);
}

ZEMV_TEST_MAIN(TestFilterFile)
#include "tst_filterfile.moc"
