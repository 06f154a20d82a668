#pragma once

#include <QString>

namespace Zemv {

// The view half of renaming a report (the navigator moves the definition
// file itself afterwards).
namespace ViewRenaming {

// When the old definition's view is its default one (old base name + ".fr3",
// compared without regard to case), the layout file beside it is renamed to
// the new base name + ".fr3" and the old definition is made to name it;
// the definition is written only when the layout rename succeeded. Any other
// view (one in another folder, a chosen one) stays as it is. Full paths.
// False when something was to be renamed and could not be.
bool renameView(const QString &oldDefinitionPath, const QString &newDefinitionPath);

} // namespace ViewRenaming
} // namespace Zemv
