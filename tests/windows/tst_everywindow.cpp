#include "windowfactory.h"
#include "zemvtest.h"

#include "client/ui/reportwindow.h"
#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTextBrowser>

using namespace Zemv;
using namespace ClientUiTest;
using namespace EveryWindow;

// Every window of the library on a 1024x768 screen (the offscreen platform
// is given one by the test's environment): each opens inside the screen,
// comes back where it was left, and its Help button and F1 open its page of
// the user manual in the help viewer.
class TestEveryWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensInsideTheScreen_data();
    void opensInsideTheScreen();
    void placeRememberedAfterReopening_data();
    void placeRememberedAfterReopening();
    void maximisedStateRemembered();
    void f1OpensTheWindowsPage_data();
    void f1OpensTheWindowsPage();
    void helpButtonOpensThePage_data();
    void helpButtonOpensThePage();
    void helpTopicsLeadToPages_data();
    void helpTopicsLeadToPages();
    void manualPagesAreWholeAndLinked();

private:
    void addWindowRows();
    std::unique_ptr<QWidget> make(const QString &name) { return m_windows.make(name); }
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    WindowFactory m_windows;
    ScriptedUserDialogs m_dialogs;
    ScriptedClientDialogs m_client;
    QString m_config;
};

void TestEveryWindow::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    QString error;
    // Among them a report saved on a big monitor (1600x1000), the size its definition keeps.
    QVERIFY2(m_windows.setUp(&error), qPrintable(error));
    UserDialogs::setInstance(&m_dialogs);
    ClientDialogs::setInstance(&m_client);
}

void TestEveryWindow::init()
{
    // Each test starts without remembered places.
    m_config = ZemvTest::makeTempFolder();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config));
    m_dialogs.clear();
}

void TestEveryWindow::cleanup()
{
    if (HelpViewer *viewer = HelpViewer::current())
        delete viewer;
    m_windows.release();
}

void TestEveryWindow::addWindowRows()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");
    for (const QString &window : WindowFactory::names())
        QTest::newRow(qPrintable(window)) << window << WindowFactory::pageOf(window);
}

void TestEveryWindow::opensInsideTheScreen_data()
{
    addWindowRows();
}

void TestEveryWindow::opensInsideTheScreen()
{
    QFETCH(QString, window);
    std::unique_ptr<QWidget> w = make(window);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY2(available().contains(w->frameGeometry()),
             qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                            .arg(window)
                            .arg(w->frameGeometry().x())
                            .arg(w->frameGeometry().y())
                            .arg(w->frameGeometry().width())
                            .arg(w->frameGeometry().height())));
    // Nothing of it is out of reach: every visible child lies inside the window.
    for (QWidget *child : w->findChildren<QAbstractButton *>()) {
        if (!child->isVisibleTo(w.get()) || child->window() != w.get())
            continue;
        const QRect inWindow(child->mapTo(w.get(), QPoint()), child->size());
        QVERIFY2(w->rect().intersects(inWindow), qPrintable(window + ": " + child->objectName()));
    }
    w->close();
}

void TestEveryWindow::placeRememberedAfterReopening_data()
{
    addWindowRows();
}

void TestEveryWindow::placeRememberedAfterReopening()
{
    QFETCH(QString, window);
    std::unique_ptr<QWidget> first = make(window);
    QVERIFY(first);
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first.get()));
    // Moved and sized by the user, within what the window allows.
    const QSize size = first->size().boundedTo(QSize(700, 520)).expandedTo(first->minimumSize())
                           .boundedTo(first->maximumSize());
    const QRect moved(QPoint(37, 45), size);
    first->setGeometry(moved);
    QTRY_COMPARE(first->geometry(), moved);
    first->close();
    first.reset();
    m_windows.release();

    // The report window's size is its report's: one that fits shows the place kept.
    m_windows.setReportName(QStringLiteral("Small.rpt"));
    std::unique_ptr<QWidget> second = make(window);
    m_windows.setReportName(QStringLiteral("Big.rpt"));
    QVERIFY(second);
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    QCOMPARE(second->pos(), moved.topLeft());
    // The report window takes its size from the report's definition, the
    // others from where they were left.
    QCOMPARE(second->size(), window == "report window" ? QSize(600, 480) : moved.size());
    QVERIFY(available().contains(second->frameGeometry()));
}

void TestEveryWindow::maximisedStateRemembered()
{
    std::unique_ptr<QWidget> designer = make("designer");
    QVERIFY(designer);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
    designer->showMaximized();
    QTRY_VERIFY(designer->isMaximized());
    designer->close();
    designer.reset();

    QSettings settings(WindowPlacement::settingsFile(), QSettings::IniFormat);
    QVERIFY2(settings.value("Designer/maximized").toBool(), qPrintable(WindowPlacement::settingsFile()));
    QVERIFY(WindowPlacement::settingsFile().startsWith(m_config + "/zemvora/"));

    designer = make("designer");
    designer->show();
    QTRY_VERIFY(designer->isMaximized());
    designer->showNormal();
    QVERIFY(available().contains(designer->frameGeometry()));
}

void TestEveryWindow::f1OpensTheWindowsPage_data()
{
    addWindowRows();
}

void TestEveryWindow::f1OpensTheWindowsPage()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    std::unique_ptr<QWidget> w = make(window);
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key_F1);
    HelpViewer *viewer = HelpViewer::current();
    QVERIFY2(viewer, qPrintable(window));
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->currentPage(), page);
    // The page itself, not an empty browser: its title is the window's.
    QVERIFY2(!viewer->browser()->toPlainText().trimmed().isEmpty(), qPrintable(page));
    QVERIFY(!viewer->browser()->documentTitle().isEmpty());
    // The viewer belongs to the window that asked, so a modal one can reach it.
    QCOMPARE(viewer->parentWidget(), w.get());
    QVERIFY(available().contains(viewer->frameGeometry()));
}

void TestEveryWindow::helpButtonOpensThePage_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::newRow("report window") << "report window" << "HelpBtn" << "report-window.html";
    QTest::newRow("navigator") << "navigator" << "HelpBtn" << "navigator.html";
    QTest::newRow("layout wizard") << "layout wizard" << "HelpBtn" << "layout-wizard.html";
    QTest::newRow("condition wizard") << "condition wizard" << "BitBtn1" << "conditions.html";
    QTest::newRow("list selection") << "list selection" << "BitBtn2" << "list-selection.html";
}

void TestEveryWindow::helpButtonOpensThePage()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(QString, page);
    std::unique_ptr<QWidget> w = make(window);
    QVERIFY(w);
    w->show();
    auto *b = w->findChild<QAbstractButton *>(button);
    QVERIFY2(b, qPrintable(button));
    QVERIFY(b->isEnabled());
    b->click();
    QVERIFY(HelpViewer::current());
    QCOMPARE(HelpViewer::current()->currentPage(), page);
    QVERIFY(m_dialogs.messages().isEmpty()); // no "help is not installed" box any more
}

void TestEveryWindow::helpTopicsLeadToPages_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("page");
    QTest::newRow("1 report window") << 1 << "report-window.html";
    QTest::newRow("116 condition wizard") << 116 << "conditions.html";
    QTest::newRow("128 list selection") << 128 << "list-selection.html";
    QTest::newRow("130 table links (Help button)") << 130 << "table-links.html";
    QTest::newRow("270 table links (window)") << 270 << "table-links.html";
    QTest::newRow("133 prompt") << 133 << "prompts.html";
    QTest::newRow("151 sort order") << 151 << "sort-order.html";
    QTest::newRow("unknown number: the contents") << 999 << "index.html";
}

void TestEveryWindow::helpTopicsLeadToPages()
{
    QFETCH(int, topic);
    QFETCH(QString, page);
    QCOMPARE(HelpTopics::pageForTopic(topic), page);
    QVERIFY2(QFile::exists(":/zemvora/manual/" + page), qPrintable(page));
}

void TestEveryWindow::manualPagesAreWholeAndLinked()
{
    // Every page Help can open is built in and is the page of the source tree;
    // every link between pages leads to one that is there.
    const QStringList pages = HelpTopics::pages();
    QVERIFY(pages.size() >= 15);
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+\\.html)"));
    for (const QString &page : pages) {
        QFile built(":/zemvora/manual/" + page);
        QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(page));
        const QByteArray html = built.readAll();
        QCOMPARE(html, ZemvTest::readFile(QStringLiteral(ZEMV_MANUAL_DIR "/") + page));
        QVERIFY2(html.contains("<title>") && html.contains("</html>"), qPrintable(page));
        // Real content, not a stub.
        QVERIFY2(html.size() > 1500, qPrintable(page));
        for (auto m = link.globalMatch(QString::fromUtf8(html)); m.hasNext();) {
            const QString target = m.next().captured(1);
            QVERIFY2(QFile::exists(":/zemvora/manual/" + target), qPrintable(page + " -> " + target));
        }
    }
}

ZEMV_TEST_MAIN(TestEveryWindow)
#include "tst_everywindow.moc"
