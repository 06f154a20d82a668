// The script language on its own: statements, operators, types, built-ins,
// the sandbox and its limits, and the errors with line and procedure. Each
// row is a script whose main block shows its results (ShowMessage) or fails.

#include "zemvtest.h"

#include <report/model/report.h>

#include "scriptcontext_p.h"
#include "scriptinterpreter_p.h"
#include "scriptparser_p.h"

#include <QtTest>

using namespace Zemv;

namespace {

// The messages of the script joined by '|', or "error: <reason>".
QString runScript(const QString &source)
{
    // An empty report is enough for a context whose only job here is to know names and collect
    // messages.
    Report report;
    ScriptContext context(&report);
    // The parser asks the context, through this callback, whether a name it meets is known, so
    // names the context provides can pass while others are undeclared.
    ScriptParser parser(source, [&](const QString &name) { return context.knows(name); });
    // A parse error returns "error: <reason>" before anything runs, with the line and column the
    // errors rows look for.
    Result<std::shared_ptr<ScriptProgram>> program = parser.parse();
    if (!program)
        return QStringLiteral("error: ") + program.errorString();
    // start() runs the main block; a runtime error comes back as a failed Status with the
    // procedure and line in its text.
    ScriptInterpreter interpreter(program.value(), context);
    if (const Status ran = interpreter.start(); !ran)
        return QStringLiteral("error: ") + ran.errorString();
    // Messages are joined in the order ShowMessage produced them; a script that shows nothing
    // gives an empty string.
    return context.messages().join(QLatin1Char('|'));
}

} // namespace

class TestScriptLanguage : public QObject
{
    Q_OBJECT

private slots:
    void results_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");

        // div truncates toward zero: -7 div 2 is -3, not -4, while 7 mod 2 is 1.
        QTest::newRow("integer division and remainder")
            << "begin ShowMessage(IntToStr(7 div 2) + ' ' + IntToStr(7 mod 2) + ' ' + IntToStr(-7 div 2)); end." << "3 1 -3";
        QTest::newRow("slash always divides as floats") << "begin ShowMessage(FloatToStr(7 / 2)); end." << "3.5";
        // The lengths of FormatFloat('0.00', i) for i = 1..20000 add up as 9 * 4 + 90 * 5 + 900 *
        // 6 + 9000 * 7 + 10001 * 8 = 148894; 20000 calls stay under the limit that the 200000-call
        // errors row exceeds.
        QTest::newRow("a handler's ordinary work is within the budget")
            << "var i, n: Integer; s: String;\nbegin for i := 1 to 20000 do begin s := FormatFloat('0.00', i); n := n + Length(s); end;"
               " ShowMessage(IntToStr(n)); end."
            << "148894";
        QTest::newRow("precedence of multiplication over addition") << "begin ShowMessage(IntToStr(2 + 3 * 4 - 1)); end." << "13";
        // '' inside a literal is one quote, #65#66 are characters by code, and 'x'#33 joins a
        // literal and a code without +.
        QTest::newRow("quotes doubled and character codes")
            << "begin ShowMessage('it''s' + #65#66 + 'x'#33); end." << "it'sABx!";
        // #13#10 counts as two characters, so 'a', the line break and 'b' make a length of 4.
        QTest::newRow("line break codes") << "begin ShowMessage(IntToStr(Length('a'#13#10'b'))); end." << "4";
        QTest::newRow("three kinds of comment")
            << "// line\nbegin { block } ShowMessage('a'); (* old\nstyle *) ShowMessage('b'); end." << "a|b";
        QTest::newRow("global variables keep values across procedures")
            << "var n: Integer;\nprocedure Add(k: Integer); begin n := n + k; end;\nbegin Add(2); Add(5); ShowMessage(IntToStr(n)); end."
            << "7";
        // The result shows 0 for the Integer, an empty String between the brackets, F for the
        // Boolean and 0 for the Double.
        QTest::newRow("declared types start empty")
            << "var i: Integer; s: String; b: Boolean; f: Double;\nbegin ShowMessage(IntToStr(i) + '[' + s + ']' + IIF(b, 'T', 'F') + FloatToStr(f)); end."
            << "0[]F0";
        // Assigning 7.8 to an Integer drops the fraction: 7, where Round would give 8.
        QTest::newRow("integer variable keeps whole numbers")
            << "var i: Integer; begin i := 7.8; ShowMessage(IntToStr(i)); end." << "7";
        QTest::newRow("const section") << "const Limit = 3; Name = 'x';\nbegin ShowMessage(Name + IntToStr(Limit * 2)); end." << "x6";
        QTest::newRow("if else chain")
            << "var x: Integer; begin x := 5; if x > 10 then ShowMessage('big') else if x > 3 then ShowMessage('mid') else ShowMessage('small'); end."
            << "mid";
        // For i = 1 to 4: 1 matches its value, 2 and 3 the range 2..3, and 4 falls to else.
        QTest::newRow("case with values, ranges and else")
            << "var i: Integer; begin for i := 1 to 4 do case i of 1: ShowMessage('one'); 2..3: ShowMessage('few'); else ShowMessage('many'); end; end."
            << "one|few|few|many";
        QTest::newRow("case on texts") << "begin case 'b' of 'a': ShowMessage('A'); 'b': ShowMessage('B'); end; end." << "B";
        QTest::newRow("for to and downto")
            << "var i: Integer; s: String; begin for i := 1 to 3 do s := s + IntToStr(i); for i := 3 downto 1 do s := s + IntToStr(i); ShowMessage(s); end."
            << "123321";
        QTest::newRow("for over an empty range runs never")
            << "var i, n: Integer; begin for i := 5 to 1 do Inc(n); ShowMessage(IntToStr(n)); end." << "0";
        // Tracing i: 1 is appended, 2 skips via continue, 3 and 4 are appended, and 5 leaves via
        // break, giving "134".
        QTest::newRow("while with break and continue")
            << "var i: Integer; s: String; begin i := 0; while True do begin Inc(i); if i = 2 then continue; if i > 4 then break; s := s + IntToStr(i); end; ShowMessage(s); end."
            << "134";
        // The body runs once before the test: i becomes 10, and 10 > 0 ends the loop.
        QTest::newRow("repeat until runs at least once")
            << "var i: Integer; begin repeat Inc(i, 10); until i > 0; ShowMessage(IntToStr(i)); end." << "10";
        QTest::newRow("var parameters change the caller's variables")
            << "procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end;\n"
               "var x, y: Integer; begin x := 1; y := 2; Swap(x, y); ShowMessage(IntToStr(x) + IntToStr(y)); end."
            << "21";
        QTest::newRow("value parameters do not")
            << "procedure Touch(a: Integer); begin a := 99; end;\nvar x: Integer; begin x := 1; Touch(x); ShowMessage(IntToStr(x)); end."
            << "1";
        // 10! = 3628800, through ten nested calls that each set Result.
        QTest::newRow("recursive function with Result")
            << "function Fact(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * Fact(n - 1); end;\n"
               "begin ShowMessage(IntToStr(Fact(10))); end."
            << "3628800";
        // Sign(0) takes neither branch and keeps 'zero'; exit('minus') sets the result and leaves
        // in one step.
        QTest::newRow("function name as its result and exit")
            << "function Sign(x: Integer): String; begin Sign := 'zero'; if x > 0 then begin Sign := 'plus'; exit; end; if x < 0 then exit('minus'); end;\n"
               "begin ShowMessage(Sign(3) + Sign(-1) + Sign(0)); end."
            << "plusminuszero";
        // A calls B before B is declared, with no forward declaration.
        QTest::newRow("procedure called before its declaration")
            << "procedure A; begin B; end;\nprocedure B; begin ShowMessage('b'); end;\nbegin A; end." << "b";
        // x starts at 0, so 1 div x raises, and E.Message carries the same "division by zero" text
        // as an uncaught error.
        QTest::newRow("try except catches a division by zero")
            << "var x: Integer; begin try x := 1 div x; except on E: Exception do ShowMessage('caught ' + E.Message); end; end."
            << "caught division by zero";
        QTest::newRow("try finally runs its part")
            << "begin try ShowMessage('body'); finally ShowMessage('finally'); end; end." << "body|finally";
        QTest::newRow("raise with a message")
            << "begin try raise 'stop here'; except on E: Exception do ShowMessage(E.Message); end; end." << "stop here";
        // Low and High give 1 and 3, and 1 + 4 + 9 = 14.
        QTest::newRow("arrays with bounds")
            << "var a: array[1..3] of Integer; i, s: Integer; begin for i := 1 to 3 do a[i] := i * i; for i := Low(a) to High(a) do s := s + a[i]; ShowMessage(IntToStr(s)); end."
            << "14";
        // m[1, 2] and m[1][2] name the same element, so the result is 7 + 3 = 10.
        QTest::newRow("two dimensional arrays")
            << "var m: array[0..1, 0..2] of Integer; begin m[1, 2] := 7; m[0][1] := 3; ShowMessage(IntToStr(m[1][2] + m[0, 1])); end."
            << "10";
        QTest::newRow("arrays are copied on assignment")
            << "var a, b: array[0..1] of Integer; begin a[0] := 1; b := a; b[0] := 2; ShowMessage(IntToStr(a[0]) + IntToStr(b[0])); end."
            << "12";
        // Operands and assigned values are read where they lie unless what
        // is evaluated after them could change them first.
        QTest::newRow("left operand keeps its value when the right one's call changes it")
            << "var x: Integer; s: String;\nfunction Bump: Integer; begin x := 10; Result := 1; end;\n"
               "function Tail: String; begin s := 'changed'; Result := 'b'; end;\n"
               "begin x := 1; s := 'a'; ShowMessage(IntToStr(x + Bump)); ShowMessage(s + Tail); ShowMessage(s); end."
            << "2|ab|changed";
        // i is read as 1 before Step sets it to 100, so Inc stores 1 + 1 = 2 over Step's write.
        QTest::newRow("Inc reads its variable before a call in its step changes it")
            << "var i: Integer;\nfunction Step: Integer; begin i := 100; Result := 1; end;\nbegin i := 1; Inc(i, Step); ShowMessage(IntToStr(i)); end."
            << "2";
        // After b := a, writes to either array stay in it: a[0] is y, b[0] keeps x, a[1] stays
        // empty and only b[1] gets z.
        QTest::newRow("an array assigned is a copy both ways")
            << "var a, b: array[0..1] of String; begin a[0] := 'x'; b := a; a[0] := 'y'; b[1] := 'z'; ShowMessage(a[0] + b[0] + '[' + a[1] + ']' + b[1]); end."
            << "yx[]z";
        // a[1, 1] becomes 2 while b keeps the copied 1, and b[0, 0] := 3 leaves a[0, 0] at 0,
        // giving "210".
        QTest::newRow("a two dimensional array assigned is a copy of every row")
            << "var a, b: array[0..1, 0..1] of Integer; begin a[1, 1] := 1; b := a; a[1, 1] := 2; b[0, 0] := 3; ShowMessage(IntToStr(a[1, 1]) + IntToStr(b[1, 1]) + IntToStr(a[0, 0])); end."
            << "210";
        QTest::newRow("an array passed by value is the callee's copy")
            << "var a: array[0..1] of Integer;\nprocedure Clear(c: array of Integer); begin c[0] := 0; end;\n"
               "begin a[0] := 7; Clear(a); ShowMessage(IntToStr(a[0])); end."
            << "7";
        // x is g itself: x := x + g makes g 2, g := 100 makes x 100, and x := x + g gives 200.
        QTest::newRow("var parameter bound to a global the callee also reads")
            << "var g: Integer;\nprocedure Twice(var x: Integer); begin x := x + g; g := 100; x := x + g; end;\n"
               "begin g := 1; Twice(g); ShowMessage(IntToStr(g)); end."
            << "200";
        // a[1] becomes 1 + 5 = 6 on the first call; the next calls read that 6, so a[2] = 8 and
        // a[3] = 9.
        QTest::newRow("var parameter bound to an array element")
            << "var a: array[1..3] of Integer; i: Integer;\nprocedure Put(var x: Integer; v: Integer); begin x := v + a[1]; end;\n"
               "begin a[1] := 5; for i := 1 to 3 do Put(a[i], i); ShowMessage(IntToStr(a[1]) + IntToStr(a[2]) + IntToStr(a[3])); end."
            << "689";
        // Each call computes t + Sum(n - 1) + t - n, which is n + Sum(n - 1) only if the inner
        // call leaves this call's t at n; the sum 1..10 is 55.
        QTest::newRow("recursion keeps each call's locals")
            << "function Sum(n: Integer): Integer; var t: Integer; begin t := n; if n > 0 then Result := t + Sum(n - 1) + t - n else Result := 0; end;\n"
               "begin ShowMessage(IntToStr(Sum(10))); end."
            << "55";
        QTest::newRow("dynamic array with SetLength")
            << "var a: array of String; begin SetLength(a, 2); a[1] := 'x'; ShowMessage(IntToStr(Length(a)) + a[1]); end." << "2x";
        // 'q' lies in 'a'..'z' and '5' does not.
        QTest::newRow("in on sets of characters")
            << "var c: String; begin c := 'q'; ShowMessage(IIF(c in ['a'..'z', '_'], 'letter', 'other') + IIF('5' in ['a'..'z'], 'letter', 'other')); end."
            << "letterother";
        QTest::newRow("boolean operators and not")
            << "begin ShowMessage(IIF((True and not False) or False, 'yes', 'no') + IIF(True xor True, 'yes', 'no')); end." << "yesno";
        // x is 0, so evaluating the right side would divide by zero; reaching 'safe' shows the
        // right side was skipped.
        QTest::newRow("and stops at a false left side")
            << "var x: Integer; begin if (x <> 0) and (10 div x > 1) then ShowMessage('big') else ShowMessage('safe'); end." << "safe";
        // With 6 = 110 and 3 = 011 in binary: xor is 101 = 5, and is 010 = 2, or is 111 = 7.
        QTest::newRow("bit operators on integers")
            << "begin ShowMessage(IntToStr(1 shl 4) + ' ' + IntToStr(256 shr 2) + ' ' + IntToStr(6 xor 3) + ' ' + IntToStr(6 and 3) + ' ' + IntToStr(6 or 3)); end."
            << "16 64 5 2 7";
        // Indexing starts at 1: s[2] := 'X' gives aXc, and s[3] is c.
        QTest::newRow("characters of a text by index")
            << "var s: String; begin s := 'abc'; s[2] := 'X'; ShowMessage(s + s[3]); end." << "aXcc";
        // Copy('Zemvora', 2, 3) is emv, v is at position 4, and QuotedStr of o'k doubles its quote
        // inside new outer quotes.
        QTest::newRow("string functions")
            << "begin ShowMessage(Copy('Zemvora', 2, 3) + IntToStr(Pos('v', 'Zemvora')) + UpperCase('ab') + LowerCase('CD') + Trim('  t  ') + QuotedStr('o''k')); end."
            << "emv4ABcdt'o''k'";
        QTest::newRow("number conversions")
            << "begin ShowMessage(IntToStr(StrToInt('42') + 1) + ' ' + FloatToStr(StrToFloat('2.5') * 2) + ' ' + IntToStr(StrToIntDef('x', -1))); end."
            << "43 5 -1";
        // Round(2.6) is 3, Trunc(2.6) is 2 and Frac(2.25) is 0.25, joined as "320.25".
        QTest::newRow("rounding") << "begin ShowMessage(IntToStr(Round(2.6)) + IntToStr(Trunc(2.6)) + FloatToStr(Frac(2.25))); end."
                                  << "320.25";
        QTest::newRow("FormatFloat") << "begin ShowMessage(FormatFloat('#,##0.00', 1234.5)); end." << "1,234.50";
        // 10 + 1 + 5 - 2 - 1 = 13.
        QTest::newRow("Inc and Dec with steps")
            << "var i: Integer; begin i := 10; Inc(i); Inc(i, 5); Dec(i, 2); Dec(i); ShowMessage(IntToStr(i)); end." << "13";
        // Inc on the largest 64-bit integer leaves it unchanged instead of wrapping; the Variant
        // goes 1 + 2 - 1 = 2 and the Double 1.5 + 1 = 2.5.
        QTest::newRow("Inc and Dec of variants, floats and the largest integer")
            << "var i: Integer; v: Variant; d: Double; begin i := 9223372036854775807; Inc(i); v := 1; Inc(v, 2); Dec(v);"
               " d := 1.5; Inc(d); ShowMessage(IntToStr(i) + ' ' + IntToStr(v) + ' ' + FloatToStr(d)); end."
            << "9223372036854775807 2 2.5";
        // Delete(s, 2, 3) removes bcd, leaving aef; Insert puts XY at position 2.
        QTest::newRow("string Insert and Delete")
            << "var s: String; begin s := 'abcdef'; Delete(s, 2, 3); Insert('XY', s, 2); ShowMessage(s); end." << "aXYef";
        // Setting Sorted reorders b, a to a, b and the later c is kept in order, so IndexOf('c')
        // is 2, counted from 0.
        QTest::newRow("string list in memory")
            << "var L: TStringList; begin L := TStringList.Create; L.Add('b'); L.Add('a'); L.Sorted := True; L.Add('c');\n"
               "ShowMessage(L.CommaText + ' ' + IntToStr(L.Count) + ' ' + L[0] + ' ' + IntToStr(L.IndexOf('c'))); L.Free; end."
            << "a,b,c 3 a 2";
        QTest::newRow("with names an object's members")
            << "var L: TStringList; begin L := TStringList.Create; with L do begin Add('x'); Add('y'); end; ShowMessage(IntToStr(L.Count)); end."
            << "2";
        // The colour names and a set of font styles all come out as plain integers that IntToStr
        // accepts.
        QTest::newRow("colour constants are Windows colour numbers")
            << "begin ShowMessage(IntToStr(clRed) + ' ' + IntToStr(clBlue) + ' ' + IntToStr([fsBold, fsUnderline])); end."
            << "255 16711680 5";
        QTest::newRow("letter case of names does not matter")
            << "VAR Total: integer; BEGIN total := 3; TOTAL := Total + 1; showmessage(inttostr(tOtAl)); END." << "4";
        // With no main block, parsing and running succeed and nothing is shown, so runScript
        // returns an empty string.
        QTest::newRow("main block is optional") << "procedure P; begin end;" << "";
        // The value passed as '''Hello''', the text 'Hello' with its quotes, comes back from Get
        // as Hello; the number 3 comes back as 3.
        QTest::newRow("Set and Get of a variable")
            << "begin Set('Greeting', '''Hello'''); Set('Count', 3); ShowMessage(Get('Greeting') + IntToStr(Get('Count'))); end."
            << "Hello3";
    }

    void results()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        // The whole joined message string must match, so an extra or missing ShowMessage fails the
        // row.
        QCOMPARE(runScript(script), expected);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected"); // parts of the error

        QTest::newRow("missing semicolon gives its line and column")
            << "begin\n  ShowMessage('a')\n  ShowMessage('b');\nend." << QStringList{"line 3, column 3", "';' expected"};
        QTest::newRow("string not closed") << "begin\nShowMessage('abc);\nend." << QStringList{"line 2", "string not closed"};
        QTest::newRow("comment not closed") << "begin { forever\nend." << QStringList{"line 1", "comment { not closed"};
        // Column 3 is where x starts after two spaces of indent.
        QTest::newRow("undeclared identifier") << "begin\n  x := 1;\nend." << QStringList{"line 2, column 3", "undeclared identifier x"};
        QTest::newRow("undeclared procedure") << "begin DoIt(1); end." << QStringList{"undeclared procedure or function DoIt"};
        QTest::newRow("wrong argument count") << "procedure P(a: Integer); begin end;\nbegin P(1, 2); end." << QStringList{"P takes 1 arguments, not 2"};
        QTest::newRow("declared twice") << "var a: Integer; a: String;\nbegin end." << QStringList{"a is declared twice"};
        QTest::newRow("text after the end") << "begin end. begin" << QStringList{"after the end of the script"};
        // Five hundred nested parentheses exceed the parser's nesting limit and give a parse
        // error.
        QTest::newRow("expressions nested too deeply")
            << "begin ShowMessage(" + QString(500, QLatin1Char('(')) + "1" + QString(500, QLatin1Char(')')) + "); end."
            << QStringList{"nested too deeply"};
        // z starts at 0; the message names the procedure and its line within the script.
        QTest::newRow("division by zero names the procedure and line")
            << "procedure Compute;\nvar z: Integer;\nbegin\n  z := 10 div z;\nend;\nbegin Compute; end."
            << QStringList{"procedure Compute, line 4", "division by zero"};
        // Float division by zero fails too, and code outside any procedure is reported as the main
        // block.
        QTest::newRow("float division by zero too")
            << "var x: Double; begin x := 1 / x; end." << QStringList{"main block, line 1", "division by zero"};
        // The empty statement after do makes the loop do nothing forever.
        QTest::newRow("endless while loop is stopped")
            << "procedure Spin; begin while True do ; end;\nbegin Spin; end." << QStringList{"procedure Spin", "runs too long"};
        QTest::newRow("endless repeat loop is stopped") << "begin repeat until False; end." << QStringList{"runs too long"};
        // The step limit is not an exception that except can catch: 'caught' is never shown and
        // the result is still an error.
        QTest::newRow("try cannot swallow the step limit")
            << "begin try while True do ; except ShowMessage('caught'); end; end." << QStringList{"runs too long"};
        // Work is counted by its cost: a loop around a call or over a long
        // text spends its budget long before its statement count would.
        QTest::newRow("calls cost more than assignments")
            << "var i: Integer; s: String; begin for i := 1 to 200000 do s := FormatFloat('0.00', i); end."
            << QStringList{"main block", "runs too long"};
        // 400 searches through a million characters spend the budget, though the statement count
        // is small.
        QTest::newRow("reading a long text costs by its length")
            << "var i, n: Integer; s: String; begin s := StringOfChar('a', 1000000); for i := 1 to 400 do n := Pos('b', s); end."
            << QStringList{"runs too long"};
        QTest::newRow("too few arguments for a function of the texts")
            << "var t: String; begin if False then t := 'x' else t := FormatFloat(1 / 3); end."
            << QStringList{"main block, line 1", "FORMATFLOAT takes 2 argument(s), not 1"};
        QTest::newRow("too many arguments for a function of the texts")
            << "begin ShowMessage(Trim('a', 'b')); end." << QStringList{"TRIM takes 1 argument(s), not 2"};
        // Each call of R nests one level deeper until the depth limit stops it, naming the
        // procedure.
        QTest::newRow("endless recursion is stopped")
            << "procedure R; begin R; end;\nbegin R; end." << QStringList{"procedure R", "nested deeper than"};
        // The text doubles on each pass, reaching 2^n characters after n passes, so the length
        // limit stops it.
        QTest::newRow("doubling a text is stopped")
            << "var s: String; begin s := 'x'; while True do s := s + s; end." << QStringList{"longer than scripts may make"};
        QTest::newRow("array index out of bounds")
            << "var a: array[1..3] of Integer; begin a[4] := 1; end." << QStringList{"index 4 out of the bounds"};
        // The index call runs first and shrinks a to one item, so index 5 is checked against the
        // new length and refused.
        QTest::newRow("an index whose call shrinks the array")
            << "var a: array of Integer;\nfunction Shrink: Integer; begin SetLength(a, 1); Result := 5; end;\n"
               "begin SetLength(a, 10); ShowMessage(IntToStr(a[Shrink])); end."
            << QStringList{"index 5 out of the bounds of a"};
        QTest::newRow("resizing an array whose item is passed as a var parameter")
            << "var a: array of Integer;\nprocedure Grow(var x: Integer); begin SetLength(a, 100000); x := 5; end;\n"
               "begin SetLength(a, 1); Grow(a[0]); end."
            << QStringList{"procedure Grow, line 2", "SetLength"};
        // Each pass stores a copy of a inside a[0], one level deeper each time, so the limit of 64
        // is reached long before 1000 passes.
        QTest::newRow("arrays stored in arrays without end")
            << "var a, b: array of Variant; i: Integer; begin SetLength(a, 1); for i := 1 to 1000 do begin b := a; a[0] := b; end; end."
            << QStringList{"main block, line 1", "arrays nested deeper than 64"};
        // An array of 100000000 items is refused at its declaration, before the main block runs.
        QTest::newRow("huge array refused") << "var a: array[1..100000000] of Integer; begin end." << QStringList{"out of range"};
        QTest::newRow("text that is no number")
            << "var i: Integer; begin i := StrToInt('abc'); end." << QStringList{"'abc' is not a valid integer"};
        // These names exist in the language but are refused with "is not available", not reported
        // as undeclared.
        QTest::newRow("saving a string list to a file is refused")
            << "var L: TStringList; begin L := TStringList.Create; L.Add('x'); L.SaveToFile('/tmp/zemv-script-x.txt'); end."
            << QStringList{"SaveToFile is not available", "no files"};
        QTest::newRow("loading from a file is refused")
            << "var L: TStringList; begin L := TStringList.Create; L.LoadFromFile('/etc/passwd'); end." << QStringList{"LoadFromFile is not available"};
        QTest::newRow("file procedures are refused") << "begin AssignFile('x', 'y'); end." << QStringList{"AssignFile is not available"};
        QTest::newRow("programs are refused") << "begin Exec('rm -rf /'); end." << QStringList{"Exec is not available"};
        QTest::newRow("environment is refused")
            << "begin ShowMessage(GetEnvironmentVariable('HOME')); end." << QStringList{"GetEnvironmentVariable is not available"};
        QTest::newRow("automation objects are refused")
            << "var o: Variant; begin o := CreateOleObject('Word.Application'); end." << QStringList{"CreateOleObject is not available"};
        QTest::newRow("file streams do not exist")
            << "var f: TObject; begin f := TFileStream.Create('x', 0); end." << QStringList{"TFileStream is not available"};
        QTest::newRow("unknown method of a string list")
            << "var L: TStringList; begin L := TStringList.Create; L.Explode(1); end." << QStringList{"unknown method Explode"};
        // A type section is refused with its own message rather than parsed.
        QTest::newRow("type declarations are refused") << "type T = Integer;\nbegin end." << QStringList{"type declarations"};
    }

    void errors()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        const QString result = runScript(script);
        // Each row must fail, with the "error: " prefix that runScript adds, and contain every
        // expected part.
        QVERIFY2(result.startsWith(QLatin1String("error: ")), qPrintable(result));
        for (const QString &part : expected)
            QVERIFY2(result.contains(part), qPrintable(result));
        // No row, including the refused SaveToFile one, may have created this file.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/zemv-script-x.txt")));
    }
};

ZEMV_TEST_MAIN(TestScriptLanguage)
#include "tst_scriptlanguage.moc"
