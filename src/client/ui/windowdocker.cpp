/*
 * Moves a window between being a top-level window and riding inside a floating QDockWidget of a
 * host QMainWindow. setDockable(true) picks the host, records the window's frame, visibility and
 * window flags, then reparents the window into a new dock widget placed where the window stood.
 * release() undoes this, restoring the saved flags and putting the window where the dock widget
 * now is. m_dock is the shared state: null means the window is a plain top-level window.
 */
#include "windowdocker.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>

namespace Zemv {

// Parented to the window, so the docker is destroyed with it.
WindowDocker::WindowDocker(QWidget *window)
    : QObject(window), m_window(window)
{
}

WindowDocker::~WindowDocker() = default;

QMainWindow *WindowDocker::findHost()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *main = qobject_cast<QMainWindow *>(w);
        if (main && main->isVisible() && main->property("zemvDockHost").toBool())
            return main;
    }
    return nullptr;
}

bool WindowDocker::isDocked() const
{
    return m_dock && !m_dock->isFloating();
}

bool WindowDocker::setDockable(bool on)
{
    if (!on) {
        release();
        return false;
    }
    if (m_dock)
        return true;
    // A host given with setHost() wins; its QPointer turns null if that host is destroyed, and a
    // visible host is then searched for.
    QMainWindow *host = m_host ? m_host.data() : findHost();
    if (!host)
        return false;
    const QRect frame = m_window->geometry();
    const bool visible = m_window->isVisible();
    // Saved so release() can restore them, with Qt::Window added back.
    m_flags = m_window->windowFlags();

    m_dock = new QDockWidget(m_window->windowTitle(), host);
    m_dock->setObjectName(m_window->objectName() + QStringLiteral("Dock"));
    // The window's own "X" closes it; the dock widget only carries it.
    m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    // Dropping the top-level flags lets the window live as the dock widget's child.
    m_window->setWindowFlags(Qt::Widget);
    m_dock->setWidget(m_window);
    host->addDockWidget(Qt::RightDockWidgetArea, m_dock);
    // Made floating and given the window's old frame, so the window stays where it was on screen.
    m_dock->setFloating(true);
    m_dock->setGeometry(frame);
    connect(m_window, &QWidget::windowTitleChanged, m_dock, &QDockWidget::setWindowTitle);
    m_window->setVisible(true);
    // The dock widget takes the window's earlier visibility: a hidden window stays hidden.
    m_dock->setVisible(visible);
    return true;
}

void WindowDocker::release()
{
    if (!m_dock)
        return;
    QDockWidget *dock = m_dock;
    // Cleared first, so a nested call returns at once and isDocked() is already false during the
    // move.
    m_dock = nullptr;
    const bool visible = dock->isVisible() && m_window->isVisibleTo(dock);
    // A docked dock widget's geometry is relative to the host, so its corner is mapped to screen
    // coordinates for the top-level window.
    const QRect frame = dock->isFloating() ? dock->geometry()
                                           : QRect(dock->mapToGlobal(QPoint()), dock->size());
    dock->setWidget(nullptr);
    m_window->setParent(nullptr, m_flags | Qt::Window);
    m_window->setGeometry(frame);
    if (QMainWindow *host = qobject_cast<QMainWindow *>(dock->parentWidget()))
        host->removeDockWidget(dock);
    dock->deleteLater();
    m_window->setVisible(visible);
}

} // namespace Zemv
