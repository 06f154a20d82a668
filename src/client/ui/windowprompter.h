#pragma once

#include "client/reportprompter.h"

#include <QPointer>

namespace Zemv {

class PromptDialog;

// Asks the search's questions through the prompt window: conditions with
// Skip Value offered, custom SQL parameters without it.
class WindowPrompter : public ReportPrompter
{
public:
    explicit WindowPrompter(PromptDialog *form) : m_form(form) {}

    bool promptCondition(Condition *condition) override;
    bool promptParameter(const SQLParam &param, QString *value) override;

private:
    QPointer<PromptDialog> m_form;
};

} // namespace Zemv
