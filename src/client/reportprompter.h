#pragma once

#include "query/conditionprompter.h"

#include <QString>

namespace Zemv {

struct SQLParam;

// Everything a search may have to ask while it runs: the value of a condition
// that asks at run time (with Skip allowed) and the value of a custom SQL
// parameter the host did not give (no Skip). The report window answers through
// the prompt window; unattended runs answer from values given beforehand.
class ReportPrompter : public ConditionPrompter
{
public:
    // Asks for a custom SQL parameter with its type and prompt text. Sets
    // *value and returns true, or returns false when the run is cancelled.
    virtual bool promptParameter(const SQLParam &param, QString *value) = 0;
};

} // namespace Zemv
