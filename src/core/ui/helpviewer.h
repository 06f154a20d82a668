#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QTextBrowser;
class QToolButton;

namespace Zemv {

// The user manual inside the application: its HTML pages (built into the
// library, the same pages `cmake --install` puts under
// share/doc/zemvora/manual/) in a QTextBrowser with Back, Forward and
// Contents. One viewer at a time; it belongs to the window that asked, so a
// modal dialog's help can be read and scrolled while the dialog is open.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    // Opens page ("report-window.html", optionally with "#anchor") for
    // parent's window and brings the viewer to the front.
    static HelpViewer *showPage(const QString &page, QWidget *parent = nullptr);
    // The viewer last opened, or null when there is none.
    static HelpViewer *current();
    // F1 anywhere in window opens page.
    static void installF1(QWidget *window, const QString &page);
    // F1 anywhere in window does what its Help button does.
    static void installF1(QWidget *window, std::function<void()> help);

    // "qrc:/zemvora/manual/" + page.
    static QUrl pageUrl(const QString &page);

    QTextBrowser *browser() const { return m_browser; }
    // The file name of the page shown ("navigator.html").
    QString currentPage() const;

private:
    explicit HelpViewer(QWidget *parent);
    void open(const QString &page);

    QTextBrowser *m_browser;
    QToolButton *m_back;
    QToolButton *m_forward;
    QToolButton *m_contents;
};

} // namespace Zemv
