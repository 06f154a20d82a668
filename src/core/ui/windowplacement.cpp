/*
 * Restores and records a window's place by watching the window's own events. The constructor makes
 * the helper a child of the window and installs it as an event filter; the first Show event runs
 * place(), and later Hide events run save(). place() reads "geometry" and "maximized" from the
 * key's group in the ini file, picks a screen, and passes the rectangle to WindowGeometry to be
 * fitted or centred. save() writes the same two values back. m_placed limits place() to the first
 * showing, except when manage() re-keys a window that is already visible.
 */
#include "windowplacement.h"

#include "core/windowgeometry.h"

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace Zemv {

namespace {

// Tries screens in order: the one holding the stored rectangle's centre, then the parent window's
// screen, then the window's own, then the primary. The result can still be null, so place() checks
// it.
QScreen *screenFor(const QWidget *window, const QRect &stored)
{
    if (stored.isValid())
        if (QScreen *s = QGuiApplication::screenAt(stored.center()))
            return s;
    if (const QWidget *parent = window->parentWidget())
        if (QScreen *s = parent->window()->screen())
            return s;
    if (QScreen *s = window->screen())
        return s;
    return QGuiApplication::primaryScreen();
}

} // namespace

// As a child of the window, the helper is deleted with it, and of() finds it again by the object
// name set here.
WindowPlacement::WindowPlacement(QWidget *window, const QString &key, int remember)
    : QObject(window), m_window(window), m_key(key), m_remember(remember)
{
    setObjectName(QStringLiteral("WindowPlacement"));
    window->installEventFilter(this);
}

WindowPlacement *WindowPlacement::manage(QWidget *window, const QString &key, int remember)
{
    if (WindowPlacement *existing = of(window)) {
        existing->setKey(key);
        existing->setRemembered(remember);
        // A window already on the screen goes where its new key says.
        if (existing->m_placed && window->isVisible())
            existing->place();
        return existing;
    }
    return new WindowPlacement(window, key, remember);
}

QString WindowPlacement::key() const
{
    // An empty key falls back to the window's object name. Once the window is gone, an empty key
    // stays empty, and place() and save() then do nothing.
    return m_key.isEmpty() && m_window ? m_window->objectName() : m_key;
}

WindowPlacement *WindowPlacement::of(const QWidget *window)
{
    // Only a direct child with this object name counts, so the helper of a nested child window is
    // never taken for this window's.
    return window ? window->findChild<WindowPlacement *>(QStringLiteral("WindowPlacement"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString WindowPlacement::settingsFile()
{
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // A relative XDG_CONFIG_HOME is ignored like an unset one. For example, "cfg" gives
    // ~/.config/zemvora/windows.ini.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/zemvora/windows.ini");
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.data()) {
        // The show event comes before the window reaches the screen, so the
        // window appears where it belongs, never first somewhere else.
        if (event->type() == QEvent::Show && !m_placed) {
            m_placed = true;
            place();
        } else if (event->type() == QEvent::Hide && m_placed) {
            save();
        }
    }
    // The event is never consumed, so the window still receives its own Show and Hide.
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::place()
{
    QWidget *w = m_window;
    if (!w || !w->isWindow() || key().isEmpty())
        return;
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup(key());
    const QRect stored = settings.value(QStringLiteral("geometry")).toRect();
    const bool maximized = settings.value(QStringLiteral("maximized"), false).toBool();
    settings.endGroup();

    QScreen *screen = screenFor(w, stored);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = WindowGeometry::assumedFrame();
    // The stored size is used only when Size is remembered. With Position alone, the window keeps
    // its own size but goes to the stored corner.
    const QSize size = stored.isValid() && (m_remember & Size) ? stored.size() : w->size();
    // A minimum size the screen cannot hold gives way, or the window could
    // not be made to fit at all.
    const QSize room = available.marginsRemoved(frame).size();
    if (w->minimumWidth() > room.width() || w->minimumHeight() > room.height())
        w->setMinimumSize(w->minimumSize().boundedTo(room));

    QRect target;
    if (stored.isValid() && (m_remember & Position)) {
        target = WindowGeometry::fitted(QRect(stored.topLeft(), size), available, frame, w->minimumSize());
    } else {
        const QWidget *parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        // A hidden parent gives an invalid rectangle, so centred() centres on the screen's
        // available area instead.
        const QRect over = parent && parent->isVisible() ? parent->frameGeometry() : QRect();
        target = WindowGeometry::centred(size, over, available, frame, w->minimumSize());
    }
    w->setGeometry(target);
    // Maximising after setGeometry() means that restoring the window returns it to target.
    if (maximized && (m_remember & Maximized))
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

void WindowPlacement::save()
{
    QWidget *w = m_window;
    if (!w || !w->isWindow() || key().isEmpty())
        return;
    const bool maximized = w->windowState() & Qt::WindowMaximized;
    // A minimised window writes nothing, so the entry from its last save stays as it was.
    if (w->windowState() & Qt::WindowMinimized)
        return;
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup(key());
    // A maximised window keeps the place it goes back to when restored.
    settings.setValue(QStringLiteral("geometry"), maximized ? w->normalGeometry() : w->geometry());
    settings.setValue(QStringLiteral("maximized"), maximized);
    settings.endGroup();
    settings.sync();
}

} // namespace Zemv
