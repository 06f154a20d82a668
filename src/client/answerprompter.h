#pragma once

#include "reportprompter.h"

#include <QStringList>

namespace Zemv {

// Answers prompts without asking anyone, from Name=Value items given in
// advance (the command line's -p and -a values). A prompt is answered by the
// item whose name equals its prompt text, else the parameter's name (for a
// condition: its field name, with or without the table part), compared
// without regard to case. A prompt no item answers cancels the run and is
// remembered, so the caller can say which answer was missing.
class AnswerPrompter : public ReportPrompter
{
public:
    explicit AnswerPrompter(const QStringList &items = {}) : m_items(items) {}
    void setItems(const QStringList &items) { m_items = items; }
    QStringList items() const { return m_items; }

    bool promptCondition(Condition *condition) override;
    bool promptParameter(const SQLParam &param, QString *value) override;

    // The prompt texts that found no answer, in the order they were asked.
    QStringList unanswered() const { return m_unanswered; }
    // A one-line description of the first unanswered prompt, for messages.
    QString unansweredMessage() const;

private:
    bool answer(const QStringList &names, const QString &prompt, QString *value);
    QStringList m_items;
    QStringList m_unanswered;
};

} // namespace Zemv
