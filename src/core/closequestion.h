#pragma once

#include <functional>

class QWidget;

namespace Zemv {

// The question a window with unsaved changes asks before it closes: "Save
// Changes?" with Yes, No and Cancel, through the UserDialogs seam. Yes runs
// save, which returns whether the changes are now kept; No closes without
// saving; Cancel keeps the window open. True when the window may close.
bool mayCloseWithChanges(QWidget *parent, const std::function<bool()> &save);

} // namespace Zemv
