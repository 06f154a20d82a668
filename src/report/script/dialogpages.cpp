/*
 * Reads and sets the values of controls on a layout's dialog pages, where each value is stored as
 * a text attribute of a ReportComponent. A fixed table maps class names, case-insensitively, to
 * DialogControl kinds. controls walks a page depth first into records with page-relative geometry.
 * setValue and setValues turn user text into the stored forms: True/False, an item index, or a day
 * number from dayZero. controlValue turns attributes back into typed values, and apply writes an
 * edited record back.
 */
#include "dialogpages.h"

#include "report.h"
#include "reportcomponent.h"

#include <QDate>

#include <functional>

namespace Zemv {

namespace {

struct KindName {
    const char *className;
    DialogControl::Kind kind;
};
// Class names not listed map to Other. Two names lead to Button and two to ListBox.
const KindName kinds[] = {
    {"TfrxLabelControl", DialogControl::Label},       {"TfrxEditControl", DialogControl::Edit},
    {"TfrxMemoControl", DialogControl::Memo},         {"TfrxCheckBoxControl", DialogControl::CheckBox},
    {"TfrxRadioButtonControl", DialogControl::RadioButton}, {"TfrxComboBoxControl", DialogControl::ComboBox},
    {"TfrxListBoxControl", DialogControl::ListBox},   {"TfrxDateEditControl", DialogControl::DateEdit},
    {"TfrxGroupBoxControl", DialogControl::GroupBox}, {"TfrxButtonControl", DialogControl::Button},
    {"TfrxBitBtnControl", DialogControl::Button},     {"TfrxCheckListBoxControl", DialogControl::ListBox},
};

DialogControl::Kind kindOf(const ReportComponent *c)
{
    for (const KindName &k : kinds)
        if (c->className().compare(QLatin1String(k.className), Qt::CaseInsensitive) == 0)
            return k.kind;
    return DialogControl::Other;
}

// Exact, case-sensitive match, unlike the lookup in kindOf.
bool isDialogPage(const ReportComponent *c) { return c->className() == QLatin1String("TfrxDialogPage"); }

// Only ancestors are checked, so a control inside a group box on a dialog page counts, while the
// page itself does not.
bool onDialogPage(const ReportComponent *c)
{
    for (const ReportComponent *p = c->parent(); p; p = p->parent())
        if (isDialogPage(p))
            return true;
    return false;
}

// Lists keep their items as text with CR LF between them ("Items.Text").
QStringList itemsOf(const ReportComponent *c)
{
    // Example: "Red\r\nGreen\r\n" gives ["Red", "Green"]; only the single empty entry after a
    // final line break is dropped.
    QString t = c->foreignAttribute(QStringLiteral("Items.Text"));
    if (t.isEmpty())
        return {};
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList l = t.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Unknown text returns false with *ok false, which is how callers tell "False" from text that is
// not a boolean. " Yes " gives true.
bool parseBool(const QString &v, bool *ok)
{
    const QString s = v.trimmed().toLower();
    *ok = true;
    if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes") || s == QLatin1String("on"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("0") || s == QLatin1String("no") || s == QLatin1String("off"))
        return false;
    *ok = false;
    return false;
}

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Date edits keep the date as a day number (days since 1899-12-30).
constexpr qint64 dayZero = 2415019; // QDate(1899, 12, 30).toJulianDay()

} // namespace

// Only direct children of the report are looked at.
QList<ReportComponent *> DialogPages::pages(const Report &report)
{
    QList<ReportComponent *> out;
    for (ReportComponent *c : report.children())
        if (isDialogPage(c))
            out.append(c);
    return out;
}

// A null component is no control; it must also be of the Foreign kind.
bool DialogPages::isControl(const ReportComponent *c) { return c && c->kind() == ObjectKind::Foreign && onDialogPage(c); }

QList<DialogControl> DialogPages::controls(ReportComponent *page)
{
    QList<DialogControl> out;
    // Every child becomes a record, including those of kind Other, in pre-order, so a group box
    // comes before its children.
    std::function<void(ReportComponent *, QPointF)> walk = [&](ReportComponent *parent, QPointF origin) {
        for (ReportComponent *c : parent->children()) {
            DialogControl d;
            d.kind = kindOf(c);
            d.component = c;
            d.name = c->name();
            d.caption = c->foreignAttribute(QStringLiteral("Caption"));
            d.text = c->foreignAttribute(QStringLiteral("Text"));
            bool ok = false;
            // True only when the attribute parses as true; a missing or unparsable value reads as
            // unchecked.
            d.checked = parseBool(c->foreignAttribute(QStringLiteral("Checked")), &ok) && ok;
            d.items = itemsOf(c);
            const QString index = c->foreignAttribute(QStringLiteral("ItemIndex"));
            d.itemIndex = index.isEmpty() ? -1 : index.toInt();
            d.modalResult = c->foreignAttribute(QStringLiteral("ModalResult")).toInt();
            if (d.kind == DialogControl::DateEdit)
                d.date = controlValue(c, QStringLiteral("Date")).toDate();
            // Origins add up: a child at (10, 5) inside a box at (100, 50) gets (110, 55).
            d.geometry = QRectF(origin + QPointF(c->left(), c->top()), QSizeF(c->width(), c->height()));
            out.append(d);
            walk(c, d.geometry.topLeft());
        }
    };
    walk(page, QPointF());
    return out;
}

// The name is looked up anywhere in the report, then checked to sit on a dialog page.
Status DialogPages::setValue(Report &report, const QString &name, const QString &value)
{
    ReportComponent *c = report.findComponent(name);
    if (!c || !isControl(c))
        return Failure(QStringLiteral("%1 is not a control of a dialog page of the layout").arg(name));
    bool ok = true;
    switch (kindOf(c)) {
    case DialogControl::Edit:
    case DialogControl::Memo:
    case DialogControl::ComboBox: {
        c->setForeignAttribute(QStringLiteral("Text"), value);
        // A combo box's ItemIndex follows the text: the matching item's index, or -1 when the text
        // is not one of the items.
        const int at = int(itemsOf(c).indexOf(value));
        if (kindOf(c) == DialogControl::ComboBox)
            c->setForeignAttribute(QStringLiteral("ItemIndex"), QString::number(at));
        return {};
    }
    case DialogControl::CheckBox:
    case DialogControl::RadioButton: {
        const bool b = parseBool(value, &ok);
        if (!ok)
            return Failure(QStringLiteral("%1 wants True or False, not %2").arg(name, value));
        c->setForeignAttribute(QStringLiteral("Checked"), boolText(b));
        return {};
    }
    // The item text is tried first, then a number. With items ["Red", "Green"], "Green" and "1"
    // both give 1, while "5" fails.
    case DialogControl::ListBox: {
        const QStringList items = itemsOf(c);
        int at = int(items.indexOf(value));
        if (at < 0) {
            at = value.toInt(&ok);
            if (!ok || at < 0 || at >= items.size())
                return Failure(QStringLiteral("%1 has no item %2").arg(name, value));
        }
        c->setForeignAttribute(QStringLiteral("ItemIndex"), QString::number(at));
        return {};
    }
    case DialogControl::DateEdit: {
        const QDate d = QDate::fromString(value.trimmed(), Qt::ISODate);
        if (!d.isValid())
            return Failure(QStringLiteral("%1 wants a date as yyyy-mm-dd, not %2").arg(name, value));
        // Stored as a day count from dayZero, the same form controlValue reads back.
        c->setForeignAttribute(QStringLiteral("Date"), QString::number(d.toJulianDay() - dayZero));
        return {};
    }
    default: break;
    }
    return Failure(QStringLiteral("%1 is a %2 and takes no value").arg(name, c->className()));
}

// Assignments are applied in order, and the first failure returns with the earlier ones already
// applied.
Status DialogPages::setValues(Report &report, const QStringList &assignments)
{
    for (const QString &a : assignments) {
        // Splits at the first '=': "City=New=York" sets City to "New=York". A missing '=' or an
        // empty name fails. The name is trimmed; the value is not.
        const int eq = int(a.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            return Failure(QStringLiteral("a dialog value wants CONTROL=VALUE, not %1").arg(a));
        if (const Status s = setValue(report, a.left(eq).trimmed(), a.mid(eq + 1)); !s)
            return s;
    }
    return {};
}

// When several attributes match case-insensitively, the last one wins, since the loop does not
// stop at the first.
QVariant DialogPages::controlValue(const ReportComponent *c, const QString &property)
{
    QString value;
    bool found = false;
    for (const auto &a : c->foreignAttributes())
        if (a.first.compare(property, Qt::CaseInsensitive) == 0) {
            value = a.second;
            found = true;
        }
    if (property.compare(QLatin1String("Checked"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        return found && parseBool(value, &ok) && ok;
    }
    if (property.compare(QLatin1String("ItemIndex"), Qt::CaseInsensitive) == 0)
        return found ? value.toInt() : -1;
    // Fractional days are truncated by the cast. Text that is not a number falls through and comes
    // back as a string.
    if (property.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0 && found) {
        bool ok = false;
        const double days = value.toDouble(&ok);
        if (ok)
            return QDate::fromJulianDay(qint64(days) + dayZero);
    }
    // A list's chosen item as its text.
    if (!found && property.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0 && kindOf(c) == DialogControl::ListBox) {
        const QStringList items = itemsOf(c);
        // A missing ItemIndex reads as 0 here, so the first item is returned.
        const int at = c->foreignAttribute(QStringLiteral("ItemIndex")).toInt();
        return at >= 0 && at < items.size() ? items.at(at) : QString();
    }
    return value;
}

// Labels, group boxes, buttons and Other are left unchanged. An invalid date leaves the stored
// date unchanged.
void DialogPages::apply(const DialogControl &d)
{
    ReportComponent *c = d.component;
    switch (d.kind) {
    case DialogControl::Edit:
    case DialogControl::Memo: c->setForeignAttribute(QStringLiteral("Text"), d.text); break;
    case DialogControl::ComboBox:
        c->setForeignAttribute(QStringLiteral("Text"), d.text);
        c->setForeignAttribute(QStringLiteral("ItemIndex"), QString::number(d.itemIndex));
        break;
    case DialogControl::CheckBox:
    case DialogControl::RadioButton: c->setForeignAttribute(QStringLiteral("Checked"), boolText(d.checked)); break;
    case DialogControl::ListBox: c->setForeignAttribute(QStringLiteral("ItemIndex"), QString::number(d.itemIndex)); break;
    case DialogControl::DateEdit:
        if (d.date.isValid())
            c->setForeignAttribute(QStringLiteral("Date"), QString::number(d.date.toJulianDay() - dayZero));
        break;
    default: break;
    }
}

} // namespace Zemv
