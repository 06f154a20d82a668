/*
 * Shows one dialog page of a report as a Qt dialog and runs its script events through a
 * DialogStage. The constructor makes a widget for each supported control and keeps each
 * component's attributes as they were when the page opened. showValues() copies the page's current
 * control values into the widgets, and storeValues() writes the widget values back through
 * DialogPages::apply. A click stores the values, runs the handler, refreshes the widgets and asks
 * the stage whether the page is finished. askAll() walks the dialog pages in order and turns a
 * script error or a cancelled page into a Failure.
 */
#include "dialogpagewindow.h"

#include <report/model/report.h>
#include <report/model/reportcomponent.h>
#include <report/script/dialogstage.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace Zemv {

DialogPageWindow::DialogPageWindow(DialogStage &stage, ReportComponent *page, QWidget *parent)
    : QDialog(parent), m_stage(stage), m_page(page)
{
    setObjectName(page->name());
    const QString caption = page->foreignAttribute(QStringLiteral("Caption"));
    // A non-empty Caption attribute wins over the page name.
    setWindowTitle(caption.isEmpty() ? page->name() : caption);
    bool hasButton = false;
    for (const DialogControl &c : DialogPages::controls(page)) {
        QWidget *w = makeWidget(c);
        if (!w)
            continue;
        w->setObjectName(c.name);
        w->setGeometry(c.geometry.toRect());
        // Group boxes go to the back so that controls placed over them stay visible and clickable.
        if (c.kind == DialogControl::GroupBox)
            w->lower();
        hasButton = hasButton || c.kind == DialogControl::Button;
        m_entries.append({c, w});
        // The opening attributes let reject() undo whatever clicks and handlers stored on the
        // components.
        m_opened.append({c.component, c.component->foreignAttributes()});
    }
    for (const Entry &e : std::as_const(m_entries)) {
        if (auto *b = qobject_cast<QAbstractButton *>(e.widget))
            connect(b, &QAbstractButton::clicked, this, [this, component = e.control.component] {
                for (const Entry &entry : std::as_const(m_entries))
                    if (entry.control.component == component)
                        return clicked(entry);
            });
    }
    showValues();
    // A page without buttons still needs a way on.
    if (!hasButton) {
        auto *ok = new QPushButton(tr("OK"), this);
        ok->setObjectName(QStringLiteral("OkButton"));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        // Placed 40 units above the page's bottom, but never above y 10; e.g. page height 300 puts
        // it at (10, 260).
        ok->move(10, qMax(int(page->height()) - 40, 10));
    }
    // The window is at least 200 by 100, whatever size the page gives.
    resize(qMax(int(page->width()), 200), qMax(int(page->height()), 100));
}

QWidget *DialogPageWindow::makeWidget(const DialogControl &c)
{
    switch (c.kind) {
    case DialogControl::Label: return new QLabel(this);
    case DialogControl::Edit: return new QLineEdit(this);
    case DialogControl::Memo: return new QPlainTextEdit(this);
    case DialogControl::CheckBox: return new QCheckBox(this);
    case DialogControl::RadioButton: {
        auto *b = new QRadioButton(this);
        // Auto-exclusivity is off, so each radio button shows exactly the checked value its own
        // control holds.
        b->setAutoExclusive(false);
        return b;
    }
    case DialogControl::ComboBox: {
        auto *b = new QComboBox(this);
        b->setEditable(true);
        return b;
    }
    case DialogControl::ListBox: return new QListWidget(this);
    case DialogControl::DateEdit: {
        auto *d = new QDateEdit(this);
        d->setCalendarPopup(true);
        return d;
    }
    case DialogControl::GroupBox: return new QGroupBox(this);
    case DialogControl::Button: return new QPushButton(this);
    // These controls get no widget, and the constructor skips them.
    case DialogControl::Other: break;
    }
    return nullptr;
}

void DialogPageWindow::showValues()
{
    // Read again: a handler may have changed any control of the page.
    const QList<DialogControl> now = DialogPages::controls(m_page);
    for (Entry &e : m_entries) {
        // Each entry takes the fresh control of the same component; one no longer listed keeps its
        // last values.
        for (const DialogControl &c : now)
            if (c.component == e.control.component)
                e.control = c;
        const DialogControl &c = e.control;
        if (auto *l = qobject_cast<QLabel *>(e.widget)) {
            l->setText(c.caption);
        } else if (auto *w = qobject_cast<QLineEdit *>(e.widget)) {
            // The text is set only when it differs, so an unchanged edit keeps its cursor
            // position.
            if (w->text() != c.text)
                w->setText(c.text);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(e.widget)) {
            if (p->toPlainText() != c.text)
                p->setPlainText(c.text);
        } else if (auto *b = qobject_cast<QAbstractButton *>(e.widget)) {
            b->setText(c.caption);
            if (b->isCheckable())
                b->setChecked(c.checked);
        } else if (auto *cb = qobject_cast<QComboBox *>(e.widget)) {
            QStringList shown;
            for (int i = 0; i < cb->count(); ++i)
                shown.append(cb->itemText(i));
            // The items are rebuilt only when they differ, but the current text is set on every
            // refresh.
            if (shown != c.items) {
                cb->clear();
                cb->addItems(c.items);
            }
            cb->setCurrentText(c.text);
        } else if (auto *lw = qobject_cast<QListWidget *>(e.widget)) {
            QStringList shown;
            for (int i = 0; i < lw->count(); ++i)
                shown.append(lw->item(i)->text());
            if (shown != c.items) {
                lw->clear();
                lw->addItems(c.items);
            }
            lw->setCurrentRow(c.itemIndex);
        } else if (auto *d = qobject_cast<QDateEdit *>(e.widget)) {
            // An invalid date shows today, and storeValues() will then write today back to the
            // control.
            d->setDate(c.date.isValid() ? c.date : QDate::currentDate());
        } else if (auto *g = qobject_cast<QGroupBox *>(e.widget)) {
            g->setTitle(c.caption);
        }
    }
}

void DialogPageWindow::storeValues()
{
    for (Entry &e : m_entries) {
        DialogControl &c = e.control;
        if (auto *w = qobject_cast<QLineEdit *>(e.widget))
            c.text = w->text();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(e.widget))
            c.text = p->toPlainText();
        else if (auto *b = qobject_cast<QAbstractButton *>(e.widget); b && b->isCheckable())
            c.checked = b->isChecked();
        else if (auto *cb = qobject_cast<QComboBox *>(e.widget)) {
            c.text = cb->currentText();
            c.itemIndex = cb->currentIndex();
        } else if (auto *l = qobject_cast<QListWidget *>(e.widget))
            c.itemIndex = l->currentRow();
        else if (auto *d = qobject_cast<QDateEdit *>(e.widget))
            c.date = d->date();
        // apply() runs for every control, including labels, buttons and group boxes whose values
        // were not read here.
        DialogPages::apply(c);
    }
}

bool DialogPageWindow::showPage()
{
    // The page's show handler runs first; if the script fails, its message is kept and the window
    // is not shown.
    if (const Status shown = m_stage.show(m_page); !shown) {
        m_scriptError = shown.errorString();
        return false;
    }
    showValues();
    // Asked with modal result 0: the show handler may already have closed the page, and then the
    // result is set and false is returned without exec.
    const DialogStage::Outcome o = m_stage.outcome(m_page, 0);
    if (o == DialogStage::Outcome::Open)
        return true;
    setResult(o == DialogStage::Outcome::Accepted ? Accepted : Rejected);
    return false;
}

void DialogPageWindow::clicked(const Entry &entry)
{
    const DialogControl control = entry.control; // showValues() replaces the entry
    // Widget values go back to the components before the handler runs, so that the script sees
    // what the user entered.
    storeValues();
    if (const Status ran = m_stage.click(control.component); !ran) {
        m_scriptError = ran.errorString();
        // A script error ends the page rejected, which restores the attributes as opened.
        end(false);
        return;
    }
    showValues();
    // Only buttons pass their modal result; any other control asks with 0.
    const int modalResult = control.kind == DialogControl::Button ? control.modalResult : 0;
    switch (m_stage.outcome(m_page, modalResult)) {
    case DialogStage::Outcome::Open: break;
    case DialogStage::Outcome::Accepted: end(true); break;
    case DialogStage::Outcome::Cancelled: end(false); break;
    }
}

void DialogPageWindow::end(bool accepted)
{
    if (accepted)
        QDialog::accept(); // the values are on the controls already
    else
        reject();
}

void DialogPageWindow::accept()
{
    // Closing through the dialog's own accept stores the widgets first; end(true) calls
    // QDialog::accept directly and skips this.
    storeValues();
    QDialog::accept();
}

void DialogPageWindow::reject()
{
    // Every component gets back its attributes as they were when the window opened, discarding
    // values stored by clicks and handlers.
    for (const auto &[component, attributes] : std::as_const(m_opened))
        component->foreignAttributes() = attributes;
    QDialog::reject();
}

Status DialogPageWindow::askAll(Report &report, QWidget *parent)
{
    DialogStage stage(report);
    const QList<ReportComponent *> pages = stage.pages();
    // A report without dialog pages succeeds at once, without starting the stage.
    if (pages.isEmpty())
        return {};
    if (const Status started = stage.start(); !started)
        return started;
    const Failure cancelled(tr("The report's dialog was cancelled."));
    for (ReportComponent *page : pages) {
        DialogPageWindow window(stage, page, parent);
        // False without a script error means the show handler closed the page: accepted goes on to
        // the next page, anything else cancels.
        if (!window.showPage()) {
            if (!window.scriptError().isEmpty())
                return Failure(window.scriptError());
            if (window.result() != Accepted)
                return cancelled;
            continue;
        }
        const int shown = window.exec();
        // A script error recorded during a click takes precedence over the dialog result.
        if (!window.scriptError().isEmpty())
            return Failure(window.scriptError());
        if (shown != Accepted)
            return cancelled;
    }
    // finish() is reached only after every page was accepted.
    stage.finish();
    return {};
}

} // namespace Zemv
