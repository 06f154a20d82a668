#pragma once

namespace Zemv {

class Condition;

// Asks the user for the value of a condition whose value is a prompt ("?"
// followed by the question). The report run uses the prompt window; tests and
// unattended runs supply answers of their own.
class ConditionPrompter
{
public:
    virtual ~ConditionPrompter() = default;
    // Sets the condition's value to the answer and its skip flag to whether
    // the user chose to skip it. False when the user cancelled the report.
    virtual bool promptCondition(Condition *condition) = 0;
};

} // namespace Zemv
