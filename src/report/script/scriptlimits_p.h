#pragma once

// How far a layout script may go: a script is outside input, so every
// handler runs within a number of steps, the whole report within more, calls
// nest only so deep and texts, arrays and lists stay within sizes no
// printout needs. Passing a limit stops the run with an error that names
// the procedure. Internal to the engine.

#include <QtGlobal>

namespace Zemv {

namespace ScriptLimits {
// Statements and loop turns one handler (or the main block) may run: an
// endless loop stops within a second or two.
constexpr qint64 MaxStepsPerEvent = 5'000'000;
// The same over the whole report (every row's handlers together).
constexpr qint64 MaxStepsPerReport = 400'000'000;
constexpr int MaxCallDepth = 200;
constexpr int MaxParseDepth = 200;
constexpr qsizetype MaxText = 16 * 1024 * 1024;
constexpr qint64 MaxArrayItems = 1'000'000;
constexpr qint64 MaxListItems = 1'000'000;
constexpr qsizetype MaxScriptSize = 4 * 1024 * 1024;
} // namespace ScriptLimits

} // namespace Zemv
