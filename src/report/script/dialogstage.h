#pragma once

// A report's dialog pages asked before it prepares, with the layout's
// script: its main block runs first, a page's OnShow handler when the page
// shows, a control's OnClick when it is clicked. A button's ModalResult ends
// the page, or one a handler gives the page (DialogPage1.ModalResult :=
// mrOk). When every page is accepted, finish() hands the script to the
// report, whose preparation goes on from what the handlers left.
//
// The dialog window is a thin view over this. Without a window (zemvreport,
// the C API's run to a file) runUnattended() shows each page and presses
// its OK button, with the values given beforehand (--dialog).

#include "core/result.h"

#include <QList>

#include <memory>

namespace Zemv {

class Report;
class ReportComponent;
class ReportScript;

class DialogStage
{
public:
    explicit DialogStage(Report &report);
    ~DialogStage();

    // The dialog pages that have controls, in order.
    QList<ReportComponent *> pages() const;
    // Compiles the script and runs its main block, when the report runs
    // scripts and its layout has dialog pages; otherwise nothing to do.
    Status start();

    // The page is shown: its OnShow.
    Status show(ReportComponent *page);
    // The control was clicked, its value already on it: its OnClick.
    Status click(ReportComponent *control);

    enum class Outcome { Open, Accepted, Cancelled };
    // How `page` ends after a click on a button with `modalResult` (1 OK,
    // 2 Cancel, 0 none): a result a handler gave the page wins.
    Outcome outcome(ReportComponent *page, int modalResult) const;

    // Every page accepted: the report's next preparation continues the script.
    void finish();

    // Every page shown and accepted with its OK button, its handlers run;
    // fails when a handler fails or cancels the page.
    Status runUnattended();

private:
    Report &m_report;
    std::shared_ptr<ReportScript> m_script;
    QString m_resultWhenShown; // the shown page's ModalResult as it opened
};

} // namespace Zemv
