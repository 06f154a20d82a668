/*
 * Implements the run-time prompt window that asks for one report input value. prepare takes the
 * caption, label, skip visibility and date mode from ReportInputSetup::forPrompt and resets the
 * input; ask adds the modal exec. Accept Value and Skip Value both accept and differ only in
 * m_skipped; Cancel Report rejects. done copies a picked date into the text box before any close,
 * so answerValue reads one place in either mode. promptCondition chains ask and the answer into
 * the ConditionPrompter interface.
 */
#include "promptdialog.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include "query/condition.h"
#include "query/reportinput.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zemv {

PromptDialog::PromptDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PromptDialog"));
    WindowPlacement::manage(this);
    // F1 does the same as the Help button: it signals the topic, then opens the help page itself.
    HelpViewer::installF1(this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });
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
    // Only the display follows the system short format; the answer text comes from
    // ReportInputSetup::dateText in done.
    m_dateSelBox->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    m_dateSelBox->hide();

    m_acceptBtn = new QPushButton(QStringLiteral("Accept Value"), this);
    m_acceptBtn->setObjectName(QStringLiteral("AcceptBtn"));
    // Accept Value is the Enter button; the others have autoDefault off, so focusing them does not
    // take Enter away from it.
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
    inputRow->addWidget(m_dateSelBox, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_helpBtn);
    buttons->addStretch(1);
    buttons->addWidget(m_acceptBtn);
    buttons->addWidget(m_skipBtn);
    buttons->addWidget(m_cancelBtn);

    auto *layout = new QVBoxLayout(this);
    // The two stretches center the input row vertically above the buttons.
    layout->addStretch(1);
    layout->addLayout(inputRow);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_acceptBtn, &QPushButton::clicked, this, &PromptDialog::acceptValue);
    connect(m_skipBtn, &QPushButton::clicked, this, &PromptDialog::skipValue);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpBtn, &QPushButton::clicked, this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });
}

void PromptDialog::prepare(int kind, const QString &prompt, bool skipAllowed)
{
    const ReportInputSetup s = ReportInputSetup::forPrompt(kind, prompt, skipAllowed);
    m_dateMode = s.dateMode;
    m_skipBtn->setVisible(s.skipVisible);
    m_valBox->setVisible(!s.dateMode);
    m_dateSelBox->setVisible(s.dateMode);
    setWindowTitle(s.caption);
    m_promptLbl->setText(s.label);
    // Each prompt starts fresh: a date prompt at today, a text prompt with an empty box. In date
    // mode the text box is not cleared, since done overwrites it.
    if (s.dateMode)
        m_dateSelBox->setDate(QDate::currentDate());
    else
        m_valBox->clear();
    // Result 0 is Rejected; the reset keeps an earlier prompt's Accepted from standing for callers
    // that show the window themselves.
    setResult(0);
}

int PromptDialog::ask(int kind, const QString &prompt, bool skipAllowed)
{
    prepare(kind, prompt, skipAllowed);
    return exec();
}

QString PromptDialog::answerValue() const
{
    return m_valBox->text();
}

bool PromptDialog::promptCondition(Condition *condition)
{
    // Cancel Report or the close box returns false and leaves the condition untouched.
    if (ask(condition->fieldType(), condition->promptText(), true) != QDialog::Accepted)
        return false;
    condition->setValue(answerValue());
    // A skipped answer still sets the value to the box's text, together with the skip flag.
    condition->setSkip(m_skipped);
    return true;
}

void PromptDialog::done(int result)
{
    // The chosen date becomes the answer text however the window closes.
    if (m_dateMode)
        m_valBox->setText(ReportInputSetup::dateText(m_dateSelBox->date()));
    QDialog::done(result);
}

void PromptDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape means Skip Value while it is offered; otherwise it does nothing
    // (it must not cancel the report behind the user's back).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Only bare Escape is intercepted; with Skip Value hidden the key is swallowed.
        if (m_skipBtn->isVisible())
            m_skipBtn->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PromptDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to whichever input prepare made visible, once the window is shown.
    if (m_dateMode)
        m_dateSelBox->setFocus();
    else
        m_valBox->setFocus();
}

void PromptDialog::acceptValue()
{
    // Cleared here, because the flag otherwise keeps its value from the previous prompt.
    m_skipped = false;
    accept();
}

void PromptDialog::skipValue()
{
    m_skipped = true;
    accept();
}

} // namespace Zemv
