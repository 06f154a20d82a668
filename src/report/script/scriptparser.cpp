/*
 * Turns a Pascal-like layout script into a ScriptProgram by recursive descent: the optional
 * program header, declarations (uses, var, const, procedures and functions), then an optional main
 * begin...end block. Tokens come from m_lexer one at a time through advance(), and every error
 * goes through failAt, which records m_error and throws ParseAbort; only parse() catches it and
 * turns it into a Failure carrying line and column. m_proc and m_localNames describe the procedure
 * being parsed and are cleared around each one. Expressions queued in m_pending are resolved only
 * after the whole script is read, and markQuiet then flags the expressions whose evaluation cannot
 * change a variable.
 */
#include "scriptparser_p.h"

#include "scriptbuiltins_p.h"
#include "scriptlimits_p.h"

namespace Zemv {

namespace {

// Reserved words, all upper case because they are compared with the token's upper-cased text.
// atKeyword uses them to refuse them as identifiers and to end var and const sections. EXIT,
// BREAK, CONTINUE, RAISE and ON are not listed and are recognised by name where they are allowed.
const char *const keywords[] = {"AND", "ARRAY", "BEGIN", "CASE", "CONST", "DIV", "DO", "DOWNTO", "ELSE", "END",
                                "EXCEPT", "FINALLY", "FOR", "FUNCTION", "IF", "IN", "MOD", "NOT", "OF", "OR",
                                "PROCEDURE", "PROGRAM", "RECORD", "REPEAT", "SHL", "SHR", "THEN", "TO", "TRY",
                                "TYPE", "UNTIL", "USES", "VAR", "WHILE", "WITH", "XOR"};

// Thrown by fail(); caught by parse() only.
struct ParseAbort {};

// Marks the expressions whose evaluation cannot change a variable (see
// ScriptExpr::quiet); true when e is one. Runs once names are resolved: a
// name may have turned out to be a call.
bool markQuiet(ScriptExpr *e)
{
    // An absent optional child counts as quiet, so it never makes its parent non-quiet.
    if (!e)
        return true;
    bool quiet = true;
    // The recursive call comes before `&& quiet` so that every child is visited and marked even
    // after an earlier one proved not quiet; with the operands swapped, short-circuiting would
    // skip the rest.
    for (const auto &a : e->args)
        quiet = markQuiet(a.get()) && quiet;
    switch (e->kind) {
    // Reading a constant, a variable or a layout reference has no side effect.
    case ScriptExpr::Const:
    case ScriptExpr::Local:
    case ScriptExpr::Global:
    case ScriptExpr::LayoutRef: break;
    // A name inside `with` may be a property, and reading some (Engine's
    // NewPage) prints, which runs other handlers.
    case ScriptExpr::Name: quiet = quiet && !e->inWith; break;
    // Operators, set literals and indexing are quiet only when all their operands are, which the
    // loop above has already settled.
    case ScriptExpr::Unary:
    case ScriptExpr::Binary:
    case ScriptExpr::SetLit:
    case ScriptExpr::Index: break;
    // A member access may run a property getter and a call may run any code, so neither is ever
    // quiet.
    case ScriptExpr::Member:
    case ScriptExpr::Call: quiet = false; break;
    }
    e->quiet = quiet;
    return quiet;
}

// Statements carry no flag of their own; this only reaches every expression beneath them.
void markQuiet(ScriptStmt *s)
{
    if (!s)
        return;
    markQuiet(s->target.get());
    markQuiet(s->value.get());
    markQuiet(s->limit.get());
    for (const ScriptStmtPtr &b : s->body)
        markQuiet(b.get());
    for (const ScriptStmtPtr &h : s->handler)
        markQuiet(h.get());
    // Case labels come in pairs of low and high, where the high is null for a single value;
    // markQuiet accepts the nulls.
    for (ScriptCaseBranch &b : s->branches) {
        for (const auto &l : b.labels)
            markQuiet(l.get());
        markQuiet(b.body.get());
    }
    for (const auto &o : s->objects)
        markQuiet(o.get());
}

// Covers the initial values of globals and of each procedure's locals as well as all the bodies,
// since initialisers are expressions too.
void markQuiet(ScriptProgram &program)
{
    for (const ScriptVariable &v : program.globals)
        markQuiet(v.initial.get());
    for (const auto &p : program.procedures) {
        for (const ScriptVariable &v : p->locals)
            markQuiet(v.initial.get());
        markQuiet(p->body.get());
    }
    markQuiet(program.main.get());
}

} // namespace

// isLayoutName answers whether an upper-cased name is a layout component; it may be empty, and
// resolvePending checks it before calling.
ScriptParser::ScriptParser(const QString &source, std::function<bool(const QString &)> isLayoutName)
    : m_lexer(source), m_isLayoutName(std::move(isLayoutName))
{
}

// Never returns, because it always throws. Callers such as constantInteger and statement rely on
// this and have no return after it.
void ScriptParser::failAt(int line, int column, const QString &message)
{
    m_error = {message, line, column};
    throw ParseAbort{};
}

// Reports at the current token, which is usually the one that did not fit.
void ScriptParser::fail(const QString &message) { failAt(m_tok.line, m_tok.column, message); }

void ScriptParser::advance()
{
    // A lexer error token becomes a parse error at that token's position, so no other method ever
    // sees an Error token.
    m_tok = m_lexer.next();
    if (m_tok.type == ScriptToken::Error)
        fail(m_tok.text);
}

// k must be given in upper case; comparing against m_tok.upper makes keywords case-insensitive, so
// `Begin` and `begin` both match "BEGIN".
bool ScriptParser::isWord(const char *k) const { return m_tok.type == ScriptToken::Ident && m_tok.upper == QLatin1String(k); }
bool ScriptParser::isSymbol(const char *s) const { return m_tok.type == ScriptToken::Symbol && m_tok.text == QLatin1String(s); }

// Consumes the token only on a match, so a caller can try several alternatives in turn.
bool ScriptParser::acceptWord(const char *k)
{
    if (!isWord(k))
        return false;
    advance();
    return true;
}

bool ScriptParser::acceptSymbol(const char *s)
{
    if (!isSymbol(s))
        return false;
    advance();
    return true;
}

// Shortens tokens for messages: strings to 20 characters, names and symbols to 40; numbers are
// printed as values.
QString ScriptParser::describe(const ScriptToken &t)
{
    switch (t.type) {
    case ScriptToken::End: return QStringLiteral("end of script");
    case ScriptToken::String: return QStringLiteral("'%1'").arg(t.text.left(20));
    case ScriptToken::Integer: return QString::number(t.integer);
    case ScriptToken::Float: return QString::number(t.real);
    default: return QStringLiteral("'%1'").arg(t.text.left(40));
    }
}

void ScriptParser::expectWord(const char *k)
{
    // The keyword is shown in lower case, e.g. "'then' expected but 'x' found".
    if (!acceptWord(k))
        fail(QStringLiteral("'%1' expected but %2 found").arg(QString::fromLatin1(k).toLower(), describe(m_tok)));
}

void ScriptParser::expectSymbol(const char *s)
{
    if (!acceptSymbol(s))
        fail(QStringLiteral("'%1' expected but %2 found").arg(QLatin1String(s), describe(m_tok)));
}

bool ScriptParser::atKeyword() const
{
    if (m_tok.type != ScriptToken::Ident)
        return false;
    for (const char *k : keywords)
        if (m_tok.upper == QLatin1String(k))
            return true;
    return false;
}

// Returns the name as written; callers upper-case it themselves for lookups.
QString ScriptParser::expectIdentifier()
{
    if (m_tok.type != ScriptToken::Ident || atKeyword())
        fail(QStringLiteral("identifier expected but %1 found").arg(describe(m_tok)));
    const QString name = m_tok.text;
    advance();
    return name;
}

// Takes the current token's position, so it must be called before the expression's first token is
// consumed for the position to point at its start.
std::unique_ptr<ScriptExpr> ScriptParser::node(ScriptExpr::Kind kind) const
{
    auto e = std::make_unique<ScriptExpr>();
    e->kind = kind;
    e->line = m_tok.line;
    e->column = m_tok.column;
    return e;
}

// Each call starts a fresh program. The main block is optional, so a script of declarations only
// yields a program whose main is null.
Result<std::shared_ptr<ScriptProgram>> ScriptParser::parse()
{
    m_program = std::make_shared<ScriptProgram>();
    try {
        advance();
        if (acceptWord("PROGRAM")) {
            expectIdentifier();
            expectSymbol(";");
        }
        declarations(true);
        if (isWord("BEGIN")) {
            m_program->main = compound();
            // The final end may be followed by '.', by ';' or by nothing.
            if (!acceptSymbol("."))
                acceptSymbol(";");
        }
        // Anything left after the main block or the declarations is an error, e.g. a second main
        // block.
        if (m_tok.type != ScriptToken::End)
            fail(QStringLiteral("%1 after the end of the script").arg(describe(m_tok)));
        // Resolution waits until here so that procedures declared further down are known;
        // markQuiet must follow it because resolution may turn a name into a call.
        resolvePending();
        markQuiet(*m_program);
    } catch (const ParseAbort &) {
        return Failure(QStringLiteral("line %1, column %2: %3").arg(m_error.line).arg(m_error.column).arg(m_error.message));
    } catch (const ScriptFault &f) {
        m_error = {f.message, m_tok.line, m_tok.column};
        return Failure(QStringLiteral("line %1, column %2: %3").arg(m_error.line).arg(m_error.column).arg(m_error.message));
    }
    return m_program;
}

// Sections may come in any order and repeat. Procedures and functions are accepted only when
// global is true.
void ScriptParser::declarations(bool global)
{
    for (;;) {
        if (acceptWord("USES")) {
            // Units name libraries of the designer's own; scripts get the
            // built-ins whatever they list.
            do
                expectIdentifier();
            while (acceptSymbol(","));
            expectSymbol(";");
        } else if (isWord("VAR")) {
            varSection(global);
        } else if (isWord("CONST")) {
            constSection(global);
        } else if (isWord("TYPE")) {
            typeSection();
        } else if (global && (isWord("PROCEDURE") || isWord("FUNCTION"))) {
            const bool function = isWord("FUNCTION");
            advance();
            procedure(function);
        } else {
            return;
        }
    }
}

int ScriptParser::declare(const QString &name, const ScriptType &t, std::unique_ptr<ScriptExpr> initial, bool global)
{
    // Names are case-insensitive: the upper-cased key is what detects duplicates.
    const QString key = name.toUpper();
    ScriptVariable v{name, -1, t, std::move(initial)};
    // A global's slot is its index in globals, so the first global is 0, the next 1, and so on.
    if (global) {
        if (m_globalNames.contains(key))
            fail(QStringLiteral("%1 is declared twice").arg(name));
        const int slot = int(m_program->globals.size());
        v.slot = slot;
        m_program->globals.push_back(std::move(v));
        m_globalNames.insert(key, slot);
        return slot;
    }
    // Local slots share one counter with parameters and a function's result: in `function F(a, b):
    // Integer; var x` the slots are a=0, b=1, Result=2, x=3. Only other locals are checked here,
    // so a local may reuse a global's name.
    if (m_localNames.contains(key))
        fail(QStringLiteral("%1 is declared twice").arg(name));
    const int slot = m_proc->slotCount++;
    v.slot = slot;
    m_proc->locals.push_back(std::move(v));
    m_localNames.insert(key, slot);
    return slot;
}

void ScriptParser::varSection(bool global)
{
    expectWord("VAR");
    // Runs until the next token is a keyword or not a name, which ends the section without a
    // marker.
    while (m_tok.type == ScriptToken::Ident && !atKeyword()) {
        QStringList names{expectIdentifier()};
        while (acceptSymbol(","))
            names.append(expectIdentifier());
        expectSymbol(":");
        const ScriptType t = type();
        std::unique_ptr<ScriptExpr> initial;
        if (acceptSymbol("="))
            initial = expression();
        expectSymbol(";");
        for (const QString &n : names) {
            std::unique_ptr<ScriptExpr> init;
            // An initial value goes to the last name only: in `var a, b: Integer = 5;` b starts at
            // 5 and a gets none.
            if (initial && n == names.last())
                init = std::move(initial);
            declare(n, t, std::move(init), global);
        }
    }
}

void ScriptParser::constSection(bool global)
{
    expectWord("CONST");
    while (m_tok.type == ScriptToken::Ident && !atKeyword()) {
        const QString name = expectIdentifier();
        ScriptType t;
        if (acceptSymbol(":"))
            t = type();
        expectSymbol("=");
        auto value = expression();
        expectSymbol(";");
        // Only a plain literal is recorded in m_constants; `-1` parses as a Unary and is not.
        // Every constant is also declared as a variable with its value as initialiser.
        if (value->kind == ScriptExpr::Const)
            m_constants.insert(name.toUpper(), value->constant.v);
        declare(name, t, std::move(value), global);
    }
}

// Always fails, so any TYPE section stops the parse.
void ScriptParser::typeSection()
{
    // Type declarations (records, enumerations, aliases) are beyond the
    // layouts' scripts: refused with a clear message rather than misread.
    fail(QStringLiteral("type declarations are not supported in layout scripts"));
}

qint64 ScriptParser::constantInteger(const std::unique_ptr<ScriptExpr> &e)
{
    // Accepts an integer literal or a negated one, so `-5..5` works, but any other expression,
    // even one that is constant, fails.
    if (e->kind == ScriptExpr::Const && e->constant.v.type == Value::Int)
        return e->constant.v.i;
    if (e->kind == ScriptExpr::Unary && e->op == ScriptExpr::Neg && e->args[0]->kind == ScriptExpr::Const
        && e->args[0]->constant.v.type == Value::Int)
        return -e->args[0]->constant.v.i;
    failAt(e->line, e->column, QStringLiteral("constant integer expected"));
}

ScriptType ScriptParser::type()
{
    ScriptType t;
    if (acceptWord("ARRAY")) {
        t.base = ScriptType::Array;
        std::vector<std::pair<qint64, qint64>> dims;
        // With brackets the array is static; each dimension is checked on its own first.
        if (acceptSymbol("[")) {
            do {
                const qint64 low = constantInteger(simpleExpression());
                expectSymbol("..");
                const qint64 high = constantInteger(simpleExpression());
                // Holds high - low + 1 items; both reversed bounds and counts beyond
                // ScriptLimits::MaxArrayItems are refused.
                if (high < low || high - low >= ScriptLimits::MaxArrayItems)
                    fail(QStringLiteral("array bounds %1..%2 out of range").arg(low).arg(high));
                dims.emplace_back(low, high);
            } while (acceptSymbol(","));
            expectSymbol("]");
        } else {
            // `array of T` is dynamic and has no bounds.
            t.dynamic = true;
        }
        expectWord("OF");
        ScriptType element = type();
        if (dims.empty()) {
            t.element = std::make_shared<ScriptType>(element);
            return t;
        }
        // array[a..b, c..d] of T is array[a..b] of array[c..d] of T.
        qint64 total = 1;
        // Builds from the last dimension outward while multiplying the running item count. For
        // `array[1..3, 0..4] of Integer` the first pass gives total 5 and [0..4] of Integer, the
        // second total 15 and [1..3] of that, checking each product against the limit.
        for (size_t i = dims.size(); i-- > 0;) {
            total *= dims[i].second - dims[i].first + 1;
            if (total > ScriptLimits::MaxArrayItems)
                fail(QStringLiteral("array of more than %1 items").arg(ScriptLimits::MaxArrayItems));
            ScriptType d;
            d.base = ScriptType::Array;
            d.low = dims[i].first;
            d.high = dims[i].second;
            d.element = std::make_shared<ScriptType>(element);
            element = d;
        }
        return element;
    }
    // Names not listed below, including unknown ones, become Object types without any check.
    const QString name = expectIdentifier().toUpper();
    static const QStringList ints = {"INTEGER", "LONGINT", "CARDINAL", "WORD", "BYTE", "SMALLINT", "INT64", "SHORTINT", "LONGWORD"};
    static const QStringList floats = {"DOUBLE", "EXTENDED", "REAL", "SINGLE", "CURRENCY"};
    static const QStringList strings = {"STRING", "ANSISTRING", "WIDESTRING", "CHAR", "WIDECHAR", "ANSICHAR", "SHORTSTRING", "UNICODESTRING"};
    if (ints.contains(name))
        t.base = ScriptType::Integer;
    else if (floats.contains(name))
        t.base = ScriptType::Float;
    else if (strings.contains(name))
        t.base = ScriptType::String;
    else if (name == QLatin1String("BOOLEAN"))
        t.base = ScriptType::Boolean;
    else if (name == QLatin1String("TDATETIME") || name == QLatin1String("TDATE") || name == QLatin1String("TTIME"))
        t.base = ScriptType::DateTime;
    else if (name == QLatin1String("VARIANT") || name == QLatin1String("OLEVARIANT"))
        t.base = ScriptType::Variant;
    else
        t.base = ScriptType::Object; // TStringList, TfrxMemoView, TObject, ...
    if (t.base == ScriptType::String && acceptSymbol("[")) {
        // The length is parsed as an expression and dropped.
        simpleExpression(); // string[20]: the length is not enforced
        expectSymbol("]");
    }
    return t;
}

void ScriptParser::procedure(bool function)
{
    auto proc = std::make_unique<ScriptProcedure>();
    // The line is taken before the name is consumed, so it points at the procedure's name.
    proc->line = m_tok.line;
    proc->name = expectIdentifier();
    proc->upper = proc->name.toUpper();
    proc->function = function;
    // A procedure may not share its name with another procedure or with a global declared before
    // it.
    if (m_program->procedureIndex.contains(proc->upper) || m_globalNames.contains(proc->upper))
        fail(QStringLiteral("%1 is declared twice").arg(proc->name));
    // From here on declare and statement work in this procedure's scope; the local names of the
    // previous one were cleared when it ended.
    m_proc = proc.get();
    m_localNames.clear();
    if (acceptSymbol("(")) {
        if (!isSymbol(")")) {
            do {
                // Only VAR makes a parameter by reference; CONST and OUT are accepted and treated
                // like plain parameters.
                bool byReference = false;
                if (acceptWord("VAR"))
                    byReference = true;
                else if (!acceptWord("CONST"))
                    acceptWord("OUT");
                QStringList names{expectIdentifier()};
                while (acceptSymbol(","))
                    names.append(expectIdentifier());
                ScriptType t;
                if (acceptSymbol(":"))
                    t = type();
                if (acceptSymbol("="))
                    fail(QStringLiteral("default parameter values are not supported"));
                // Each parameter takes the next slot in written order, before any local, so slot
                // numbers match the argument positions.
                for (const QString &n : names) {
                    const QString key = n.toUpper();
                    if (m_localNames.contains(key))
                        fail(QStringLiteral("%1 is declared twice").arg(n));
                    proc->parameters.push_back({n, byReference, t});
                    m_localNames.insert(key, proc->slotCount++);
                }
            } while (acceptSymbol(";"));
        }
        expectSymbol(")");
    }
    if (function) {
        expectSymbol(":");
        proc->resultType = type();
    }
    expectSymbol(";");
    // Registered before its body, so that it may call itself.
    m_program->procedures.push_back(std::move(proc));
    m_program->procedureIndex.insert(m_proc->upper, int(m_program->procedures.size() - 1));
    if (acceptWord("FORWARD")) {
        expectSymbol(";");
        // Always fails, even after reading the ';'.
        fail(QStringLiteral("forward declarations are not needed: procedures may be called before they are declared"));
    }
    if (function) {
        // The result slot comes right after the parameters and is reachable under the name Result.
        m_proc->resultSlot = m_proc->slotCount++;
        m_localNames.insert(QStringLiteral("RESULT"), m_proc->resultSlot);
    }
    // A procedure's var and const sections may repeat and mix; procedures cannot be nested.
    while (isWord("VAR") || isWord("CONST")) {
        if (isWord("VAR"))
            varSection(false);
        else
            constSection(false);
    }
    if (!isWord("BEGIN"))
        fail(QStringLiteral("'begin' expected but %1 found").arg(describe(m_tok)));
    m_proc->body = compound();
    // A procedure's end must be followed by ';'.
    expectSymbol(";");
    // Clearing both puts declare and statement back in global scope for later declarations and the
    // main block.
    m_proc = nullptr;
    m_localNames.clear();
}

ScriptStmtPtr ScriptParser::statementHere(ScriptStmt::Kind kind) const
{
    auto s = std::make_unique<ScriptStmt>();
    s->kind = kind;
    s->line = m_tok.line;
    s->column = m_tok.column;
    return s;
}

ScriptStmtPtr ScriptParser::compound()
{
    auto s = statementHere(ScriptStmt::Compound);
    expectWord("BEGIN");
    statementList(s->body, "END");
    expectWord("END");
    return s;
}

// Statements are separated by ';'. A trailing ';' before the end word is allowed because the loop
// checks for the end word first. end2 lets a try body stop at either EXCEPT or FINALLY; the end
// word itself is left for the caller.
void ScriptParser::statementList(std::vector<ScriptStmtPtr> &out, const char *end1, const char *end2)
{
    for (;;) {
        if (isWord(end1) || (end2 && isWord(end2)))
            return;
        if (m_tok.type == ScriptToken::End)
            fail(QStringLiteral("'%1' expected but end of script found").arg(QString::fromLatin1(end1).toLower()));
        out.push_back(statement());
        if (isWord(end1) || (end2 && isWord(end2)))
            return;
        if (!acceptSymbol(";"))
            fail(QStringLiteral("';' expected but %1 found").arg(describe(m_tok)));
    }
}

ScriptStmtPtr ScriptParser::statement()
{
    // The depth guard bounds recursion through nested statements; Leave's destructor lowers the
    // depth on every exit, including when fail throws further down.
    if (++m_depth > ScriptLimits::MaxParseDepth)
        fail(QStringLiteral("statements nested too deeply"));
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{m_depth};

    auto s = statementHere(ScriptStmt::Empty);
    // An empty statement consumes nothing, which is what lets `begin end`, `;;` and `then else`
    // parse.
    if (isSymbol(";") || isWord("END") || isWord("UNTIL") || isWord("EXCEPT") || isWord("FINALLY") || isWord("ELSE"))
        return s; // empty statement
    if (isWord("BEGIN"))
        return compound();
    if (isWord("IF"))
        return ifStatement();
    if (isWord("CASE"))
        return caseStatement();
    if (isWord("FOR"))
        return forStatement();
    if (isWord("TRY"))
        return tryStatement();
    if (isWord("WITH"))
        return withStatement();
    if (acceptWord("WHILE")) {
        s->kind = ScriptStmt::While;
        s->value = expression();
        expectWord("DO");
        // The loop body is a single statement kept as body[0].
        s->body.push_back(statement());
        return s;
    }
    if (acceptWord("REPEAT")) {
        s->kind = ScriptStmt::Repeat;
        // Unlike while, repeat holds a statement list, ended by UNTIL and its condition.
        statementList(s->body, "UNTIL");
        expectWord("UNTIL");
        s->value = expression();
        return s;
    }
    if (m_tok.type == ScriptToken::Ident && !atKeyword()) {
        // These words are matched by name before designator(), so they cannot start an assignment
        // or a call.
        if (m_tok.upper == QLatin1String("EXIT")) {
            advance();
            s->kind = ScriptStmt::Exit;
            if (acceptSymbol("(")) {
                // `Exit(value)` is allowed only in a function; a bare Exit is allowed everywhere.
                if (!m_proc || !m_proc->function)
                    fail(QStringLiteral("exit with a value outside a function"));
                s->value = expression();
                expectSymbol(")");
            }
            return s;
        }
        if (m_tok.upper == QLatin1String("BREAK") || m_tok.upper == QLatin1String("CONTINUE")) {
            s->kind = m_tok.upper == QLatin1String("BREAK") ? ScriptStmt::Break : ScriptStmt::Continue;
            advance();
            return s;
        }
        if (m_tok.upper == QLatin1String("RAISE")) {
            advance();
            s->kind = ScriptStmt::Raise;
            // RAISE with no expression is accepted when the next token ends the statement.
            if (!isSymbol(";") && !isWord("END") && !isWord("ELSE") && !isWord("EXCEPT") && !isWord("FINALLY")
                && !isWord("UNTIL"))
                s->value = expression();
            return s;
        }
        auto target = designator();
        if (acceptSymbol(":=")) {
            // Constants, operator results, layout references and calls to procedures cannot be
            // stored; a call with a method, and a name still pending, are let through.
            if (target->kind == ScriptExpr::Const || target->kind == ScriptExpr::Unary || target->kind == ScriptExpr::Binary
                || target->kind == ScriptExpr::LayoutRef || (target->kind == ScriptExpr::Call && !target->method))
                failAt(target->line, target->column, QStringLiteral("left side cannot be assigned to"));
            s->kind = ScriptStmt::Assign;
            s->target = std::move(target);
            s->value = expression();
            return s;
        }
        // Any other designator becomes a call statement, with the expression kept in value.
        s->kind = ScriptStmt::Call;
        s->value = std::move(target);
        return s;
    }
    fail(QStringLiteral("statement expected but %1 found").arg(describe(m_tok)));
}

ScriptStmtPtr ScriptParser::ifStatement()
{
    auto s = statementHere(ScriptStmt::If);
    expectWord("IF");
    s->value = expression();
    expectWord("THEN");
    // The then branch is body[0], and an else, when present, body[1]. A dangling else binds to the
    // innermost if, because the nested statement() takes it first.
    s->body.push_back(statement());
    if (acceptWord("ELSE"))
        s->body.push_back(statement());
    return s;
}

ScriptStmtPtr ScriptParser::caseStatement()
{
    auto s = statementHere(ScriptStmt::Case);
    expectWord("CASE");
    s->value = expression();
    expectWord("OF");
    while (!isWord("ELSE") && !isWord("END")) {
        ScriptCaseBranch b;
        do {
            // Each label adds two entries, low and high-or-null: `1, 3..5:` stores 1, null, 3, 5.
            b.labels.push_back(expression());
            if (acceptSymbol(".."))
                b.labels.push_back(expression());
            else
                b.labels.push_back(nullptr);
        } while (acceptSymbol(","));
        expectSymbol(":");
        b.body = statement();
        s->branches.push_back(std::move(b));
        // A branch without a following ';' ends the branch list, so the next token must be ELSE or
        // END.
        if (!acceptSymbol(";"))
            break;
    }
    if (acceptWord("ELSE"))
        statementList(s->handler, "END");
    expectWord("END");
    return s;
}

ScriptStmtPtr ScriptParser::forStatement()
{
    auto s = statementHere(ScriptStmt::For);
    expectWord("FOR");
    // The token is kept for its text and position, since expectIdentifier moves past it.
    const ScriptToken var = m_tok;
    expectIdentifier();
    s->target = name(var);
    // The loop variable must resolve right away to a declared local or global; layout names and
    // names left pending are refused.
    if (s->target->kind != ScriptExpr::Local && s->target->kind != ScriptExpr::Global)
        failAt(var.line, var.column, QStringLiteral("for needs a declared variable, not %1").arg(var.text));
    expectSymbol(":=");
    s->value = expression();
    if (acceptWord("DOWNTO"))
        s->downto = true;
    else
        expectWord("TO");
    s->limit = expression();
    expectWord("DO");
    s->body.push_back(statement());
    return s;
}

ScriptStmtPtr ScriptParser::tryStatement()
{
    auto s = statementHere(ScriptStmt::Empty);
    expectWord("TRY");
    statementList(s->body, "EXCEPT", "FINALLY");
    if (acceptWord("FINALLY")) {
        s->kind = ScriptStmt::TryFinally;
        statementList(s->handler, "END");
    } else {
        expectWord("EXCEPT");
        s->kind = ScriptStmt::TryExcept;
        // Only one `on Name: Class do` handler is read; the class name is skipped. A missing
        // exception variable is declared here, in the procedure when inside one, otherwise
        // globally.
        if (m_tok.type == ScriptToken::Ident && m_tok.upper == QLatin1String("ON")) {
            advance();
            const QString var = expectIdentifier();
            expectSymbol(":");
            expectIdentifier(); // the exception class: every error is one Exception here
            expectWord("DO");
            const QString key = var.toUpper();
            const bool global = !m_proc;
            int slot = global ? m_globalNames.value(key, -1) : m_localNames.value(key, -1);
            if (slot < 0)
                slot = declare(var, ScriptType(), nullptr, global);
            s->exceptionSlot = slot;
            s->exceptionGlobal = global;
            s->handler.push_back(statement());
            acceptSymbol(";");
            // An else part after the on handler is appended to handler after it.
            if (acceptWord("ELSE"))
                statementList(s->handler, "END");
        } else {
            statementList(s->handler, "END");
        }
    }
    expectWord("END");
    return s;
}

ScriptStmtPtr ScriptParser::withStatement()
{
    auto s = statementHere(ScriptStmt::With);
    expectWord("WITH");
    do
        s->objects.push_back(designator());
    while (acceptSymbol(","));
    expectWord("DO");
    // The counter is raised only while the body is parsed, not the objects after WITH.
    ++m_withDepth;
    s->body.push_back(statement());
    --m_withDepth;
    return s;
}

void ScriptParser::resolvePending()
{
    for (ScriptExpr *e : m_pending) {
        const int proc = m_program->procedureIndex.value(e->upper, -1);
        if (proc >= 0) {
            const ScriptProcedure &p = *m_program->procedures[size_t(proc)];
            e->kind = ScriptExpr::Call;
            e->proc = proc;
            // A user procedure wins over a built-in of the same name. Argument counts must match
            // exactly: P declared with 2 parameters and called with 1 fails "P takes 2 arguments,
            // not 1".
            if (e->args.size() != p.parameters.size())
                failAt(e->line, e->column, QStringLiteral("%1 takes %2 arguments, not %3")
                                               .arg(p.name).arg(p.parameters.size()).arg(e->args.size()));
            continue;
        }
        QString reason;
        // The refusal reason is not used here.
        if (ScriptBuiltins::refused(e->upper, &reason)) {
            // Kept as a call that fails when run: a layout that only
            // mentions it in a branch never taken still prints.
            if (e->kind == ScriptExpr::Name)
                e->kind = ScriptExpr::Call;
            continue;
        }
        const int builtin = ScriptBuiltins::find(e->upper);
        if (builtin >= 0) {
            e->kind = ScriptExpr::Call;
            e->builtin = builtin;
            continue;
        }
        // Outside a with, an explicit call to an unknown name is an error even when a layout
        // object has that name.
        if (e->kind == ScriptExpr::Call && !e->inWith)
            failAt(e->line, e->column, QStringLiteral("undeclared procedure or function %1").arg(e->name));
        // Names inside a with, and layout names, keep their kind and are left for when the script
        // runs.
        if (e->inWith || (m_isLayoutName && m_isLayoutName(e->upper)))
            continue;
        failAt(e->line, e->column, QStringLiteral("undeclared identifier %1").arg(e->name));
    }
    // Emptied so that the queued pointers are not resolved a second time.
    m_pending.clear();
}

} // namespace Zemv
