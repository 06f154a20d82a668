#pragma once

// The dialog pages of a layout (TfrxDialogPage) without widgets: their
// controls with the values they were designed with, values given from
// outside (zemvreport --dialog CONTROL=VALUE, a dialog window), and a
// control's value as texts and scripts read it ([CityEdit.Text],
// CheckBox1.Checked). The dialog window is a thin view over this.

#include "core/result.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariant>

namespace Zemv {

class Report;
class ReportComponent;

struct DialogControl {
    enum Kind { Label, Edit, Memo, CheckBox, RadioButton, ComboBox, ListBox, DateEdit, GroupBox, Button, Other };
    Kind kind = Other;
    ReportComponent *component = nullptr;
    QString name;
    QString caption;   // labels, check boxes, buttons, group boxes
    QString text;      // edits, memos, combo boxes
    bool checked = false;
    int itemIndex = -1;
    QStringList items; // combo and list boxes
    QDate date;        // date edits
    int modalResult = 0; // buttons: 1 OK, 2 Cancel
    QRectF geometry;     // layout units, relative to the page
};

namespace DialogPages {

// The dialog pages of the report, in order.
QList<ReportComponent *> pages(const Report &report);
// The controls of a page (group boxes' children after the box).
QList<DialogControl> controls(ReportComponent *page);
bool isControl(const ReportComponent *component);
// Gives a control its value the way a user would: text for edits, memos and
// combo boxes, True/False (also 1/0, yes/no) for check and radio buttons, an
// item or its number for list boxes, yyyy-mm-dd for date edits. Fails for a
// name that is no control of a dialog page, or a value that does not fit.
Status setValue(Report &report, const QString &control, const QString &value);
// The same for "CONTROL=VALUE" entries (the command line's --dialog).
Status setValues(Report &report, const QStringList &assignments);
// A control's property (Text, Checked, ItemIndex, Date, Caption, ...) as
// texts and expressions read it.
QVariant controlValue(const ReportComponent *control, const QString &property);
// Puts a control's value back (the dialog window's edits).
void apply(const DialogControl &control);

} // namespace DialogPages

} // namespace Zemv
