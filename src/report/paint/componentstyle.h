#pragma once

#include "report/preparation/preparedreport.h"

namespace Zemv {

class ReportComponent;

// The style a component's items are drawn with: its frame and fill, and for
// texts, pictures, lines and shapes what sets how they draw. An element the
// engine does not understand draws as a grey frame.
PreparedStyle componentStyle(const ReportComponent *c);

} // namespace Zemv
