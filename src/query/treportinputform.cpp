/*
 * Modal dialog that asks for one value before a report runs, using either a text box or a date
 * picker. ask() calls prepare(), which takes the mode, the captions and whether Skip is offered
 * from ReportInputSetup, and then runs exec(). On the way out, done() copies the picked date into
 * the text box, so answerValue() reads from one place in both modes. m_skipped records which of
 * the two accepting buttons closed the dialog.
 */
#include "treportinputform.h"

#include "condition.h"
#include "reportinput.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zemv {

TReportInputForm::TReportInputForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TReportInputForm"));
    setWindowTitle(QStringLiteral("Report Input"));
    setMinimumSize(300, 137);
    resize(420, 137);

    m_promptLbl = new QLabel(this);
    m_promptLbl->setObjectName(QStringLiteral("PromptLbl"));
    m_promptLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_valBox = new QLineEdit(this);
    m_valBox->setObjectName(QStringLiteral("ValBox"));

    m_dateSelBox = new QDateEdit(this);
    m_dateSelBox->setObjectName(QStringLiteral("DateSelBox"));
    m_dateSelBox->setCalendarPopup(true);
    m_dateSelBox->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    m_dateSelBox->hide();

    m_acceptBtn = new QPushButton(QStringLiteral("Accept Value"), this);
    m_acceptBtn->setObjectName(QStringLiteral("AcceptBtn"));
    // Accept is the only default button; the others have auto-default turned off, so Enter always
    // accepts.
    m_acceptBtn->setDefault(true);
    m_skipBtn = new QPushButton(QStringLiteral("Skip Value"), this);
    m_skipBtn->setObjectName(QStringLiteral("SkipBtn"));
    m_skipBtn->setAutoDefault(false);
    m_cancelBtn = new QPushButton(QStringLiteral("Cancel Report"), this);
    m_cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    m_cancelBtn->setAutoDefault(false);
    m_helpBtn = new QPushButton(QStringLiteral("Help"), this);
    m_helpBtn->setObjectName(QStringLiteral("HelpBtn"));
    m_helpBtn->setAutoDefault(false);

    auto *inputRow = new QHBoxLayout;
    inputRow->addWidget(m_promptLbl);
    inputRow->addWidget(m_valBox, 1);
    // Both inputs share the row; prepare() shows exactly one of them.
    inputRow->addWidget(m_dateSelBox, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_helpBtn);
    buttons->addStretch(1);
    buttons->addWidget(m_acceptBtn);
    buttons->addWidget(m_skipBtn);
    buttons->addWidget(m_cancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(inputRow);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_acceptBtn, &QPushButton::clicked, this, &TReportInputForm::AcceptBtnClick);
    connect(m_skipBtn, &QPushButton::clicked, this, &TReportInputForm::SkipBtnClick);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpBtn, &QPushButton::clicked, this, [this] { emit helpRequested(helpTopic); });
}

void TReportInputForm::prepare(int kind, const QString &prompt, bool skipAllowed)
{
    const ReportInputSetup s = ReportInputSetup::forPrompt(kind, prompt, skipAllowed);
    m_dateMode = s.dateMode;
    m_skipBtn->setVisible(s.skipVisible);
    m_valBox->setVisible(!s.dateMode);
    m_dateSelBox->setVisible(s.dateMode);
    setWindowTitle(s.caption);
    m_promptLbl->setText(s.label);
    // Each ask starts fresh, with today's date or an empty text box.
    if (s.dateMode)
        m_dateSelBox->setDate(QDate::currentDate());
    else
        m_valBox->clear();
    // Clears the previous run's result code before the dialog is reused.
    setResult(0);
}

int TReportInputForm::ask(int kind, const QString &prompt, bool skipAllowed)
{
    prepare(kind, prompt, skipAllowed);
    return exec();
}

QString TReportInputForm::answerValue() const
{
    return m_valBox->text();
}

bool TReportInputForm::promptCondition(Condition *condition)
{
    // Cancel returns false and leaves the condition unchanged. A skipped answer still counts as
    // accepted and stores the value text with the skip flag set.
    if (ask(condition->fieldType(), condition->promptText(), true) != QDialog::Accepted)
        return false;
    condition->setValue(answerValue());
    condition->setSkip(m_skipped);
    return true;
}

void TReportInputForm::done(int result)
{
    // The chosen date becomes the answer text however the window closes.
    if (m_dateMode)
        m_valBox->setText(ReportInputSetup::dateText(m_dateSelBox->date()));
    QDialog::done(result);
}

void TReportInputForm::keyPressEvent(QKeyEvent *event)
{
    // Escape means Skip Value while it is offered; otherwise it does nothing
    // (it must not cancel the report behind the user's back).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // When Skip is hidden, the key is swallowed here, so QDialog's default Escape handling,
        // which rejects, never runs.
        if (m_skipBtn->isVisible())
            m_skipBtn->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TReportInputForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base show, so it lands on whichever input prepare() made visible.
    if (m_dateMode)
        m_dateSelBox->setFocus();
    else
        m_valBox->setFocus();
}

void TReportInputForm::AcceptBtnClick()
{
    // Each accepting path sets m_skipped before accept(), so promptCondition always reads this
    // run's choice.
    m_skipped = false;
    accept();
}

void TReportInputForm::SkipBtnClick()
{
    m_skipped = true;
    accept();
}

} // namespace Zemv
