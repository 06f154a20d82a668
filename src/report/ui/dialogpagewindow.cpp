#include "dialogpagewindow.h"

#include <report/model/report.h>
#include <report/model/reportcomponent.h>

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

DialogPageWindow::DialogPageWindow(ReportComponent *page, QWidget *parent) : QDialog(parent)
{
    setObjectName(page->name());
    const QString caption = page->foreignAttribute(QStringLiteral("Caption"));
    setWindowTitle(caption.isEmpty() ? page->name() : caption);
    bool hasButton = false;
    for (const DialogControl &c : DialogPages::controls(page)) {
        QWidget *w = nullptr;
        switch (c.kind) {
        case DialogControl::Label: w = new QLabel(c.caption, this); break;
        case DialogControl::Edit: w = new QLineEdit(c.text, this); break;
        case DialogControl::Memo: w = new QPlainTextEdit(c.text, this); break;
        case DialogControl::CheckBox: {
            auto *b = new QCheckBox(c.caption, this);
            b->setChecked(c.checked);
            w = b;
            break;
        }
        case DialogControl::RadioButton: {
            auto *b = new QRadioButton(c.caption, this);
            b->setAutoExclusive(false);
            b->setChecked(c.checked);
            w = b;
            break;
        }
        case DialogControl::ComboBox: {
            auto *b = new QComboBox(this);
            b->setEditable(true);
            b->addItems(c.items);
            b->setCurrentText(c.text);
            w = b;
            break;
        }
        case DialogControl::ListBox: {
            auto *l = new QListWidget(this);
            l->addItems(c.items);
            l->setCurrentRow(c.itemIndex);
            w = l;
            break;
        }
        case DialogControl::DateEdit: {
            auto *d = new QDateEdit(this);
            d->setCalendarPopup(true);
            const QDate date = DialogPages::controlValue(c.component, QStringLiteral("Date")).toDate();
            d->setDate(date.isValid() ? date : QDate::currentDate());
            w = d;
            break;
        }
        case DialogControl::GroupBox: w = new QGroupBox(c.caption, this); break;
        case DialogControl::Button: {
            auto *b = new QPushButton(c.caption, this);
            hasButton = true;
            connect(b, &QPushButton::clicked, this, [this, result = c.modalResult] {
                if (result == 1)
                    accept();
                else if (result == 2)
                    reject();
            });
            w = b;
            break;
        }
        case DialogControl::Other: break;
        }
        if (!w)
            continue;
        w->setObjectName(c.name);
        w->setGeometry(c.geometry.toRect());
        if (c.kind == DialogControl::GroupBox)
            w->lower();
        m_entries.append({c, w});
    }
    // A page without buttons still needs a way on.
    if (!hasButton) {
        auto *ok = new QPushButton(tr("OK"), this);
        ok->setObjectName(QStringLiteral("OkButton"));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        ok->move(10, qMax(int(page->height()) - 40, 10));
    }
    resize(qMax(int(page->width()), 200), qMax(int(page->height()), 100));
}

void DialogPageWindow::accept()
{
    for (Entry &e : m_entries) {
        DialogControl &c = e.control;
        if (auto *w = qobject_cast<QLineEdit *>(e.widget))
            c.text = w->text();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(e.widget))
            c.text = p->toPlainText();
        else if (auto *b = qobject_cast<QCheckBox *>(e.widget))
            c.checked = b->isChecked();
        else if (auto *r = qobject_cast<QRadioButton *>(e.widget))
            c.checked = r->isChecked();
        else if (auto *cb = qobject_cast<QComboBox *>(e.widget)) {
            c.text = cb->currentText();
            c.itemIndex = cb->currentIndex();
        } else if (auto *l = qobject_cast<QListWidget *>(e.widget))
            c.itemIndex = l->currentRow();
        else if (auto *d = qobject_cast<QDateEdit *>(e.widget)) {
            DialogPages::setValue(*c.component->report(), c.name, d->date().toString(Qt::ISODate));
            continue;
        }
        DialogPages::apply(c);
    }
    QDialog::accept();
}

bool DialogPageWindow::askAll(Report &report, QWidget *parent)
{
    for (ReportComponent *page : DialogPages::pages(report)) {
        if (DialogPages::controls(page).isEmpty())
            continue;
        DialogPageWindow window(page, parent);
        if (window.exec() != QDialog::Accepted)
            return false;
    }
    return true;
}

} // namespace Zemv
