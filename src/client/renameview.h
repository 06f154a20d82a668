#pragma once

#include <QString>

#include "core/logs.h"
#include "core/result.h"

namespace Zemv {

// The view half of renaming a report (the navigator moves the definition
// file itself afterwards).
namespace ViewRenaming {

// When the old definition's view is its default one (old base name + ".fr3",
// compared without regard to case) and that layout file exists beside it,
// the layout file is renamed to the new base name + ".fr3" and the old
// definition is made to name it. The definition is written only when the
// layout rename succeeded, and the layout is renamed back when the
// definition cannot be written, so the pair always agrees. Any other view
// (one in another folder, a chosen one) and a default view without a layout
// file stay as they are. Full paths.
// Fails when something was to be renamed and could not be; nothing has
// changed then; the reason is also logged to `logs`.
Status renameView(const QString &oldDefinitionPath, const QString &newDefinitionPath, const LogSink &logs);

} // namespace ViewRenaming
} // namespace Zemv
