// Expressions in text objects, evaluated through a prepared report.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/datasets/reportevents.h>
#include <report/preparation/reportpreparer.h>

#include <QDate>
#include <QtTest>

using namespace Zemv;

namespace {

// The stub records every unknown name it is asked about but supplies a value only for ZemvParam0.
// Returning false for any other name leaves it unresolved, and it prints empty.
struct Events : ReportEvents {
    bool unknownVariable(const QString &name, QVariant *value) override
    {
        // Recording happens before the lookup, so a name shows up in asked even when no value is
        // given back.
        asked << name;
        if (name == QLatin1String("ZemvParam0")) {
            *value = QStringLiteral("P0");
            return true;
        }
        return false;
    }
    QStringList asked;
};

// The text of one object in a report title over a one-row data set.
QString evalText(const QString &text, QStringList *warnings = nullptr, Events *ev = nullptr,
                 const QList<Report::Variable> &vars = {}, DisplayFormat format = {},
                 const QLocale &locale = QLocale::c())
{
    // Each call builds a fresh report, so no state carries over from one test row to the next.
    Report r;
    r.setFormatLocale(locale);
    ReportPage *p = ReportTest::addPage(r);
    // Room for the longest formatted value of the tables below: a box cuts
    // what it cannot show.
    Band *title = ReportTest::addBand(p, BandKind::ReportTitle, 0, 400);
    // The object fills the band, 300 wide and 400 high, so long results are not cut by the box.
    TextObject *t = ReportTest::addText(title, text, 0, 0, 300, 400);
    t->setDisplayFormat(format);
    MemoryDataSet ds(QStringLiteral("DS"));
    ds.addField(QStringLiteral("Name"));
    ds.addField(QStringLiteral("Qty"), FieldType::Integer);
    ds.addField(QStringLiteral("Price"), FieldType::Float);
    ds.addField(QStringLiteral("Day"), FieldType::Date);
    ds.addField(QStringLiteral("Empty"));
    // This single row is what expected values derive from. For example, Qty × Price + 1 = 3 × 2.5
    // + 1 = 8.5. Empty holds a null.
    ds.addRow({QStringLiteral("Bolt"), 3, 2.5, QDate(2026, 3, 4), QVariant()});
    // The data set is positioned on its only row before preparation, because no band walks it.
    ds.first();
    // The data set is a local added by pointer, so it lives only as long as this call, through
    // prepare.
    r.addDataSet(&ds);
    r.setVariables(vars);
    // ev may be null, in which case no events object is set.
    r.setEvents(ev);
    PreparedReport out;
    ReportPreparer prep(&r);
    prep.prepare(&out);
    if (warnings)
        *warnings = prep.warnings();
    // Returns the first text of page 0, or an empty string when no page or no text was produced.
    return out.pageCount() ? out.pageTexts(0).value(0) : QString();
}

} // namespace

class TestExpression : public QObject
{
    Q_OBJECT

private slots:
    // The report's formatting locale gives month and day names and the
    // separators; the C locale formats as the engine always has.
    void formatsFollowTheReportLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format"); // a numeric display format of the object; empty: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("pt_BR month name") << "pt_BR" << "[FormatDateTime('d \"de\" mmmm \"de\" yyyy', <DS.\"Day\">)]" << QString()
                                          << QString::fromUtf8("4 de março de 2026");
        QTest::newRow("pt_BR short month and day") << "pt_BR" << "[FormatDateTime('ddd, d mmm', <DS.\"Day\">)]" << QString()
                                                   << QString::fromUtf8("qua., 4 mar.");
        QTest::newRow("pt_BR grouped number") << "pt_BR" << "[FormatFloat('#,##0.00', 1500.5)]" << QString() << "1.500,50";
        QTest::newRow("pt_BR Format %f") << "pt_BR" << "[Format('%2.2f', 1500.5)]" << QString() << "1500,50";
        QTest::newRow("pt_BR Format %n") << "pt_BR" << "[Format('%n', 1234567.891)]" << QString() << "1.234.567,89";
        // The display format applies to Price 2.5 and takes its decimal comma from the pt_BR
        // locale.
        QTest::newRow("pt_BR display format") << "pt_BR" << "[DS.\"Price\"]" << "%2.2f" << "2,50";
        QTest::newRow("pt_BR DateToStr") << "pt_BR" << "[DateToStr(<DS.\"Day\">)]" << QString() << "04/03/2026";
        QTest::newRow("de_DE grouped number") << "de_DE" << "[FormatFloat('#,##0.00', -1500.5)]" << QString() << "-1.500,50";
        QTest::newRow("de_DE day name") << "de_DE" << "[FormatDateTime('dddd', <DS.\"Day\">)]" << QString() << "Mittwoch";
        QTest::newRow("C month name") << "C" << "[FormatDateTime('d mmmm yyyy', <DS.\"Day\">)]" << QString() << "4 March 2026";
        QTest::newRow("C grouped number") << "C" << "[FormatFloat('#,##0.00', 1500.5)]" << QString() << "1,500.50";
        QTest::newRow("C DateToStr") << "C" << "[DateToStr(<DS.\"Day\">)]" << QString() << "2026-03-04";
    }
    void formatsFollowTheReportLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        DisplayFormat display;
        // An empty format column leaves the default DisplayFormat in place, so the object applies
        // no display format.
        if (!format.isEmpty()) {
            display.kind = DisplayFormat::Numeric;
            display.format = format;
        }
        QStringList warnings;
        QCOMPARE(evalText(text, &warnings, nullptr, {}, display, QLocale(locale)), expected);
        // Warnings must be empty, so a correct-looking string produced together with an error
        // still fails the row.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("literal text only") << "plain" << "plain";
        QTest::newRow("field quoted") << "[DS.\"Name\"]" << "Bolt";
        QTest::newRow("field in angle brackets") << "[<DS.\"Name\">]" << "Bolt";
        QTest::newRow("field plain name") << "[DS.Qty]" << "3";
        QTest::newRow("text around") << "Item: [DS.\"Name\"]!" << "Item: Bolt!";
        QTest::newRow("two expressions") << "[DS.\"Qty\"] x [DS.\"Price\"]" << "3 x 2.5";
        QTest::newRow("arithmetic") << "[<DS.\"Qty\"> * <DS.\"Price\"> + 1]" << "8.5";
        QTest::newRow("precedence") << "[2 + 3 * 4]" << "14";
        QTest::newRow("parentheses") << "[(2 + 3) * 4]" << "20";
        QTest::newRow("division") << "[7 / 2]" << "3.5";
        // div gives the integer quotient 3 and mod gives the remainder 1 for 7 and 2.
        QTest::newRow("div and mod") << "[7 div 2] [7 mod 2]" << "3 1";
        QTest::newRow("unary minus") << "[-<DS.\"Qty\">]" << "-3";
        QTest::newRow("concatenation") << "['a' + 'b' + <DS.\"Name\">]" << "abBolt";
        QTest::newRow("string with quote") << "['it''s']" << "it's";
        // #45 is the character '-', joined to neighbouring strings without any "+".
        QTest::newRow("char codes") << "['a'#45'b']" << "a-b";
        QTest::newRow("char code after a blank") << "['a' + #45]" << "a-";
        QTest::newRow("field then = without blanks") << "[<DS.\"Qty\">=3]" << "True";
        QTest::newRow("field then <> without blanks") << "[<DS.\"Qty\"><>3]" << "False";
        // Text after #n inside the brackets is a numeric format for the result: 2.5 × 2 = 5 is
        // shown as "5.00".
        QTest::newRow("format tag #n") << "[<DS.\"Price\"> * 2 #n%2.2f]" << "5.00";
        QTest::newRow("format tag #d") << "[DS.\"Day\" #dyyyy-mm-dd]" << "2026-03-04";
        QTest::newRow("hash inside a text is no tag") << "['x #d']" << "x #d";
        QTest::newRow("comparison true") << "[<DS.\"Qty\"> > 2]" << "True";
        QTest::newRow("comparison text") << "[<DS.\"Name\"> = 'Bolt']" << "True";
        QTest::newRow("not equal") << "[<DS.\"Qty\"> <> 3]" << "False";
        QTest::newRow("and or") << "[(1 < 2) and (2 < 1) or True]" << "True";
        QTest::newRow("not") << "[not (1 = 1)]" << "False";
        QTest::newRow("IIF") << "[IIF(<DS.\"Qty\"> > 2, 'many', 'few')]" << "many";
        QTest::newRow("iif lower case") << "[iif(<DS.\"Qty\"> > 5, 'many', 'few')]" << "few";
        QTest::newRow("FormatFloat 0.00") << "[FormatFloat('0.00', <DS.\"Price\">)]" << "2.50";
        QTest::newRow("FormatFloat thousands") << "[FormatFloat('#,##0.00', 1234567.891)]" << "1,234,567.89";
        // Halves round away from zero here: 2.5 becomes 3, and -1.25 to one decimal becomes -1.3.
        QTest::newRow("FormatFloat no decimals") << "[FormatFloat('0', 2.5)]" << "3";
        QTest::newRow("FormatFloat negative") << "[FormatFloat('0.0', -1.25)]" << "-1.3";
        // The sections apply to positive, negative and zero values in that order, so -2 takes the
        // second section, "(0.00)".
        QTest::newRow("FormatFloat sections") << "[FormatFloat('0.00;(0.00);zero', -2)]" << "(2.00)";
        QTest::newRow("FormatDateTime") << "[FormatDateTime('dd.mm.yyyy', <DS.\"Day\">)]" << "04.03.2026";
        QTest::newRow("FormatDateTime names") << "[FormatDateTime('d mmm yy', <DS.\"Day\">)]" << "4 Mar 26";
        // A date number past the calendar prints empty and raises no warning, since values()
        // requires zero warnings.
        QTest::newRow("FormatDateTime past the calendar") << "[FormatDateTime('d mmm dddd', 1e13)]" << "";
        QTest::newRow("date default") << "[DS.\"Day\"]" << "2026-03-04";
        QTest::newRow("date arithmetic") << "[<DS.\"Day\"> + 1]" << "2026-03-05";
        QTest::newRow("Format printf") << "[Format('%2.2f', 3.14159)]" << "3.14";
        // Copy and Pos count from 1: start 2 with length 3 gives "bcd", and 'c' is found at 3.
        QTest::newRow("Copy") << "[Copy('abcdef', 2, 3)]" << "bcd";
        QTest::newRow("Pos") << "[Pos('c', 'abcdef')]" << "3";
        QTest::newRow("Length") << "[Length(<DS.\"Name\">)]" << "4";
        QTest::newRow("UpperCase") << "[UpperCase(<DS.\"Name\">)]" << "BOLT";
        QTest::newRow("LowerCase") << "[LowerCase('ABC')]" << "abc";
        QTest::newRow("Trim") << "[Trim('  x  ')]" << "x";
        QTest::newRow("IntToStr") << "[IntToStr(42) + '!']" << "42!";
        QTest::newRow("Round") << "[Round(2.5)]" << "3";
        QTest::newRow("StrToInt") << "[StrToInt('12') + 1]" << "13";
        // The angle brackets lie outside the expression, so they print as literal text around the
        // empty null.
        QTest::newRow("null field prints empty") << "<[DS.\"Empty\"]>" << "<>";
        QTest::newRow("page lower case") << "[page#]/[Page]" << "1/1";
        // The report title is outside any data band, so the line number is 0.
        QTest::newRow("line outside data") << "[LINE#]" << "0";
        QTest::newRow("empty brackets") << "a[]b" << "ab";
        // An unclosed bracket is left as literal text and raises no warning.
        QTest::newRow("unclosed bracket") << "a[b" << "a[b";
        // A "]" inside a quoted string does not end the expression.
        QTest::newRow("bracket inside string") << "[IIF(True, 'x]', 'y')]" << "x]";
    }
    void values()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QStringList warnings;
        QCOMPARE(evalText(text, &warnings), expected);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void systemDate()
    {
        QCOMPARE(evalText(QStringLiteral("[DATE]")), QDate::currentDate().toString(Qt::ISODate));
        // Only the HH:MM:SS shape is checked, since the exact time changes between evaluation and
        // comparison.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(evalText(QStringLiteral("[Time]"))).hasMatch());
    }

    void errors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown field") << "[DS.\"Nope\"]";
        QTest::newRow("unknown data set") << "[XX.\"Name\"]";
        QTest::newRow("unknown function") << "[System('rm -rf /')]";
        QTest::newRow("syntax") << "[1 +]";
        QTest::newRow("two strings in a row") << "['abc' 'def']";
    }
    void errors()
    {
        QFETCH(QString, text);
        QStringList warnings;
        evalText(text, &warnings);
        // Each bad expression here must produce exactly one warning.
        QCOMPARE(warnings.size(), 1);
    }

    // Report text decides the depth of the parser and of the tree: deep or
    // long input is refused with a warning instead of exhausting the stack.
    void tooDeep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("7,000 parentheses") << QString(7000, QLatin1Char('(')) + QLatin1Char('1') + QString(7000, QLatin1Char(')'));
        QTest::newRow("100,000 minus signs") << QString(100000, QLatin1Char('-')) + QLatin1Char('1');
        QTest::newRow("100,000 not") << QStringLiteral("not ").repeated(100000) + QStringLiteral("True");
        QTest::newRow("50,000 sums") << QStringLiteral("1+").repeated(50000) + QLatin1Char('1');
        QTest::newRow("50,000 strings") << QStringLiteral("'x'+").repeated(50000) + QStringLiteral("'x'");
        QTest::newRow("50,000 and") << QStringLiteral("True and ").repeated(50000) + QStringLiteral("True");
        QTest::newRow("nested calls") << QStringLiteral("Trim(").repeated(5000) + QStringLiteral("'x'") + QString(5000, QLatin1Char(')'));
    }
    void tooDeep()
    {
        QFETCH(QString, text);
        QStringList warnings;
        // A refused expression prints empty and gives a single warning that mentions "too deeply".
        QCOMPARE(evalText(QLatin1Char('[') + text + QLatin1Char(']'), &warnings), QString());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QLatin1String("too deeply")), qPrintable(warnings.first()));
    }

    // Integer arithmetic never traps: the one quotient that does not fit and
    // sums past the range become floats, division by zero is Null.
    void arithmeticEdges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // -2^63 div -1 is the one quotient outside qint64. It becomes a float and is printed with
        // 15 significant digits.
        QTest::newRow("min div -1") << "[(-9223372036854775807 - 1) div -1]" << "9.22337203685478e+18";
        QTest::newRow("min mod -1") << "[(-9223372036854775807 - 1) mod -1]" << "0";
        QTest::newRow("negated min") << "[-(-9223372036854775807 - 1)]" << "9.22337203685478e+18";
        // Each Null prints empty, leaving only the two separators.
        QTest::newRow("div by zero") << "[7 div 0]|[7 mod 0]|[7 / 0]" << "||";
        QTest::newRow("sum overflow") << "[9223372036854775807 + 1]" << "9.22337203685478e+18";
        QTest::newRow("product overflow") << "[9223372036854775807 * -2]" << "-1.84467440737096e+19";
        // Trunc and Round hold huge floats to the qint64 limits instead of overflowing.
        QTest::newRow("huge float to integer") << "[Trunc(1e300)] [Round(-1e300)]"
                                               << "9223372036854775807 -9223372036854775808";
        // The chain has 300 "1+" terms plus a final 1, giving 301 with no warning, so ordinary
        // lengths stay below the depth limit.
        QTest::newRow("modest chain still works") << "[" + QStringLiteral("1+").repeated(300) + "1]" << "301";
    }
    void arithmeticEdges()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QStringList warnings;
        QCOMPARE(evalText(text, &warnings), expected);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Variables naming each other in a long chain end in Null, not a crash.
    void variableChain()
    {
        QList<Report::Variable> vars;
        // V19999 is 1 and each earlier Vi is V(i+1) + 1, so V19990 is 10. Only the "|10" ending is
        // checked, because V0 lies 20,000 steps deep.
        for (int i = 0; i < 20000; ++i)
            vars.append({QStringLiteral("V%1").arg(i), i + 1 < 20000 ? QStringLiteral("V%1 + 1").arg(i + 1) : QStringLiteral("1")});
        QStringList warnings;
        const QString text = evalText(QStringLiteral("[V0]|[V19990]"), &warnings, nullptr, vars);
        QVERIFY2(text.endsWith(QLatin1String("|10")), qPrintable(text));
    }

    // Each variable names the one before it twice: computed once per
    // evaluation, not 2^60 times.
    void doublingVariableChain()
    {
        QList<Report::Variable> vars{{QStringLiteral("V0"), QStringLiteral("1")}};
        for (int i = 1; i <= 60; ++i)
            vars.append({QStringLiteral("V%1").arg(i), QStringLiteral("V%1 + V%1").arg(i - 1)});
        QStringList warnings;
        QCOMPARE(evalText(QStringLiteral("[V60]|[V3 * V2]"), &warnings, nullptr, vars),
                 QString::number(qint64(1) << 60) + QStringLiteral("|32"));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Texts that grow past memory are cut at the cap of "+" and said so;
    // nested DupeStrings asked for 10^12 characters and aborted the run.
    void textsCutAtTheCap_data()
    {
        QTest::addColumn<QString>("text");
        // million has 10,000 × 100 = 1,000,000 characters.
        const QString million = QStringLiteral("DupeString(DupeString('y',10000),100)");
        // The nesting asks for 10^12 characters.
        QTest::newRow("nested DupeString") << "[Length(DupeString(DupeString(DupeString('x',10000),10000),10000))]";
        // 1,000,000 + 17 × 1,000,000 = 18,000,000 characters, which is past the cap.
        QTest::newRow("concatenation") << "[Length(" + million + " + DupeString(" + million + ", 17))]";
        // Each of the 10,000 "%s" would be filled with the million-character value.
        QTest::newRow("Format repeating its value") << "[Length(Format(DupeString('%s', 10000), " + million + "))]";
        QTest::newRow("StringReplace multiplying") << "[Length(StringReplace(DupeString('x',10000), 'x', " + million + "))]";
        QTest::newRow("StringReplace of nothing") << "[Length(StringReplace(DupeString('x',10000), '', " + million + "))]";
    }
    void textsCutAtTheCap()
    {
        QFETCH(QString, text);
        QStringList warnings;
        // Every row is held to exactly 16 × 1024 × 1024 = 16,777,216 characters, and a warning
        // must say so.
        QCOMPARE(evalText(text, &warnings), QString::number(16 * 1024 * 1024));
        QVERIFY2(warnings.join(u'\n').contains(QLatin1String("16777216 characters was cut")),
                 qPrintable(warnings.join(u'\n')));
    }

    // A 200 kB expression was repeated whole in every warning about it.
    void warningsShowAnExcerpt_data()
    {
        QTest::addColumn<QString>("text");
        // The expression is 200,000 characters long, while each warning must stay under 500.
        const QString big = QString(200000, u'x');
        QTest::newRow("unknown name") << QStringLiteral("[") + big + QStringLiteral(" +]");
        QTest::newRow("long string token") << QStringLiteral("[1 '") + big + QStringLiteral("']");
    }
    void warningsShowAnExcerpt()
    {
        QFETCH(QString, text);
        QStringList warnings;
        evalText(text, &warnings);
        QVERIFY(!warnings.isEmpty());
        for (const QString &w : warnings)
            QVERIFY2(w.size() < 500, qPrintable(w.left(600)));
        const QString joined = warnings.join(u'\n');
        // The excerpt keeps a run of 100 x's followed by the ellipsis U+2026.
        QVERIFY2(joined.contains(QString(100, u'x') + QChar(0x2026)), qPrintable(joined.left(600)));
    }

    void variables()
    {
        Events ev;
        const QList<Report::Variable> vars = {{QStringLiteral(" Category"), QString()},
                                              {QStringLiteral("Greeting"), QStringLiteral("'Hello ' + <DS.\"Name\">")}};
        // Greeting's expression reads the current row, giving "Hello Bolt".
        QCOMPARE(evalText(QStringLiteral("[Greeting]"), nullptr, &ev, vars), QStringLiteral("Hello Bolt"));
        // ZemvParam5 gets no value from the stub, so it prints empty while still being recorded as
        // asked.
        QCOMPARE(evalText(QStringLiteral("[ZemvParam0]|[ZemvParam5]"), nullptr, &ev), QStringLiteral("P0|"));
        QVERIFY(ev.asked.contains(QStringLiteral("ZemvParam5")));
        // The angle-bracket form of a name also goes to the events object.
        QCOMPARE(evalText(QStringLiteral("[<ZemvParam0>]"), nullptr, &ev), QStringLiteral("P0"));
    }

    void displayFormats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("printf 2 decimals") << "[DS.\"Price\"]" << int(DisplayFormat::Numeric) << "%2.2f" << "2.50";
        // widths and precisions past the int range are held to 1,000
        QTest::newRow("printf width past the int range")
            << "[DS.\"Qty\"]" << int(DisplayFormat::Numeric) << "%5500000000000000000004993d" << QString(999, u' ') + u'3';
        QTest::newRow("printf precision past the int range")
            << "[DS.\"Price\"]" << int(DisplayFormat::Numeric) << "%.99999999999f" << "2.5" + QString(999, u'0');
        QTest::newRow("FormatFloat style") << "[DS.\"Qty\"]" << int(DisplayFormat::Numeric) << "#,##0.00" << "3.00";
        QTest::newRow("date") << "[DS.\"Day\"]" << int(DisplayFormat::DateTime) << "dd/mm/yyyy" << "04/03/2026";
        // The part before the comma is used for false and the part after for true; 3 > 1 gives
        // "Yes".
        QTest::newRow("boolean") << "[DS.\"Qty\" > 1]" << int(DisplayFormat::Boolean) << "No,Yes" << "Yes";
        QTest::newRow("date names past the calendar")
            << "[-1e300]" << int(DisplayFormat::DateTime) << "dddd mmmm" << "";
    }
    void displayFormats()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        DisplayFormat f;
        f.kind = DisplayFormat::Kind(kind);
        f.format = format;
        // Warnings are not checked for display formats; only the printed text is compared.
        QCOMPARE(evalText(text, nullptr, nullptr, {}, f), expected);
    }
};

ZEMV_TEST_MAIN(TestExpression)
#include "tst_expression.moc"
