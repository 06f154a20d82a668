/*
 * Tests the command-line parser against one shared declaration. Data rows check the exact error
 * text for each bad argument list, and the other tests check repeated values, which words take the
 * next word as a value, the help listing and the version text. Each test builds a fresh
 * CommandLine named "prog" and calls declare() before using it.
 */
#include "core/commandline.h"
#include "zemvtest.h"

#include "zemvora_version.h"

#include <QTest>

using Zemv::CommandLine;

namespace {

// A program with one switch, one value option with a short name and one
// hidden option, as the programs declare theirs.
void declare(CommandLine &cl)
{
    // helpText puts this line after "Usage: prog ", as helpListsTheDeclaredOptions checks.
    cl.setUsage({QStringLiteral("[--base DIR] FILE")});
    // The trailing true on the last entry hides it: it is still parsed (see the "hidden option is
    // parsed" row) but left out of the help text.
    cl.addOptions({
        {{"base"}, "DIR", "The base folder."},
        {{"p", "param"}, "Name=Value", "A parameter; repeatable."},
        {{"once"}, {}, "One pass."},
        {{"password"}, "P", {}, true},
    });
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void valuesKeepTheirOrder();
    void takesValue_data();
    void takesValue();
    void helpListsTheDeclaredOptions();
    void versionIsTheProjects();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    // An empty expected error means success, and errorString() must then be empty too, because
    // parse() compares it with the empty string.
    QTest::addColumn<QString>("error"); // empty: parsed
    QTest::newRow("options before and after a word") << QStringList{"--base", "b", "file", "--once"} << "";
    QTest::newRow("value joined with =") << QStringList{"--base=b"} << "";
    QTest::newRow("short name") << QStringList{"-p", "A=1"} << "";
    QTest::newRow("hidden option is parsed") << QStringList{"--password", "x"} << "";
    // The unknown option comes after a positional word and is still reported, so parsing goes on
    // past words instead of stopping at the first one.
    QTest::newRow("unknown long option") << QStringList{"file", "--bogus"} << "Unknown argument \"--bogus\"";
    // Only the name before '=' appears in the message.
    QTest::newRow("unknown option with a value") << QStringList{"--bogus=1"} << "Unknown argument \"--bogus\"";
    QTest::newRow("unknown short option") << QStringList{"-z"} << "Unknown argument \"-z\"";
    // A value option given as the last word has no word left to take.
    QTest::newRow("missing value at the end") << QStringList{"file", "--base"} << "--base needs a value";
    QTest::newRow("missing value of a short option") << QStringList{"-p"} << "-p needs a value";
    // A switch given a value with '=' is refused, not silently ignored.
    QTest::newRow("value given to a switch") << QStringList{"--once=yes"} << "--once takes no value";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    CommandLine cl(QStringLiteral("prog"));
    declare(cl);
    const Zemv::Status parsed = cl.parse(args);
    QCOMPARE(parsed.ok(), error.isEmpty());
    QCOMPARE(parsed.errorString(), error);
}

void TestCommandLine::valuesKeepTheirOrder()
{
    CommandLine cl(QStringLiteral("prog"));
    declare(cl);
    // "-p" and "--param" are one option, and the words between options become positional arguments
    // in their order.
    QVERIFY(cl.parse({"-p", "B=2", "one", "--param", "A=1", "--base", "-", "two"}));
    // Values collect in command-line order across both spellings, and either name returns the
    // whole list.
    QCOMPARE(cl.values("param"), QStringList({"B=2", "A=1"}));
    QCOMPARE(cl.values("p"), QStringList({"B=2", "A=1"}));
    // A value that looks like an option or standard input is still the value.
    QCOMPARE(cl.value("base"), QStringLiteral("-"));
    QCOMPARE(cl.positionalArguments(), QStringList({"one", "two"}));
    QVERIFY(!cl.isSet("once"));
}

void TestCommandLine::takesValue_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("takes");
    QTest::newRow("value option") << "--base" << true;
    QTest::newRow("short value option") << "-p" << true;
    QTest::newRow("long spelling of it") << "--param" << true;
    // When the value is already joined with '=', the next word is not consumed; takesValue answers
    // only whether the following word belongs to this one.
    QTest::newRow("value already joined") << "--base=b" << false;
    QTest::newRow("switch") << "--once" << false;
    QTest::newRow("undeclared") << "--to" << false;
    QTest::newRow("a word") << "base" << false;
}

void TestCommandLine::takesValue()
{
    QFETCH(QString, word);
    QFETCH(bool, takes);
    CommandLine cl(QStringLiteral("prog"));
    declare(cl);
    QCOMPARE(cl.takesValue(word), takes);
}

void TestCommandLine::helpListsTheDeclaredOptions()
{
    CommandLine cl(QStringLiteral("prog"));
    declare(cl);
    cl.addSection(QStringLiteral("Commands"), {{QStringLiteral("go"), QStringLiteral("does it")}});
    const QString help = cl.helpText();
    QVERIFY2(help.startsWith("Usage: prog [--base DIR] FILE\n"), qPrintable(help));
    for (const char *line : {"  -h, --help", "  --version", "  --base DIR", "  -p, --param Name=Value", "  --once",
                             "  go "})
        QVERIFY2(help.contains(QLatin1Char('\n') + QLatin1String(line)), line);
    // The hidden option is declared, but it must not show anywhere in the help.
    QVERIFY(!help.contains("--password"));
}

void TestCommandLine::versionIsTheProjects()
{
    CommandLine cl(QStringLiteral("prog"));
    QCOMPARE(cl.versionText(), QStringLiteral("prog " ZEMV_VERSION_STRING));
    // The version string must begin with the major number and a dot, so a major of 2 needs a
    // string starting with "2.".
    QVERIFY(QStringLiteral(ZEMV_VERSION_STRING).startsWith(QString::number(ZEMV_VERSION_MAJOR) + QLatin1Char('.')));
}

ZEMV_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
