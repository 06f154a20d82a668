/*
 * Answers the search's questions through the prompt window; while that window exists every
 * question fails, and nothing is asked.
 */
#include "windowprompter.h"

#include "query/sqlparam.h"
#include "query/ui/promptdialog.h"

#include <QDialog>

namespace Zemv {

bool WindowPrompter::promptCondition(Condition *condition)
{
    return m_form && m_form->promptCondition(condition);
}

bool WindowPrompter::promptParameter(const SQLParam &param, QString *value)
{
    // The answer is written only when the window is accepted; on cancel *value keeps what it held.
    if (!m_form || m_form->ask(param.type, param.prompt, false) != QDialog::Accepted)
        return false;
    *value = m_form->answerValue();
    return true;
}

} // namespace Zemv
