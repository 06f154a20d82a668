#pragma once

// Parses a layout script into a ScriptProgram: the var and const sections,
// procedures and functions (value, var and const parameters, locals, Result),
// and the main block. Names resolve while parsing; a name that is neither
// declared nor a built-in must be one the layout knows (isLayoutName), else
// the script does not compile. Errors give the script's line and column.
// Internal to the engine.

#include "core/result.h"
#include "scriptast_p.h"
#include "scriptlexer_p.h"

#include <functional>

namespace Zemv {

struct ScriptSyntaxError {
    QString message;
    int line = 0, column = 0;
};

class ScriptParser
{
public:
    explicit ScriptParser(const QString &source, std::function<bool(const QString &upperName)> isLayoutName = {});

    // The program, or the first error ("line L, column C: message").
    Result<std::shared_ptr<ScriptProgram>> parse();
    ScriptSyntaxError error() const { return m_error; }

private:
    struct Scope; // names of the procedure being parsed

    // Syntax errors unwind the parse; parse() turns them into its result.
    // A token as error messages name it.
    static QString describe(const ScriptToken &t);
    [[noreturn]] void fail(const QString &message);
    [[noreturn]] void failAt(int line, int column, const QString &message);
    void advance();
    bool isWord(const char *upperKeyword) const;
    bool isSymbol(const char *symbol) const;
    bool acceptWord(const char *upperKeyword);
    bool acceptSymbol(const char *symbol);
    void expectWord(const char *upperKeyword);
    void expectSymbol(const char *symbol);
    QString expectIdentifier();
    bool atKeyword() const;

    void declarations(bool global);
    void varSection(bool global);
    void constSection(bool global);
    void typeSection();
    void procedure(bool function);
    ScriptType type();
    int declare(const QString &name, const ScriptType &t, std::unique_ptr<ScriptExpr> initial, bool global);

    // A statement of that kind at the current token (for its line and column).
    ScriptStmtPtr statementHere(ScriptStmt::Kind kind) const;
    ScriptStmtPtr statement();
    ScriptStmtPtr compound();
    void statementList(std::vector<ScriptStmtPtr> &out, const char *end1, const char *end2 = nullptr);
    ScriptStmtPtr ifStatement();
    ScriptStmtPtr caseStatement();
    ScriptStmtPtr forStatement();
    ScriptStmtPtr tryStatement();
    ScriptStmtPtr withStatement();

    std::unique_ptr<ScriptExpr> expression();
    std::unique_ptr<ScriptExpr> simpleExpression();
    std::unique_ptr<ScriptExpr> term();
    std::unique_ptr<ScriptExpr> factor();
    std::unique_ptr<ScriptExpr> designator();
    std::unique_ptr<ScriptExpr> name(const ScriptToken &t);
    std::unique_ptr<ScriptExpr> node(ScriptExpr::Kind kind) const;
    void arguments(ScriptExpr *call, const char *close);
    void resolvePending();
    qint64 constantInteger(const std::unique_ptr<ScriptExpr> &e);

    ScriptLexer m_lexer;
    ScriptToken m_tok;
    std::function<bool(const QString &)> m_isLayoutName;
    std::shared_ptr<ScriptProgram> m_program;
    ScriptProcedure *m_proc = nullptr; // null: global level
    QHash<QString, int> m_globalNames;
    QHash<QString, int> m_localNames;
    QHash<QString, Value> m_constants; // const section values known while parsing
    std::vector<ScriptExpr *> m_pending; // names and calls resolved once every procedure is known
    int m_depth = 0;
    int m_withDepth = 0;
    ScriptSyntaxError m_error;
};

} // namespace Zemv
