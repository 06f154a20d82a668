/*
 * Checks the error log writer: a LogSink built on a fresh temporary folder appends entries to
 * Errors.log in that folder. The tests pin the exact text of an entry after its time stamp and the
 * file size at which the log is emptied before a new entry. They also check that a sink without a
 * folder writes nowhere, and that the SQL trace file under Reports appears only when tracing is
 * switched on.
 */
#include "zemvtest.h"

#include "core/logs.h"

#include <QFile>
#include <QRegularExpression>

using namespace Zemv;

class TestLogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void entryFormat_data();
    void entryFormat();
    void sizeLimit_data();
    void sizeLimit();
    void noBaseFolderWritesNothing();
    void traceOffByDefault();

private:
    QString m_base;
    LogSink m_logs;
};

void TestLogs::init()
{
    // Qt runs init before every test function, so each test starts with its own empty folder and a
    // sink pointed at it.
    m_base = ZemvTest::makeTempFolder();
    m_logs = LogSink(m_base);
}

void TestLogs::entryFormat_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("tail"); // expected text after the time stamp
    QTest::newRow("no details") << "DSN:Open()" << "login refused" << "" << " V1.00] [] DSN:Open():login refused\n";
    QTest::newRow("with details") << "TblDesc:OpenQuery()" << "no such table" << "SELECT *\nFROM x"
                                  << " V1.00] [] TblDesc:OpenQuery():no such table\nDETAILS: SELECT *\nFROM x\n";
    // The message is written as literal text, so "%s" and "%1" come out unchanged and are not
    // filled in.
    QTest::newRow("percent sign kept") << "TblDesc:ExecSQL()" << "100% %s %1 failed" << ""
                                       << " V1.00] [] TblDesc:ExecSQL():100% %s %1 failed\n";
}

void TestLogs::entryFormat()
{
    QFETCH(QString, location);
    QFETCH(QString, message);
    QFETCH(QString, details);
    QFETCH(QString, tail);
    m_logs.errorLog(location, message, details);
    const QString text = QString::fromUtf8(ZemvTest::readFile(m_base + "/Errors.log"));
    // Only the opening bracket, date and time are matched loosely; everything after them, from the
    // version on, must equal the row's tail exactly.
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}"));
    const auto m = stamp.match(text);
    QVERIFY2(m.hasMatch(), qPrintable(text));
    QCOMPARE(text.mid(m.capturedLength()), tail);
}

void TestLogs::sizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("exactly the limit is appended to") << 100000 << false;
    // A file of exactly 100000 bytes still gets the entry appended, but at 100001 it is emptied
    // first, so only the new entry is left, well under 100 bytes.
    QTest::newRow("one byte over is emptied") << 100001 << true;
}

void TestLogs::sizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, emptied);
    const QString path = m_base + "/Errors.log";
    QVERIFY(ZemvTest::writeFile(path, QByteArray(size, 'x')));
    m_logs.errorLog("DSN:Open()", "boom");
    const QByteArray after = ZemvTest::readFile(path);
    QCOMPARE(after.startsWith('x'), !emptied);
    QVERIFY(after.endsWith("DSN:Open():boom\n"));
    if (emptied)
        QVERIFY(after.size() < 100);
}

void TestLogs::noBaseFolderWritesNothing()
{
    const LogSink nowhere;
    QVERIFY(nowhere.errorLogPath().isEmpty());
    QVERIFY(nowhere.sqlLogPath().isEmpty());
    // A sink made without a base folder has empty paths, and writing through it must not produce a
    // file at the file system root.
    nowhere.errorLog("DSN:Open()", "nowhere"); // must not touch the file system root
    QVERIFY(!QFile::exists("/Errors.log"));
}

void TestLogs::traceOffByDefault()
{
    // Writing a file into Reports makes that folder exist, so a missing SQL.log can only mean that
    // tracing is off.
    QVERIFY(ZemvTest::writeFile(m_base + "/Reports/keep", ""));
    m_logs.logSQL("SELECT 1");
    QCOMPARE(QFile::exists(m_base + "/Reports/SQL.log"), LogSink::sqlTraceEnabled());
}

ZEMV_TEST_MAIN(TestLogs)
#include "tst_logs.moc"
