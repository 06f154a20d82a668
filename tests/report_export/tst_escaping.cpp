// Escaping of texts for HTML, XML and RTF, and what spreadsheets make of a text.
#include "zemvtest.h"

#include <report/export/cellvalue.h>
#include <report/export/escaping.h>

using namespace Zemv;

class TestEscaping : public QObject
{
    Q_OBJECT
private slots:
    void html_data()
    {
        // Expected output of Escaping::html for each input. All five markup characters become
        // entities, the apostrophe as &#39;.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("markup characters") << "<a href=\"x\">Tom & 'Jerry'</a>"
                                           << "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;";
        // An ampersand that already starts an entity is escaped again, not passed through.
        QTest::newRow("entity stays literal") << "&amp;" << "&amp;amp;";
        QTest::newRow("line breaks and tabs kept") << "a\tb\nc" << "a\tb\nc";
        // Control characters other than tab and line feed are removed, DEL included.
        QTest::newRow("control characters dropped") << QString("a") + QChar(1) + "b" + QChar(0x7f) << "ab";
        QTest::newRow("non-ASCII unchanged") << "Zürich €" << "Zürich €";
    }
    void html()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Escaping::html(text), expected);
    }

    void xml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("references");
        QTest::addColumn<QString>("expected");
        // Here the apostrophe becomes &apos;, unlike html's &#39;.
        QTest::newRow("markup characters") << "<x a=\"1\">&'" << false << "&lt;x a=&quot;1&quot;&gt;&amp;&apos;";
        // Both CR LF and a lone CR come out as a single LF.
        QTest::newRow("CR LF becomes one LF") << "a\r\nb\rc" << false << "a\nb\nc";
        // With references on, a line feed is written as &#10;. XML attribute normalization keeps
        // such a reference, while it would turn a literal line break into a space.
        QTest::newRow("LF as reference") << "a\nb" << true << "a&#10;b";
        // NUL, vertical tab and U+FFFE are outside the characters XML allows, so they are removed.
        QTest::newRow("characters XML cannot carry") << QString("a") + QChar(0) + QChar(0xb) + QChar(0xfffe) + "b" << false << "ab";
        // A lone high surrogate is dropped, while a valid surrogate pair is kept.
        QTest::newRow("lone surrogate dropped") << QString("a") + QChar(0xd800) + "b" << false << "ab";
        QTest::newRow("surrogate pair kept") << QString::fromUcs4(U"x\U0001F600") << false << QString::fromUcs4(U"x\U0001F600");
    }
    void xml()
    {
        QFETCH(QString, text);
        QFETCH(bool, references);
        QFETCH(QString, expected);
        QCOMPARE(Escaping::xml(text, references), expected);
    }

    void rtf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        // Backslash and braces are RTF syntax characters and each gets a backslash in front.
        QTest::newRow("control characters of RTF") << "a\\b{c}" << QByteArray("a\\\\b\\{c\\}");
        QTest::newRow("Latin-1 as \\u") << "é" << QByteArray("\\u233?");
        // The number is a signed 16-bit value: 0x8000 = 32768 is written as 32768 - 65536 =
        // -32768.
        QTest::newRow("above 32767 is negative") << QString(QChar(0x8000)) << QByteArray("\\u-32768?");
        QTest::newRow("euro sign") << "€" << QByteArray("\\u8364?");
        // A character above U+FFFF is written as its two UTF-16 code units, each as a signed
        // number.
        QTest::newRow("outside the BMP as two units") << QString::fromUcs4(U"\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
        // CR LF becomes one \line. The space after a control word ends the word and is not
        // printed.
        QTest::newRow("line break and tab") << "a\r\nb\tc" << QByteArray("a\\line b\\tab c");
    }
    void rtf()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(Escaping::rtf(text), expected);
    }

    void cellValue_data()
    {
        // Each row gives the text, the expected CellValue type, the value written to the cell and
        // the number format; text cells have an empty format.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::newRow("integer") << "42" << int(CellValue::Number) << "42" << "0";
        // The format keeps the number of decimals typed: -12.50 gives 0.00.
        QTest::newRow("negative decimal keeps its decimals") << "-12.50" << int(CellValue::Number) << "-12.50" << "0.00";
        // Grouping commas are removed from the value and reappear in the format, with one decimal
        // as in the text.
        QTest::newRow("thousands separators") << "1,234,567.5" << int(CellValue::Number) << "1234567.5" << "#,##0.0";
        QTest::newRow("zero") << "0" << int(CellValue::Number) << "0" << "0";
        // A leading zero, 16 significant digits, negative zero, misplaced grouping, a currency
        // sign or a percent sign each keep the text as typed.
        QTest::newRow("leading zero is a code") << "007" << int(CellValue::Text) << "007" << "";
        QTest::newRow("16 significant digits stay text") << "1234567890123456" << int(CellValue::Text) << "1234567890123456" << "";
        QTest::newRow("minus zero stays text") << "-0.00" << int(CellValue::Text) << "-0.00" << "";
        QTest::newRow("bad grouping") << "12,34" << int(CellValue::Text) << "12,34" << "";
        QTest::newRow("currency") << "$5" << int(CellValue::Text) << "$5" << "";
        QTest::newRow("percent") << "5%" << int(CellValue::Text) << "5%" << "";
        QTest::newRow("formula-like") << "=1+2" << int(CellValue::Text) << "=1+2" << "";
        // Dates are stored as ISO date-time with milliseconds; the format escapes its literal
        // separators with a backslash.
        QTest::newRow("ISO date") << "2024-02-29" << int(CellValue::DateTime) << "2024-02-29T00:00:00.000" << "yyyy\\-mm\\-dd";
        QTest::newRow("ISO date and time") << "2024-02-29 13:05:09" << int(CellValue::DateTime) << "2024-02-29T13:05:09.000"
                                            << "yyyy\\-mm\\-dd hh:mm:ss";
        QTest::newRow("dotted date") << "05.03.2007" << int(CellValue::DateTime) << "2007-03-05T00:00:00.000" << "dd\\.mm\\.yyyy";
        // 2023 has no 29 February, so the text stays text.
        QTest::newRow("impossible date") << "2023-02-29" << int(CellValue::Text) << "2023-02-29" << "";
        QTest::newRow("date with trailing text") << "2024-01-01x" << int(CellValue::Text) << "2024-01-01x" << "";
    }
    void cellValue()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, format);
        const CellValue cell = CellValue::fromText(text);
        QCOMPARE(int(cell.type), type);
        QCOMPARE(cell.value, value);
        QCOMPARE(cell.format, format);
    }

    void defused_data()
    {
        // Each row says whether SpreadsheetText::defused puts an apostrophe in front.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("prefixed");
        QTest::newRow("equals") << "=1+2" << true;
        QTest::newRow("DDE payload") << "=cmd|' /C calc'!A0" << true;
        QTest::newRow("plus expression") << "+1+2" << true;
        QTest::newRow("minus expression") << "-2+3" << true;
        QTest::newRow("at function") << "@SUM(A1)" << true;
        // A tab or carriage return at the start also gets the prefix.
        QTest::newRow("leading tab") << "\t=1" << true;
        QTest::newRow("leading carriage return") << "\r=1" << true;
        QTest::newRow("minus word") << "-abc" << true;
        // A signed text that reads as a whole number, with grouping, an exponent or a percent
        // sign, is left as it is.
        QTest::newRow("negative number") << "-12.5" << false;
        QTest::newRow("negative grouped number") << "-1,234.50" << false;
        QTest::newRow("explicit plus number") << "+3" << false;
        QTest::newRow("negative exponent") << "-1E-3" << false;
        QTest::newRow("negative percent") << "-7%" << false;
        // A lone minus is prefixed, and so is a number followed by a formula on the next line.
        QTest::newRow("lone minus") << "-" << true;
        QTest::newRow("number then formula") << "-1\n=2" << true;
        QTest::newRow("ordinary text") << "Tom" << false;
        // An equals sign later in the text leaves the text unchanged.
        QTest::newRow("equals later") << "a=b" << false;
        QTest::newRow("empty") << "" << false;
    }
    void defused()
    {
        QFETCH(QString, text);
        QFETCH(bool, prefixed);
        // The prefix is one apostrophe in front of the otherwise unchanged text.
        QCOMPARE(SpreadsheetText::defused(text), prefixed ? QLatin1Char('\'') + text : text);
    }
};

ZEMV_TEST_MAIN(TestEscaping)
#include "tst_escaping.moc"
