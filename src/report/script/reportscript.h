#pragma once

// A layout's script run with its report: the PascalScript the designer
// stores in the layout (ScriptText), its handlers bound to objects' events
// (OnBeforePrint, OnAfterPrint, OnAfterData, the report's OnStartReport and
// OnStopReport, a page's OnBeforePrint), run in a sandbox while the report is
// prepared. The preparer uses it; hosts only choose whether scripts run
// (Report::setRunsScripts).
//
//   ReportScript script(&report);
//   if (const Status s = script.compile(); !s) fail(s.errorString()); // line and column
//   ScriptEvents come from script.events(report.events()) for the preparation;
//   afterwards script.errorString() names a run-time error's procedure, line and event.

#include "core/result.h"

#include <QStringList>

#include <memory>

namespace Zemv {

class Report;
class ReportComponent;
class ReportEvents;

class ReportScript
{
public:
    explicit ReportScript(Report *report);
    ~ReportScript();

    // True when the layout carries a script in the language this engine runs
    // (PascalScript, the designer's default) and the report runs scripts.
    bool isActive() const;
    // Whether a layout's script language is the one this engine runs.
    static bool isRunnableLanguage(const QString &scriptLanguage);

    // Compiles the script and binds the handlers the layout's objects name.
    // Errors: "Script line L, column C: message".
    Status compile();
    // The dialog stage, before preparation (after compile()): the main block
    // runs once, then the handlers of the dialog pages (OnShow) and their
    // controls (OnClick) as they are shown and clicked. handOver() gives the
    // script to its report, whose next preparation goes on from what the
    // dialogs left (variables, changed properties) instead of starting the
    // script afresh.
    enum class DialogEvent { Show, Click };
    Status startDialogs();
    Status runDialogEvent(ReportComponent *component, DialogEvent event);
    static void handOver(std::shared_ptr<ReportScript> script);

    // Handlers for the preparation, passing every event on to `inner`;
    // valid while this object lives, after compile() succeeded.
    ReportEvents *events(ReportEvents *inner);
    // The first run-time error ("Script error in procedure P, line L (event E): ...").
    QString errorString() const;
    // What the script showed (ShowMessage), one line each, for the run's warnings.
    QStringList messages() const;

private:
    friend class ScriptEvents; // the preparation's handlers run on this script's state
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zemv
