#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace Zemv {

// Puts a window inside the screen's available area when it is first shown
// and remembers where it was: size, position and maximised state per window,
// in "zemvora/windows.ini" under the user's XDG configuration folder. Every
// window of the system is managed with one call in its constructor:
//
//     WindowPlacement::manage(this);               // keyed by the object name
//
// A window that is shown for the first time without a remembered place is
// centred over its parent (or the screen) at its own size, shrunk where the
// screen is smaller. Remembered places are fitted too: a screen that shrank
// since (a laptop away from its monitor) never leaves a window out of reach.
class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    enum Remember { Position = 0x1, Size = 0x2, Maximized = 0x4, Everything = Position | Size | Maximized };

    // Manages window under key (empty: its object name). Calling it again
    // for the same window changes what it is kept under.
    static WindowPlacement *manage(QWidget *window, const QString &key = {}, int remember = Everything);
    static WindowPlacement *of(const QWidget *window);

    // The key given, else the window's object name (read when it is used,
    // so a subclass may name itself after the base class asked to be managed).
    QString key() const;
    void setKey(const QString &key) { m_key = key; }
    int remembered() const { return m_remember; }
    void setRemembered(int remember) { m_remember = remember; }

    // Writes the window's present place now (also done whenever it hides).
    void save();

    // The settings file: $XDG_CONFIG_HOME (else ~/.config) + "/zemvora/windows.ini",
    // looked up at every use, so a test can point it elsewhere.
    static QString settingsFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowPlacement(QWidget *window, const QString &key, int remember);
    void place();

    QPointer<QWidget> m_window;
    QString m_key;
    int m_remember;
    bool m_placed = false;
};

} // namespace Zemv
