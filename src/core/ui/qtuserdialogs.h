#pragma once

#include "core/userdialogs.h"

namespace Zemv {

// The production dialogs: QMessageBox, QInputDialog and QFileDialog, titled
// with the application's display name.
class QtUserDialogs : public UserDialogs
{
public:
    // Makes the Qt dialogs the ones UserDialogs::instance() gives wherever a
    // user can answer a window; called once by whatever opens windows.
    static void makeWindowDialogs();

    void message(const QString &text, Kind kind, QWidget *parent) override;
    Answer ask(const QString &text, Buttons buttons, QWidget *parent) override;
    Answer askWithCaption(const QString &caption, const QString &text, Buttons buttons, QWidget *parent) override;
    QString getText(const QString &title, const QString &label, const QString &text, bool *ok,
                    QWidget *parent) override;
    QString chooseFile(FileDialog dialog, const QString &title, const QString &dir, const QString &filter,
                       QWidget *parent) override;
};

} // namespace Zemv
