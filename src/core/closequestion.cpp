#include "closequestion.h"

#include "userdialogs.h"

namespace Zemv {

bool mayCloseWithChanges(QWidget *parent, const std::function<bool()> &save)
{
    switch (UserDialogs::instance()->ask(QStringLiteral("Save Changes?"), UserDialogs::YesNoCancel, parent)) {
    case UserDialogs::Yes:
        return save(); // not saved: the error was shown; the window stays
    case UserDialogs::No:
        return true;
    default:
        return false;
    }
}

} // namespace Zemv
