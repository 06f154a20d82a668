#pragma once

// What a layout's PascalScript would do when run, as far as the layout
// notices need to know without running it: whether its main block has
// statements, and which procedures have any. Comments, strings and
// declarations are read past; nothing is evaluated. Internal to the engine.

#include <QSet>
#include <QString>

namespace Zemv {

class ScriptOutline
{
public:
    explicit ScriptOutline(const QString &script);

    // The main begin ... end. holds a statement.
    bool mainRuns() const { return m_mainRuns; }
    // The procedure or function of that name (any letter case) holds a
    // statement; a name the script does not declare counts as running
    // (the designer would stop on it rather than skip it).
    bool runs(const QString &procedure) const;

private:
    QSet<QString> m_declared; // case-folded names
    QSet<QString> m_running;
    bool m_mainRuns = false;
};

} // namespace Zemv
