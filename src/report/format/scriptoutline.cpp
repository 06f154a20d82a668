/*
 * Splits PascalScript text into tokens and walks them once in the constructor. The walk records
 * declared procedure and function names, those whose body holds a statement, and whether any main
 * begin … end block holds one. blockEnd matches nested blocks to their end, and runs() answers
 * from the two name sets alone.
 */
#include "scriptoutline_p.h"

#include <QStringList>

namespace Zemv {

namespace {

// Identifiers (case-folded), strings (as one "'" token) and single
// punctuation characters; comments and blanks are dropped.
QStringList tokens(const QString &s)
{
    QStringList out;
    const qsizetype n = s.size();
    for (qsizetype k = 0; k < n;) {
        const QChar c = s.at(k);
        if (c.isSpace()) {
            ++k;
        } else if (c == QLatin1Char('{')) {
            // An unclosed { comment swallows the rest of the script; unclosed (* and // comments
            // do the same.
            const qsizetype e = s.indexOf(QLatin1Char('}'), k + 1);
            k = e < 0 ? n : e + 1;
        } else if (c == QLatin1Char('(') && k + 1 < n && s.at(k + 1) == QLatin1Char('*')) {
            const qsizetype e = s.indexOf(QLatin1String("*)"), k + 2);
            k = e < 0 ? n : e + 2;
        } else if (c == QLatin1Char('/') && k + 1 < n && s.at(k + 1) == QLatin1Char('/')) {
            const qsizetype e = s.indexOf(QLatin1Char('\n'), k + 2);
            k = e < 0 ? n : e + 1;
        } else if (c == QLatin1Char('\'')) {
            // A string ends at its quote or at the line end. One "'" token stands for it either
            // way, so words inside strings never match keywords.
            qsizetype e = k + 1;
            while (e < n && s.at(e) != QLatin1Char('\'') && s.at(e) != QLatin1Char('\n'))
                ++e;
            out.append(QStringLiteral("'"));
            k = e + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            qsizetype e = k + 1;
            while (e < n && (s.at(e).isLetterOrNumber() || s.at(e) == QLatin1Char('_')))
                ++e;
            // Case folding lets "BEGIN" and "Begin" match the lowercase keyword compares.
            out.append(s.mid(k, e - k).toCaseFolded());
            k = e;
        } else {
            out.append(QString(c));
            ++k;
        }
    }
    return out;
}

bool opensBlock(const QString &t)
{
    return t == QLatin1String("begin") || t == QLatin1String("case") || t == QLatin1String("try")
           || t == QLatin1String("asm");
}

// From the "begin" at `k`: the index after its matching "end", and whether
// anything but semicolons lies between.
qsizetype blockEnd(const QStringList &t, qsizetype k, bool *hasStatements)
{
    // case, try and asm each open a level that end closes, so "begin case x of 1: ; end; end" ends
    // after the second end.
    int depth = 0;
    *hasStatements = false;
    for (qsizetype i = k; i < t.size(); ++i) {
        if (opensBlock(t.at(i)))
            ++depth;
        else if (t.at(i) == QLatin1String("end") && --depth == 0)
            return i + 1;
        // The opening begin and the matching end never count; any other token but ";" does. So
        // "begin ; ; end" has no statements, while "begin x := 1 end" has.
        if (i > k && t.at(i) != QLatin1String(";"))
            *hasStatements = true;
    }
    return t.size();
}

} // namespace

ScriptOutline::ScriptOutline(const QString &script)
{
    const QStringList t = tokens(script);
    for (qsizetype k = 0; k < t.size();) {
        const QString &w = t.at(k);
        if (w == QLatin1String("procedure") || w == QLatin1String("function")) {
            const QString name = k + 1 < t.size() ? t.at(k + 1) : QString();
            m_declared.insert(name);
            // Its own declarations up to the body; a forward declaration has none.
            qsizetype b = k + 2;
            while (b < t.size() && t.at(b) != QLatin1String("begin") && t.at(b) != QLatin1String("procedure")
                   && t.at(b) != QLatin1String("function"))
                ++b;
            // When no begin comes before the next procedure or the text's end (a forward
            // declaration, say), the name stays declared but not running, and scanning resumes at
            // that token.
            if (b >= t.size() || t.at(b) != QLatin1String("begin")) {
                k = b;
                continue;
            }
            bool statements = false;
            k = blockEnd(t, b, &statements);
            if (statements)
                m_running.insert(name);
        } else if (w == QLatin1String("begin")) {
            bool statements = false;
            k = blockEnd(t, k, &statements);
            // Every main block is checked; one with statements is enough.
            m_mainRuns = m_mainRuns || statements;
        } else {
            ++k; // uses, var, const, type sections
        }
    }
}

bool ScriptOutline::runs(const QString &procedure) const
{
    const QString key = procedure.trimmed().toCaseFolded();
    // A name the script never declares returns true, as does one declared with a body that has
    // statements.
    return !m_declared.contains(key) || m_running.contains(key);
}

} // namespace Zemv
