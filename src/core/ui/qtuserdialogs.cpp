/*
 * Implements the user dialogs with Qt message boxes, input dialogs and file dialogs.
 * makeWindowDialogs registers one static instance with UserDialogs; each call then opens a modal
 * standard dialog over the given parent, titled with the application's display name.
 */
#include "qtuserdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace Zemv {

namespace {

QString applicationTitle()
{
    const QString name = QApplication::applicationDisplayName();
    // An application with no display name set still gets a title.
    return name.isEmpty() ? QStringLiteral("Zemvora") : name;
}

} // namespace

void QtUserDialogs::makeWindowDialogs()
{
    // A function-local static, so repeated calls hand over the same object, which lives until the
    // program ends.
    static QtUserDialogs dialogs;
    UserDialogs::setWindowDialogs(&dialogs);
}

void QtUserDialogs::message(const QString &text, Kind kind, QWidget *parent)
{
    const QString title = applicationTitle();
    switch (kind) {
    case Warning:
        QMessageBox::warning(parent, title, text);
        break;
    case Error:
        QMessageBox::critical(parent, title, text);
        break;
    // Every kind other than Warning and Error gets an information box.
    default:
        QMessageBox::information(parent, title, text);
        break;
    }
}

UserDialogs::Answer QtUserDialogs::ask(const QString &text, Buttons buttons, QWidget *parent)
{
    return askWithCaption(applicationTitle(), text, buttons, parent);
}

UserDialogs::Answer QtUserDialogs::askWithCaption(const QString &caption, const QString &text, Buttons buttons,
                                                  QWidget *parent)
{
    QMessageBox::StandardButtons b;
    switch (buttons) {
    case OkOnly: b = QMessageBox::Ok; break;
    case YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
    case YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    }
    // Every button set uses the question icon; any button other than Ok, Yes or No, Cancel
    // included, counts as Cancel.
    switch (QMessageBox::question(parent, caption, text, b)) {
    case QMessageBox::Ok: return Ok;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    default: return Cancel;
    }
}

QString QtUserDialogs::getText(const QString &title, const QString &label, const QString &text, bool *ok,
                               QWidget *parent)
{
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, ok);
}

QString QtUserDialogs::chooseFile(FileDialog dialog, const QString &title, const QString &dir, const QString &filter,
                                  QWidget *parent)
{
    switch (dialog) {
    case OpenFile:
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    case SaveFile:
        return QFileDialog::getSaveFileName(parent, title, dir, filter);
    // Falls out of the switch to the folder dialog, which takes no filter.
    case ExistingFolder:
        break;
    }
    return QFileDialog::getExistingDirectory(parent, title, dir);
}

} // namespace Zemv
