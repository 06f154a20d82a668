#pragma once

#include "report/script/dialogpages.h"

#include <QDialog>
#include <QList>

class QWidget;

namespace Zemv {

class Report;
class ReportComponent;

// A layout's dialog page (TfrxDialogPage) as a window: one widget per
// control at its designed place and value. OK (or a button whose
// ModalResult is 1) puts the values back on the controls, where texts and
// the script read them; Cancel (ModalResult 2, or closing) keeps them.
// The controls' own handlers (OnClick, OnShow) are not run here.
class DialogPageWindow : public QDialog
{
    Q_OBJECT

public:
    explicit DialogPageWindow(ReportComponent *page, QWidget *parent = nullptr);

    // Shows the report's dialog pages in turn; false as soon as one is
    // cancelled (the report then prints nothing).
    static bool askAll(Report &report, QWidget *parent);

    void accept() override;

private:
    struct Entry {
        DialogControl control;
        QWidget *widget = nullptr;
    };
    QList<Entry> m_entries;
};

} // namespace Zemv
