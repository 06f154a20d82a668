#pragma once

#include "conditionlist.h"
#include "data/tbldesc.h"

namespace Zemv {

class ConditionPrompter;

// Gives a table descriptor the WHERE text of a condition list when it opens
// its query. Each query works on a fresh copy made through the stored form,
// so resolving names and answering prompts never change the caller's list;
// prompts are asked anew every time.
class ConditionWhereSource : public WhereSource
{
public:
    // The list is copied; the prompter is not owned and may be null.
    explicit ConditionWhereSource(const ConditionList &list, ConditionPrompter *prompter = nullptr);

    bool hasConditions() const override { return !m_list.isEmpty(); }
    Result<QString> whereText(TblDesc &descriptor) override;

    // True when the last whereText() failed because the user cancelled a prompt.
    bool userAborted() const { return m_userAborted; }

private:
    ConditionList m_list;
    ConditionPrompter *m_prompter;
    bool m_userAborted = false;
};

} // namespace Zemv
