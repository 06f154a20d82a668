#pragma once

#include <QDockWidget>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace Zemv {

// Lets a top-level window be docked into a host window by dragging, the way
// Qt dock widgets dock: while docking is allowed the window rides in a
// floating QDockWidget of the host's main window, which the user can drag
// into the host's dock areas; when it is no longer allowed the window is a
// plain top-level window again, where it stood.
//
// A host accepts docks when its QMainWindow carries the dynamic property
// "zemvDockHost" set to true (or is given with setHost()). Without such a
// window docking stays allowed but there is nothing to dock into.
class WindowDocker : public QObject
{
    Q_OBJECT
public:
    explicit WindowDocker(QWidget *window);
    ~WindowDocker() override;

    // The first visible top-level QMainWindow that accepts docks, or null.
    static QMainWindow *findHost();
    void setHost(QMainWindow *host) { m_host = host; }

    // Allows docking (the window moves into a floating dock widget of the
    // host) or forbids it (the window is a top-level window again). Returns
    // whether the window now rides in a dock widget.
    bool setDockable(bool on);
    bool isInDockWidget() const { return m_dock; }
    // Docked into the host (not floating).
    bool isDocked() const;
    QDockWidget *dockWidget() const { return m_dock; }

    // Takes the window out of the dock widget (hidden if it was hidden),
    // e.g. when it closes or is destroyed.
    void release();

private:
    QWidget *m_window;
    QPointer<QMainWindow> m_host;
    QPointer<QDockWidget> m_dock;
    Qt::WindowFlags m_flags;
};

} // namespace Zemv
