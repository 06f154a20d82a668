#pragma once

#include "core/result.h"
#include "report/model/reportcomponent.h"
#include "report/script/dialogpages.h"

#include <QDialog>
#include <QList>

class QWidget;

namespace Zemv {

class DialogStage;
class Report;

// A layout's dialog page (TfrxDialogPage) as a window: one widget per
// control at its designed place and value. The page's OnShow handler runs
// before it shows, a control's OnClick when it is clicked (with the values
// on screen put on the controls first, and what the handler changed shown
// after). A button's ModalResult ends the page, or a result a handler gave
// the page: OK (1) puts the values on the controls, where texts and the
// script read them; Cancel (2 and the rest, or closing) prints nothing.
class DialogPageWindow : public QDialog
{
    Q_OBJECT

public:
    DialogPageWindow(DialogStage &stage, ReportComponent *page, QWidget *parent = nullptr);

    // Shows the report's dialog pages in turn, with the layout's script;
    // fails when one is cancelled ("The report's dialog was cancelled.") or
    // a handler fails (its error). Accepted, the report's next preparation
    // goes on from what the handlers left.
    static Status askAll(Report &report, QWidget *parent);

    // Runs the page's OnShow; false when it ended the page already.
    bool showPage();
    // What ended the page when a handler failed.
    QString scriptError() const { return m_scriptError; }

    void accept() override;
    void reject() override;

private:
    struct Entry {
        DialogControl control;
        QWidget *widget = nullptr;
    };
    QWidget *makeWidget(const DialogControl &c);
    void clicked(const Entry &entry);
    // Widgets to controls, and back after a handler changed them.
    void storeValues();
    void showValues();
    void end(bool accepted);

    DialogStage &m_stage;
    ReportComponent *m_page;
    QList<Entry> m_entries;
    // The controls' properties as the page opened: handlers read what is on
    // screen, so a cancelled page puts them back.
    QList<QPair<ReportComponent *, ReportComponent::Attributes>> m_opened;
    QString m_scriptError;
};

} // namespace Zemv
