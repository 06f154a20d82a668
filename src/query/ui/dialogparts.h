#pragma once

#include <QString>

#include <type_traits>

class QLayout;
class QPushButton;
class QWidget;

namespace Zemv::DialogParts {

// A push button named like its control, that never becomes the default
// button by taking the focus.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint = {});

// Lays a query window out: its body above a row of `first` on the left and
// `cancel` and `save` on the right.
void arrange(QWidget *window, QLayout *body, QWidget *first, QWidget *cancel, QWidget *save);

// Runs an editor action with the signal's arguments when it takes them, so a
// button's "checked" is dropped.
template<typename Action, typename... Args>
void runAction(const Action &action, const Args &...args)
{
    if constexpr (std::is_invocable_v<const Action &, const Args &...>)
        action(args...);
    else
        action();
}

// A slot for a control's event in a window over an editor: runs the editor
// action, then shows the editor's state again. Nothing runs while `updating`
// is set: that is the window filling its own controls.
template<typename Action, typename Show>
auto editorEvent(const bool &updating, Action action, Show show)
{
    // The constraint answers Qt's "how many arguments does it take" probe
    // without instantiating the body for a count the action cannot take.
    return [&updating, action, show](const auto &...args) -> void
               requires std::is_invocable_v<const Action &, decltype(args)...>
                        || std::is_invocable_v<const Action &>
    {
        if (updating)
            return;
        runAction(action, args...);
        show();
    };
}

} // namespace Zemv::DialogParts
