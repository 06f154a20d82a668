#pragma once

#include "query/conditionprompter.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Zemv {

// The run-time prompt: one question with a text box or a date picker and the
// answers Accept Value, Skip Value and Cancel Report. One window serves every
// prompt of the library; each ask() sets it up afresh. Skip Value also
// answers Escape while it is offered.
class PromptDialog : public QDialog, public ConditionPrompter
{
    Q_OBJECT

public:
    explicit PromptDialog(QWidget *parent = nullptr);

    // Ask: sets the window up for the question and shows it modally.
    // Returns QDialog::Accepted (Accept Value or Skip Value) or Rejected
    // (Cancel Report or the close box).
    int ask(int kind, const QString &prompt, bool skipAllowed);
    // The set-up part of ask(), for callers that show the window themselves.
    void prepare(int kind, const QString &prompt, bool skipAllowed);

    // GetAnswer: the value text (a chosen date as mm/dd/yyyy) and whether the
    // user chose Skip Value. The skipped flag keeps its value between prompts
    // until Accept Value or Skip Value is pressed.
    QString answerValue() const;
    bool skipped() const { return m_skipped; }

    // The condition prompt: asks with the condition's field type and question,
    // Skip Value offered; the answer becomes the condition's value and skip flag.
    bool promptCondition(Condition *condition) override;

    static constexpr int helpTopic = 133;

signals:
    void helpRequested(int topic);

public slots:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void acceptValue();
    void skipValue();

private:
    QLabel *m_promptLbl;
    QLineEdit *m_valBox;
    QDateEdit *m_dateSelBox;
    QPushButton *m_acceptBtn;
    QPushButton *m_skipBtn;
    QPushButton *m_cancelBtn;
    QPushButton *m_helpBtn;
    bool m_dateMode = false;
    bool m_skipped = false;
};

} // namespace Zemv
