#pragma once

// How far a layout script may go: a script is outside input, so every
// handler runs within a number of steps, the whole report within more, calls
// nest only so deep and texts, arrays and lists stay within sizes no
// printout needs. Passing a limit stops the run with an error that names
// the procedure. Internal to the engine.

#include <QtGlobal>

namespace Zemv {

namespace ScriptLimits {
// Steps of work one handler (or the main block) may do: an endless loop
// stops within a second or two. A statement, a loop turn and an operand
// are a step each; what costs more counts more (below), so that a loop
// around an expensive call stops as soon as one around an assignment.
constexpr qint64 MaxStepsPerEvent = 5'000'000;
// The same over the whole report (every row's handlers together).
constexpr qint64 MaxStepsPerReport = 400'000'000;
// A call of a built-in function or of a method of a layout object.
constexpr qint64 CallSteps = 32;
// Reading or setting a property of a layout object (a name looked up, often
// a value worked out).
constexpr qint64 PropertySteps = 8;
// Characters a built-in reads or makes, per step.
constexpr qint64 CharactersPerStep = 64;
// A band or page printed at a script's request.
constexpr qint64 PrintSteps = 1000;
constexpr int MaxCallDepth = 200;
constexpr int MaxParseDepth = 200;
constexpr qsizetype MaxText = 16 * 1024 * 1024;
constexpr qint64 MaxArrayItems = 1'000'000;
// Arrays inside arrays: a declared array has one level per dimension; a
// script storing arrays in arrays' items goes no deeper than this.
constexpr int MaxArrayDepth = 64;
constexpr qint64 MaxListItems = 1'000'000;
constexpr qsizetype MaxScriptSize = 4 * 1024 * 1024;
} // namespace ScriptLimits

// The steps a script has spent, in this handler and in the whole report.
// Going over either limit is a fault the script's own `try` cannot catch.
class ScriptBudget
{
public:
    void charge(qint64 steps) { m_spent += steps; }
    // Charges the characters of a text read or made.
    void chargeText(qsizetype characters) { m_spent += characters / ScriptLimits::CharactersPerStep; }
    void startEvent() { m_eventStart = m_spent; }
    void check() const
    {
        if (m_spent - m_eventStart > ScriptLimits::MaxStepsPerEvent || m_spent > ScriptLimits::MaxStepsPerReport)
            exceeded();
    }
    qint64 spent() const { return m_spent; }
    void reset() { m_spent = m_eventStart = 0; }

private:
    [[noreturn]] void exceeded() const;
    qint64 m_spent = 0;
    qint64 m_eventStart = 0;
};

} // namespace Zemv
