/*
 * Answers condition and parameter prompts from preset Name=Value items. Each prompt becomes a
 * short list of candidate names, and answer() takes the first candidate that some item names. A
 * prompt that no candidate answers is appended to m_unanswered, so unansweredMessage() can report
 * the first one.
 */
#include "answerprompter.h"

#include "core/commatext.h"
#include "query/condition.h"
#include "query/sqlparam.h"

namespace Zemv {

bool AnswerPrompter::answer(const QStringList &names, const QString &prompt, QString *value)
{
    for (const QString &name : names) {
        // A prompt text that trims to nothing gives an empty candidate, which is skipped rather
        // than looked up.
        if (name.isEmpty())
            continue;
        const int i = CommaText::indexOfName(m_items, name);
        if (i >= 0) {
            *value = CommaText::valueOf(m_items.at(i));
            return true;
        }
    }
    // The prompt text given by the caller is recorded, not the candidate names that were tried.
    m_unanswered.append(prompt);
    return false;
}

bool AnswerPrompter::promptCondition(Condition *condition)
{
    const QString field = condition->fieldName();
    const int dot = int(field.lastIndexOf(QLatin1Char('.')));
    QStringList names{condition->promptText().trimmed(), field};
    // For the field "Orders.Amount" the candidates are the trimmed prompt text, "Orders.Amount",
    // then "Amount".
    if (dot >= 0)
        names.append(field.mid(dot + 1));
    QString value;
    if (!answer(names, condition->promptText(), &value))
        return false;
    condition->setValue(value);
    condition->setSkip(false);
    return true;
}

bool AnswerPrompter::promptParameter(const SQLParam &param, QString *value)
{
    // The prompt recorded as unanswered falls back to the parameter's name when the parameter has
    // no prompt text.
    return answer({param.prompt.trimmed(), param.name}, param.prompt.isEmpty() ? param.name : param.prompt,
                  value);
}

QString AnswerPrompter::unansweredMessage() const
{
    if (m_unanswered.isEmpty())
        return {};
    return QStringLiteral("No answer was given for the prompt \"%1\".")
        .arg(m_unanswered.first());
}

} // namespace Zemv
