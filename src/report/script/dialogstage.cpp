/*
 * Runs a report's dialog pages with its script before preparation. start compiles the script and
 * runs its main block, keeping it only when both succeed. show remembers the page's ModalResult
 * and runs OnShow, click runs OnClick, and outcome compares the remembered ModalResult with the
 * current one to decide how the page ends. finish passes the started script to the report. Without
 * a kept script, show and click do nothing and succeed.
 */
#include "dialogstage.h"

#include "dialogpages.h"
#include "reportscript.h"

#include "report.h"
#include "reportcomponent.h"

namespace Zemv {

namespace {

const QString modalResultKey = QStringLiteral("ModalResult");

} // namespace

DialogStage::DialogStage(Report &report) : m_report(report) {}

DialogStage::~DialogStage() = default;

// Pages without any child component are skipped.
QList<ReportComponent *> DialogStage::pages() const
{
    QList<ReportComponent *> out;
    for (ReportComponent *page : DialogPages::pages(m_report))
        if (!DialogPages::controls(page).isEmpty())
            out.append(page);
    return out;
}

// Returns success without a script when there are no dialog pages or the script is not active.
Status DialogStage::start()
{
    if (pages().isEmpty())
        return {};
    auto script = std::make_shared<ReportScript>(&m_report);
    if (!script->isActive())
        return {};
    if (const Status compiled = script->compile(); !compiled)
        return compiled;
    if (const Status started = script->startDialogs(); !started)
        return started;
    m_script = std::move(script);
    return {};
}

Status DialogStage::show(ReportComponent *page)
{
    // Recorded before OnShow, so that outcome can tell whether a handler set a result.
    m_resultWhenShown = page->foreignAttribute(modalResultKey);
    return m_script ? m_script->runDialogEvent(page, ReportScript::DialogEvent::Show) : Status();
}

Status DialogStage::click(ReportComponent *control)
{
    return m_script ? m_script->runDialogEvent(control, ReportScript::DialogEvent::Click) : Status();
}

// Example: a page shown with "0" whose handler sets "2" is Cancelled even after an OK click. An
// unchanged or zero value leaves the button's result in charge.
DialogStage::Outcome DialogStage::outcome(ReportComponent *page, int modalResult) const
{
    const QString now = page->foreignAttribute(modalResultKey);
    const bool handlerSet = now != m_resultWhenShown;
    const int result = handlerSet && now.toInt() != 0 ? now.toInt() : modalResult;
    if (result == 1)
        return Outcome::Accepted;
    if (result == 0)
        return Outcome::Open;
    // Cancel, Abort, No and the rest: the report is not wanted.
    return Outcome::Cancelled;
}

// After handOver m_script is empty, so a second finish does nothing.
void DialogStage::finish()
{
    if (m_script)
        ReportScript::handOver(std::move(m_script));
}

Status DialogStage::runUnattended()
{
    if (const Status started = start(); !started)
        return started;
    for (ReportComponent *page : pages()) {
        if (const Status shown = show(page); !shown)
            return shown;
        // 0 asks whether OnShow alone already ended the page.
        Outcome ended = outcome(page, 0);
        if (ended == Outcome::Open) {
            // The page's OK button, as a user would press it.
            for (const DialogControl &c : DialogPages::controls(page)) {
                if (c.kind != DialogControl::Button || c.modalResult != 1)
                    continue;
                if (const Status clicked = click(c.component); !clicked)
                    return clicked;
                break;
            }
            ended = outcome(page, 1);
        }
        if (ended == Outcome::Cancelled)
            return Failure(QStringLiteral("The dialog %1 was cancelled by the layout's script").arg(page->name()));
    }
    // Reached only when every page was accepted.
    finish();
    return {};
}

} // namespace Zemv
