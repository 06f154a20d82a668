/*
 * Starts each of the four program binaries as a child process with the display variables removed,
 * then checks its exit code, standard output and standard error. refusals expects exit code 2 with
 * exactly two lines on standard error. helpAndVersion expects exit code 0, usage or version text
 * on standard output, and nothing on standard error. Both data tables are built from one list of
 * programs; the refusal rows put zemvreport's "list" in front of the option so it reaches a
 * command.
 */
#include "zemvtest.h"

#include "zemvora_version.h"

#include <QProcess>
#include <QTest>

// The four programs read their command lines with one parser: --help and
// --version answer the same way, and a bad command line is refused with the
// same message and exit code in each, without a display.
class TestProgramCommandLines : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void helpAndVersion_data();
    void helpAndVersion();

private:
    struct Run {
        // The code stays -1 when the child does not finish within 60 seconds or crashes, and that
        // value fails both tests, which expect 2 or 0.
        int code = -1;
        QString out;
        QString err;
    };
    static Run run(const QString &program, const QStringList &args);
    static void addPrograms(const char *what, const QStringList &args);
};

namespace {

// program name -> binary, and the words that go before an option so that it
// reaches a command (zemvreport's options belong to its commands).
struct Program {
    const char *name;
    const char *path;
    QStringList lead;
};

const QList<Program> &programs()
{
    // The table is built once, on first use, and shared by both data functions.
    static const QList<Program> all{
        {"zemvhost", ZEMVHOST_PATH, {}},
        {"zemvreport", ZEMVREPORT_PATH, {QStringLiteral("list")}},
        {"zemvmailer", ZEMVMAILER_PATH, {}},
        {"zemvsetup", ZEMVSETUP_PATH, {}},
    };
    return all;
}

} // namespace

TestProgramCommandLines::Run TestProgramCommandLines::run(const QString &program, const QStringList &args)
{
    QProcess p;
    // No display of any kind: what needs none must not ask for one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed along with the display variables, so the children run with none
    // of the three set.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // An unfinished or crashed run returns with empty output; the process is not asked for its
    // streams.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

void TestProgramCommandLines::addPrograms(const char *what, const QStringList &args)
{
    for (const Program &p : programs())
        QTest::addRow("%s: %s", p.name, what) << QString::fromLatin1(p.name) << QString::fromLatin1(p.path)
                                              << (p.lead + args);
}

void TestProgramCommandLines::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    for (const Program &p : programs()) {
        const QString name = QString::fromLatin1(p.name);
        const QString path = QString::fromLatin1(p.path);
        // An option given with a value must be named without its value, exactly as when it is
        // given bare.
        QTest::addRow("%s: unknown option", p.name)
            << name << path << (p.lead + QStringList{"--no-such-option"}) << "Unknown argument \"--no-such-option\"";
        QTest::addRow("%s: unknown option with a value", p.name)
            << name << path << (p.lead + QStringList{"--no-such-option=1"}) << "Unknown argument \"--no-such-option\"";
        // For zemvreport this runs "list --base", so the missing value is reported by the
        // command's parser.
        QTest::addRow("%s: missing value", p.name)
            << name << path << (p.lead + QStringList{"--base"}) << "--base needs a value";
        QTest::addRow("%s: value given to --help", p.name)
            << name << path << (p.lead + QStringList{"--help=yes"}) << "--help takes no value";
    }
}

void TestProgramCommandLines::refusals()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = run(path, args);
    QCOMPARE(r.code, 2);
    // SkipEmptyParts drops the empty piece after the final newline. The two lines left are "name:
    // message" and a hint that starts with Run "name and mentions --help.
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 2, qPrintable(r.err));
    QCOMPARE(lines.at(0), name + QStringLiteral(": ") + message);
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("Run \"%1").arg(name)) && lines.at(1).contains("--help"),
             qPrintable(lines.at(1)));
    // A refusal must write nothing to standard output.
    QCOMPARE(r.out, QString());
}

void TestProgramCommandLines::helpAndVersion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected"); // the start of standard output
    for (const Program &p : programs()) {
        const QString name = QString::fromLatin1(p.name);
        const QString path = QString::fromLatin1(p.path);
        QTest::addRow("%s --help", p.name) << name << path << QStringList{"--help"}
                                           << QStringLiteral("Usage: %1 ").arg(name);
        // -h must answer exactly like --help.
        QTest::addRow("%s -h", p.name) << name << path << QStringList{"-h"} << QStringLiteral("Usage: %1 ").arg(name);
        // The version output must be the name, a space, the version string and a newline. It is
        // compared exactly below, not just by its start.
        QTest::addRow("%s --version", p.name) << name << path << QStringList{"--version"}
                                              << QStringLiteral("%1 " ZEMV_VERSION_STRING "\n").arg(name);
    }
    QTest::newRow("zemvreport: a command's help") << "zemvreport" << ZEMVREPORT_PATH << QStringList{"run", "--help"}
                                                  << "Usage: zemvreport run NAME";
    // Options placed before the command must not stop a --help placed after the command from
    // reaching it.
    QTest::newRow("zemvreport: a command's help after its options")
        << "zemvreport" << ZEMVREPORT_PATH << QStringList{"--base", "x", "new-view", "--help"}
        << "Usage: zemvreport new-view NAME";
}

void TestProgramCommandLines::helpAndVersion()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    const Run r = run(path, args);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith(expected), qPrintable(r.out));
    QCOMPARE(r.err, QString());
    if (args.contains("--version"))
        QCOMPARE(r.out, expected);
    else
        QVERIFY2(r.out.contains("\nOptions:\n  -h, --help"), qPrintable(r.out));
}

ZEMV_TEST_MAIN(TestProgramCommandLines)
#include "tst_programcommandlines.moc"
