#include "demofolder.h"
#include "zemvtest.h"

#include <QTreeWidget>

#include <dlfcn.h>

// Zemv_OpenNavigator as a host calls it: the library loaded with dlopen, the
// export found by its plain name; the window looked up by its name.
class TestNavigatorCApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void statusRulesAndOneWindow();

private:
    int (*m_init)(ZemvInitInfo *) = nullptr;
    int (*m_open)() = nullptr;
    int (*m_close)() = nullptr;
};

namespace {

QList<QWidget *> navigators()
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName() == QLatin1String("TNavForm"))
            found << w;
    }
    return found;
}

} // namespace

void TestNavigatorCApi::initTestCase()
{
    void *lib = dlopen(ZEMV_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(lib, dlerror());
    m_init = reinterpret_cast<int (*)(ZemvInitInfo *)>(dlsym(lib, "Zemv_Init"));
    m_open = reinterpret_cast<int (*)()>(dlsym(lib, "Zemv_OpenNavigator"));
    m_close = reinterpret_cast<int (*)()>(dlsym(lib, "Zemv_Close"));
    QVERIFY(m_init && m_open && m_close);
}

void TestNavigatorCApi::statusRulesAndOneWindow()
{
    // Before Zemv_Init: no data source, no window.
    QCOMPARE(m_open(), int(ZEMV_ERR_NOT_INITIALISED));
    QVERIFY(navigators().isEmpty());

    // After a failed start-up: the status, no window.
    const QString failedBase = ZemvTest::makeTempFolder();
    ZemvInitInfo failed = DemoFolder::initInfo("NoSuchAliasAnywhere", failedBase);
    QCOMPARE(m_init(&failed), int(ZEMV_INIT_FAILED));
    QCOMPARE(m_open(), int(ZEMV_INIT_FAILED));
    QVERIFY(navigators().isEmpty());

    QString why;
    const QString base = DemoFolder::make(&why);
    if (base.isEmpty())
        QSKIP(qPrintable(why));
    ZemvInitInfo info = DemoFolder::initInfo("ZemvDemo", base);
    QCOMPARE(m_init(&info), 0);

    // Twice in a row: one window, shown, its tree rebuilt.
    QCOMPARE(m_open(), 0);
    QCOMPARE(navigators().size(), 1);
    QWidget *window = navigators().first();
    QVERIFY(window->isVisible());
    auto *tree = window->findChild<QTreeWidget *>("Tree");
    QVERIFY(tree);
    QVERIFY(tree->findItems("Daily.rpt", Qt::MatchExactly | Qt::MatchRecursive).size() == 1);
    QVERIFY(ZemvTest::writeFile(base + "/Reports/Sched/Second.rpt", "[Search]\n"));
    QCOMPARE(m_open(), 0);
    QCOMPARE(navigators(), QList<QWidget *>{window});
    QVERIFY(window->isVisible());
    QVERIFY(tree->findItems("Second.rpt", Qt::MatchExactly | Qt::MatchRecursive).size() == 1);

    QCOMPARE(m_close(), 0);
    QCOMPARE(m_open(), int(ZEMV_ERR_NOT_INITIALISED));
}

ZEMV_TEST_MAIN(TestNavigatorCApi)
#include "tst_navigator_capi.moc"
