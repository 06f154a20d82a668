#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Zemv {

// The one seam through which windows talk to the user with standard dialogs.
// Windows never call QMessageBox or QFileDialog themselves: they ask
// UserDialogs::instance(), which tests replace by a scripted fake. The Qt
// implementation lives in core/ui, so this interface needs no widgets.
class UserDialogs
{
public:
    enum Answer { Ok, Cancel, Yes, No };
    enum Buttons { OkOnly, YesNo, YesNoCancel, OkCancel };
    enum Kind { Information, Warning, Error, Question };
    enum FileDialog { OpenFile, SaveFile, ExistingFolder };

    virtual ~UserDialogs() = default;

    // A plain message box with a fixed English text.
    virtual void message(const QString &text, Kind kind = Information, QWidget *parent = nullptr) = 0;
    virtual Answer ask(const QString &text, Buttons buttons, QWidget *parent = nullptr) = 0;
    // A question under a window caption of its own ("Create View"); by
    // default asked like any other.
    virtual Answer askWithCaption(const QString &caption, const QString &text, Buttons buttons,
                                  QWidget *parent = nullptr)
    {
        Q_UNUSED(caption);
        return ask(text, buttons, parent);
    }
    // One-line input; *ok false when cancelled.
    virtual QString getText(const QString &title, const QString &label, const QString &text,
                            bool *ok, QWidget *parent = nullptr) = 0;
    // A file to open or save, or an existing folder (which takes no filter);
    // empty when cancelled.
    virtual QString chooseFile(FileDialog dialog, const QString &title, const QString &dir, const QString &filter,
                               QWidget *parent = nullptr) = 0;
    QString getOpenFileName(const QString &title, const QString &dir, const QString &filter, QWidget *parent = nullptr)
    {
        return chooseFile(OpenFile, title, dir, filter, parent);
    }
    QString getSaveFileName(const QString &title, const QString &dir, const QString &filter, QWidget *parent = nullptr)
    {
        return chooseFile(SaveFile, title, dir, filter, parent);
    }
    QString getExistingDirectory(const QString &title, const QString &dir, QWidget *parent = nullptr)
    {
        return chooseFile(ExistingFolder, title, dir, {}, parent);
    }

    // The installed instance; unless replaced, the window dialogs set by the
    // window layer, or the console ones where no one could answer a window
    // (or no window layer is loaded). Never null.
    static UserDialogs *instance();
    // Takes no ownership; nullptr restores the default.
    static void setInstance(UserDialogs *dialogs);
    // The dialogs that serve when none is installed and a user can answer a
    // window (the window layer sets QtUserDialogs). Takes no ownership.
    static void setWindowDialogs(UserDialogs *dialogs);

    // Convenience for message(text).
    static void show(const QString &text, Kind kind = Information) { instance()->message(text, kind); }
};

// For hosts without a screen (offscreen platform, servers, the command line):
// messages go to standard error, questions get their safe answer (No or
// Cancel), inputs are cancelled. Chosen by instance() when ZEMV_DIALOGS is
// "stderr" or the platform cannot show a window to anyone.
class ConsoleUserDialogs : public UserDialogs
{
public:
    void message(const QString &text, Kind kind, QWidget *parent) override;
    Answer ask(const QString &text, Buttons buttons, QWidget *parent) override;
    QString getText(const QString &title, const QString &label, const QString &text, bool *ok,
                    QWidget *parent) override;
    QString chooseFile(FileDialog dialog, const QString &title, const QString &dir, const QString &filter,
                       QWidget *parent) override;
};

// For tests and unattended runs: records every text it is shown and answers
// from queues; an empty queue answers Cancel / No / an empty text, never blocks.
class ScriptedUserDialogs : public UserDialogs
{
public:
    struct Record {
        QString call; // "message", "ask", "getText", "open", "save", "dir"
        QString text;
        Kind kind = Information;
        QString caption; // askWithCaption's
    };

    void message(const QString &text, Kind kind, QWidget *parent) override;
    Answer ask(const QString &text, Buttons buttons, QWidget *parent) override;
    Answer askWithCaption(const QString &caption, const QString &text, Buttons buttons, QWidget *parent) override;
    QString getText(const QString &title, const QString &label, const QString &text, bool *ok,
                    QWidget *parent) override;
    QString chooseFile(FileDialog dialog, const QString &title, const QString &dir, const QString &filter,
                       QWidget *parent) override;

    void queueAnswer(Answer a) { m_answers.append(a); }
    // Queued texts serve getText and the file dialogs in order; a null QString cancels.
    void queueText(const QString &t) { m_texts.append(t); }

    const QList<Record> &records() const { return m_records; }
    QStringList messages() const; // texts of message() calls, in order
    QString lastMessage() const;
    void clear();

private:
    QString takeText(bool *ok);
    QList<Record> m_records;
    QList<Answer> m_answers;
    QStringList m_texts;
};

// Installs a dialogs object for the lifetime of the guard (tests).
class ScopedUserDialogs
{
public:
    explicit ScopedUserDialogs(UserDialogs *d) { UserDialogs::setInstance(d); }
    ~ScopedUserDialogs() { UserDialogs::setInstance(nullptr); }
    ScopedUserDialogs(const ScopedUserDialogs &) = delete;
    ScopedUserDialogs &operator=(const ScopedUserDialogs &) = delete;
};

} // namespace Zemv
