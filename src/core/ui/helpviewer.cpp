/*
 * Shows the built-in manual in one shared window tracked by a guarded pointer. showPage finds or
 * creates that window, moves it under the asking window when needed, opens the page and raises it;
 * open falls back to the contents page for any page not in the resources. The constructor wires
 * Back and Forward to the browser's history signals and keeps the title in step with the page.
 */
#include "helpviewer.h"

#include "windowplacement.h"

#include "core/helptopics.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Zemv {

namespace {
// The QPointer turns null when the viewer, deleted on close, goes away, so the next showPage
// builds a new one.
QPointer<HelpViewer> theViewer;
}

HelpViewer::HelpViewer(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Zemvora Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 600);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    auto button = [this, bar](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    m_back = button("BackBtn", QStringLiteral("< Back"));
    m_forward = button("ForwardBtn", QStringLiteral("Forward >"));
    m_contents = button("ContentsBtn", QStringLiteral("Contents"));
    bar->addStretch();
    layout->addLayout(bar);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links to the world (none in the manual today) open nothing from here.
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser, 1);

    // Both start disabled: the browser enables them through backwardAvailable and forwardAvailable
    // once it has history.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QToolButton::clicked, this, [this] { open(HelpTopics::contentsPage()); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Zemvora Help") : QStringLiteral("%1 - Zemvora Help").arg(title));
    });
    new QShortcut(QKeySequence::Back, this, m_browser, &QTextBrowser::backward);
    new QShortcut(QKeySequence::Close, this, this, &QWidget::close);
    WindowPlacement::manage(this);
}

QUrl HelpViewer::pageUrl(const QString &page)
{
    return QUrl(QStringLiteral("qrc:/zemvora/manual/") + page);
}

HelpViewer *HelpViewer::current()
{
    return theViewer;
}

HelpViewer *HelpViewer::showPage(const QString &page, QWidget *parent)
{
    QWidget *owner = parent ? parent->window() : nullptr;
    // Help asked from inside the viewer goes to the viewer's own owner instead, so the viewer
    // never becomes its own parent.
    if (owner && owner->objectName() == QLatin1String("HelpViewer"))
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    if (!theViewer) {
        theViewer = new HelpViewer(owner);
    } else if (theViewer->parentWidget() != owner) {
        // Re-parented, so that the modal window asking can still reach it.
        const QRect place = theViewer->geometry();
        // setParent hides the window and may move it, so its place is saved and restored; the
        // show() below makes it visible again.
        theViewer->setParent(owner, Qt::Window);
        theViewer->setGeometry(place);
    }
    theViewer->open(page);
    theViewer->show();
    theViewer->raise();
    theViewer->activateWindow();
    return theViewer;
}

void HelpViewer::installF1(QWidget *window, const QString &page)
{
    installF1(window, [window, page] { showPage(page, window); });
}

void HelpViewer::installF1(QWidget *window, std::function<void()> help)
{
    auto *f1 = new QShortcut(QKeySequence::HelpContents, window);
    f1->setObjectName(QStringLiteral("HelpShortcut"));
    // WindowShortcut lets F1 fire wherever focus is inside the window; with window as the
    // connection's context, the slot goes away with the window.
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, window, std::move(help));
}

void HelpViewer::open(const QString &page)
{
    // The anchor is cut off only for the existence check: "report-window.html#x" keeps its anchor
    // when the file exists.
    const QString name = page.section(QLatin1Char('#'), 0, 0);
    const bool known = QFileInfo::exists(QStringLiteral(":/zemvora/manual/") + name);
    m_browser->setSource(pageUrl(known ? page : HelpTopics::contentsPage()));
}

QString HelpViewer::currentPage() const
{
    return QFileInfo(m_browser->source().path()).fileName();
}

} // namespace Zemv
