/*
 * Chooses which dialogs object serves the program and supplies two of them. instance() prefers the
 * object given to setInstance(), then the window dialogs from setWindowDialogs() unless
 * nobodyCanAnswer() holds, and otherwise a function-local console object. Both pointers live in
 * function-local statics and are not owned. The console dialogs print to standard error and give
 * the declining answer. The scripted dialogs append a Record for each call and answer from queued
 * values, falling back to the same declining answers.
 */
#include "userdialogs.h"

#include <QGuiApplication>

#include <cstdio>

namespace Zemv {

namespace {

UserDialogs *&installed()
{
    static UserDialogs *dialogs = nullptr;
    return dialogs;
}

UserDialogs *&windowDialogs()
{
    static UserDialogs *dialogs = nullptr;
    return dialogs;
}

bool nobodyCanAnswer()
{
    // The comparison is exact: "STDERR", or a platform named in any other way, falls through to
    // the window dialogs.
    if (qEnvironmentVariable("ZEMV_DIALOGS") == QLatin1String("stderr"))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace

UserDialogs *UserDialogs::instance()
{
    static ConsoleUserDialogs consoleDialogs;
    if (UserDialogs *d = installed())
        return d;
    if (nobodyCanAnswer() || !windowDialogs())
        return &consoleDialogs;
    return windowDialogs();
}

void UserDialogs::setWindowDialogs(UserDialogs *dialogs)
{
    windowDialogs() = dialogs;
}

void UserDialogs::setInstance(UserDialogs *dialogs)
{
    installed() = dialogs;
}

// ---- console dialogs -------------------------------------------------------

void ConsoleUserDialogs::message(const QString &text, Kind kind, QWidget *)
{
    const char *prefix = kind == Error ? "error" : (kind == Warning ? "warning" : "message");
    fprintf(stderr, "zemvora %s: %s\n", prefix, qPrintable(text));
}

UserDialogs::Answer ConsoleUserDialogs::ask(const QString &text, Buttons buttons, QWidget *)
{
    // Gives the declining answer: OkOnly gets Ok, YesNo gets No, and YesNoCancel and OkCancel get
    // Cancel.
    const Answer a = buttons == OkOnly ? Ok : (buttons == YesNo ? No : Cancel);
    fprintf(stderr, "zemvora question: %s (answered %s)\n", qPrintable(text),
            a == Ok ? "OK" : (a == No ? "No" : "Cancel"));
    return a;
}

QString ConsoleUserDialogs::getText(const QString &, const QString &, const QString &, bool *ok, QWidget *)
{
    // ok may be null, in which case only the empty result signals cancellation.
    if (ok)
        *ok = false;
    return {};
}

QString ConsoleUserDialogs::chooseFile(FileDialog, const QString &, const QString &, const QString &, QWidget *)
{
    return {};
}

// ---- scripted dialogs ------------------------------------------------------

void ScriptedUserDialogs::message(const QString &text, Kind kind, QWidget *)
{
    m_records.append({QStringLiteral("message"), text, kind, {}});
}

UserDialogs::Answer ScriptedUserDialogs::ask(const QString &text, Buttons buttons, QWidget *)
{
    m_records.append({QStringLiteral("ask"), text, Question, {}});
    // A queued answer is returned as it is, even one the buttons do not offer, such as Yes for
    // OkOnly.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return buttons == OkOnly ? Ok : (buttons == YesNo ? No : Cancel);
}

UserDialogs::Answer ScriptedUserDialogs::askWithCaption(const QString &caption, const QString &text, Buttons buttons,
                                                        QWidget *parent)
{
    // Records through ask() and then puts the caption on the record ask() has just appended, so
    // last() is that record.
    const Answer a = ask(text, buttons, parent);
    m_records.last().caption = caption;
    return a;
}

QString ScriptedUserDialogs::takeText(bool *ok)
{
    if (m_texts.isEmpty()) {
        if (ok)
            *ok = false;
        return {};
    }
    const QString t = m_texts.takeFirst();
    // A queued null QString cancels, while an empty non-null one is an accepted empty input.
    if (ok)
        *ok = !t.isNull();
    return t;
}

QString ScriptedUserDialogs::getText(const QString &title, const QString &label, const QString &, bool *ok,
                                     QWidget *)
{
    // Title and label share one record text, separated by a newline.
    m_records.append({QStringLiteral("getText"), title + u'\n' + label, Question, {}});
    return takeText(ok);
}

QString ScriptedUserDialogs::chooseFile(FileDialog dialog, const QString &title, const QString &, const QString &,
                                        QWidget *)
{
    // Indexed by FileDialog, whose values OpenFile, SaveFile and ExistingFolder are 0, 1 and 2.
    static const char *const calls[] = {"open", "save", "dir"};
    m_records.append({QString::fromLatin1(calls[dialog]), title, Question, {}});
    // ok is null here, so a queued null text comes back as the empty name that means cancelled.
    return takeText(nullptr);
}

QStringList ScriptedUserDialogs::messages() const
{
    QStringList texts;
    for (const Record &r : m_records) {
        if (r.call == QLatin1String("message"))
            texts.append(r.text);
    }
    return texts;
}

QString ScriptedUserDialogs::lastMessage() const
{
    const QStringList m = messages();
    return m.isEmpty() ? QString() : m.last();
}

void ScriptedUserDialogs::clear()
{
    // Queued answers and texts are dropped along with the records.
    m_records.clear();
    m_answers.clear();
    m_texts.clear();
}

} // namespace Zemv
